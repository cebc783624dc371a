/*
 * Tests that the bitmap takes exactly the keys of its range, including ranges at either end of the
 * 64-bit key space. Also tests that merging two counts counts each whole key, category form and
 * hash once.
 */
#include "report/distinct_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tabloom {
namespace {

TEST(DistinctValuesTest, BitmapTakesExactlyItsRange) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t low;
    std::uint64_t span;
    std::int64_t key;
    bool taken;
  };
  // The extreme keys check the unsigned subtraction in `AddWhole`: for low -5, kMin gives an
  // offset of 2^63 + 5, far past the span of 10. A span of 0 takes no key at all.
  const Case cases[] = {
      {-5, 10, -5, true},           {-5, 10, 4, true},       {-5, 10, -6, false},
      {-5, 10, 5, false},           {-5, 10, kMin, false},   {-5, 10, kMax, false},
      {kMin, 64, kMin, true},       {kMin, 64, kMax, false}, {kMax - 63, 64, kMax, true},
      {kMax - 63, 64, kMin, false}, {0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " + " << c.span << ", key " << c.key);
    DistinctValues values;
    values.KeepWholeRange(c.low, c.span);
    EXPECT_EQ(values.AddWhole(c.key), c.taken);
    EXPECT_DOUBLE_EQ(values.Estimate(), c.taken ? 1 : 0);
  }
}

TEST(DistinctValuesTest, MergingAddsEveryWayOnce) {
  auto make = [] {
    DistinctValues values;
    values.KeepWholeRange(100, 200);
    values.KeepCategories(3);
    return values;
  };
  DistinctValues a = make();
  DistinctValues b = make();
  a.AddWhole(100);
  a.AddWhole(150);
  b.AddWhole(150);
  b.AddWhole(299);
  a.AddCategoryForm(0, 1);
  b.AddCategoryForm(0, 1);
  b.AddCategoryForm(0, 2);
  b.AddCategoryForm(2, 1);
  a.AddHash(7);
  b.AddHash(7);
  b.AddHash(9);
  // Whole 150, category 0 in form 1 and hash 7 are in both sides, so merging must not count them
  // twice.
  a.Merge(b);
  EXPECT_TRUE(a.IsExact());
  // Whole 100, 150, 299; category 0 in two forms and 2 in one; hashes 7, 9.
  EXPECT_DOUBLE_EQ(a.Estimate(), 3 + 3 + 2);
}

}  // namespace
}  // namespace tabloom
