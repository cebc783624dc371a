#include "synthesis/blank_quota.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {
namespace {

// Whatever the block sizes, the run's blanks are the share of its rows to
// within one cell, at every block boundary.
TEST(BlankQuotaTest, MeetsTheShareAtEveryBlockBoundary) {
  struct Case {
    double share;
    std::int64_t block_rows;
  };
  for (const Case c : {Case{0.3, 4096}, Case{0.001, 100}, Case{0.5, 1}, Case{0.999, 7}, Case{0, 50},
                       Case{1, 50}}) {
    SCOPED_TRACE(testing::Message() << c.share << " in blocks of " << c.block_rows);
    RandomGenerator random = SeededRandom(3);
    std::int64_t blanks = 0;
    for (std::int64_t first = 0; first < 20000; first += c.block_rows) {
      BlankQuota quota(c.share, first, c.block_rows);
      for (std::int64_t i = 0; i < c.block_rows; ++i) blanks += quota.NextIsBlank(random) ? 1 : 0;
      const double expected = c.share * static_cast<double>(first + c.block_rows);
      ASSERT_LE(std::abs(static_cast<double>(blanks) - expected), 0.5 + 1e-9);
    }
  }
}

// The blank rows of a block are spread over it, not bunched at its start.
TEST(BlankQuotaTest, BlanksFallAnywhereInTheBlock) {
  RandomGenerator random = SeededRandom(8);
  BlankQuota quota(0.25, 0, 4000);
  std::int64_t first_half = 0;
  for (int i = 0; i < 4000; ++i) first_half += quota.NextIsBlank(random) && i < 2000 ? 1 : 0;
  EXPECT_NEAR(static_cast<double>(first_half), 500, 60);
}

}  // namespace
}  // namespace tabloom
