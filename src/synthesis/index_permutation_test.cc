#include "synthesis/index_permutation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tabloom {
namespace {

// Every index of the domain maps to a distinct value inside it, for domains
// that are, and are not, powers of four, including the smallest.
TEST(IndexPermutationTest, IsABijectionOfItsDomain) {
  for (const std::uint64_t domain : {1u, 2u, 3u, 4u, 5u, 17u, 64u, 1000u, 65537u}) {
    SCOPED_TRACE(domain);
    const IndexPermutation permutation(domain, 12345);
    std::vector<bool> seen(domain, false);
    for (std::uint64_t i = 0; i < domain; ++i) {
      const std::uint64_t value = permutation.Map(i);
      ASSERT_LT(value, domain);
      ASSERT_FALSE(seen[value]) << "index " << i;
      seen[value] = true;
    }
  }
}

TEST(IndexPermutationTest, KeyChoosesThePermutationAndRepeats) {
  const IndexPermutation a(1000000, 1);
  const IndexPermutation again(1000000, 1);
  const IndexPermutation b(1000000, 2);
  int differing = 0;
  for (std::uint64_t i = 0; i < 100; ++i) {
    EXPECT_EQ(a.Map(i), again.Map(i));
    if (a.Map(i) != b.Map(i)) ++differing;
  }
  EXPECT_GT(differing, 90);
}

// Consecutive rows must not give consecutive values, or a permuted code
// would read like a counter.
TEST(IndexPermutationTest, ScattersConsecutiveIndexes) {
  const IndexPermutation permutation(1000000, 7);
  int adjacent = 0;
  for (std::uint64_t i = 0; i + 1 < 1000; ++i) {
    const std::uint64_t a = permutation.Map(i);
    const std::uint64_t b = permutation.Map(i + 1);
    if (a + 1 == b || b + 1 == a) ++adjacent;
  }
  EXPECT_LT(adjacent, 5);
}

TEST(IndexPermutationTest, HugeDomainIsCappedAndStaysInside) {
  const IndexPermutation permutation(~std::uint64_t{0}, 3);
  EXPECT_EQ(permutation.Domain(), IndexPermutation::kMaxDomain);
  for (std::uint64_t i = 0; i < 1000; ++i) EXPECT_LT(permutation.Map(i), permutation.Domain());
}

}  // namespace
}  // namespace tabloom
