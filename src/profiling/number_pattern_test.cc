/*
 * Checks how decimals are detected, when Learn picks weighted values over a spread of points, how
 * values are rounded up onto a grid, and how quantiles are drawn from sorted points and from
 * weighted values.
 */
#include "profiling/number_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tabloom {
namespace {

TEST(NumberPatternTest, DecimalsIgnoreBinaryNoise) {
  struct Case {
    double x;
    int decimals;
  };
  // 3e17 gives 0 because it already exceeds the largest exact unit count at no decimals. 0.1 + 0.2
  // shows that noise past the 11th significant digit is ignored.
  for (const Case c : {Case{5, 0}, Case{-2.5, 1}, Case{0.1 + 0.2, 1}, Case{60.25, 2},
                       Case{1234567.891, 3}, Case{0.000123, 6}, Case{3e17, 0}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(NumberPattern::DecimalsOf(c.x), c.decimals);
  }
}

TEST(NumberPatternTest, LearnsValuesOrSpread) {
  struct Case {
    const char* what;
    std::vector<double> numbers;
    std::vector<double> values;  // Empty: a spread of points.
    std::vector<std::int32_t> weights;
    int decimals;
    double step;
  };
  // Every case uses a category cap of 10. Repeats choose weights. Five distinct values with none
  // repeated go to points, and their 0.25 step is the gcd of 350, 125, 200, 800 and 475
  // hundredths. Four distinct values are too few for a step.
  const Case cases[] = {
      {"rates repeat", {7, 19, 19, 7, 19}, {7, 19}, {2, 3}, 0, 0},
      {"one value throughout", {2.5}, {2.5}, {1}, 1, 0},
      {"all distinct: a spread", {3.5, 1.25, 2, 8, 4.75}, {}, {}, 2, 0.25},
      {"salaries in steps of 500", {30000, 42500, 51000, 38500, 61500, 45000}, {}, {}, 0, 500},
      {"no step below five values", {100, 200, 300, 400}, {}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NumberPattern pattern = NumberPattern::Learn(c.numbers, 10);
    EXPECT_EQ(pattern.values, c.values);
    EXPECT_EQ(pattern.weights, c.weights);
    EXPECT_EQ(pattern.decimals, c.decimals);
    EXPECT_EQ(pattern.step, c.step);
    // Exactly one of values and points holds data.
    EXPECT_EQ(pattern.points.empty(), !c.values.empty());
  }
}

TEST(NumberPatternTest, RoundsUpOntoTheColumnsGrid) {
  NumberPattern by_step;
  by_step.decimals = 1;
  by_step.step = 10.5;
  NumberPattern by_decimals;
  by_decimals.decimals = 2;
  NumberPattern by_weight;
  by_weight.values = {0.1, 0.05, 0};
  by_weight.weights = {1, 1, 1};
  struct Case {
    const char* what;
    const NumberPattern& pattern;
    double x;
    double up;
  };
  // With step 10.5, 48.3 is 4.6 steps, rounded to 5 steps, which is 52.5. 42.01 rounds down to 42,
  // so one more step gives 52.5. Weighted values are searched as listed, not in sorted order.
  const Case cases[] = {
      {"below a step goes to the next", by_step, 48.3, 52.5},
      {"on a step stays", by_step, 42, 42},
      {"just past a step goes on", by_step, 42.01, 52.5},
      {"a third decimal rounds up", by_decimals, 27.821, 27.83},
      {"two decimals stay", by_decimals, 27.82, 27.82},
      {"negative values round toward zero", by_decimals, -1.239, -1.23},
      {"the least value at or above", by_weight, 0.01, 0.05},
      {"above every value stays", by_weight, 0.2, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(c.pattern.RoundUp(c.x), c.up);
  }
}

TEST(NumberPatternTest, QuantilesFollowTheSortedSamples) {
  NumberPattern pattern;
  pattern.decimals = 1;
  pattern.points = {1, 2, 2, 100};
  struct Case {
    double u;
    double value;
  };
  // Three of four samples lie at 2 or below, so most draws stay low: the
  // skew is kept rather than spread evenly up to 100.
  for (const Case c : {Case{0, 1}, Case{0.1, 1.3}, Case{0.5, 2}, Case{0.9, 70.6}, Case{1, 100}}) {
    SCOPED_TRACE(c.u);
    // At u = 0.1 the position is 0.3, giving 1.3; at u = 0.9 it is 2.7, giving 2 + 0.7 * 98 =
    // 70.6.
    EXPECT_DOUBLE_EQ(pattern.ValueAtQuantile(c.u), c.value);
  }
  pattern.step = 0.5;
  pattern.decimals = 2;
  // 1.3 is 2.6 steps of 0.5, rounded to 3 steps, so 1.5.
  EXPECT_DOUBLE_EQ(pattern.ValueAtQuantile(0.1), 1.5);
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

// Values by weight take shares of [0, 1) in ascending order of value, so a
// draw's rank carries over to the value; a value of weight 0 never comes.
TEST(NumberQuantilesTest, ValuesByWeightCoverTheirShares) {
  NumberPattern pattern;
  pattern.values = {19, 7, 12};
  pattern.weights = {3, 2, 0};
  const NumberQuantiles quantiles(pattern);
  struct Case {
    double u;
    double value;
  };
  // The cases expect the weights to sum to 5. So 7 (weight 2) covers [0, 0.4) and 19 (weight 3)
  // covers the rest. 12, with weight 0, gets no share, and u = 1 still gives the largest value.
  for (const Case c : {Case{0, 7}, Case{0.39, 7}, Case{0.4, 19}, Case{0.999, 19}, Case{1, 19}}) {
    SCOPED_TRACE(c.u);
    EXPECT_EQ(quantiles.At(c.u), c.value);
  }
  NumberPattern spread;
  spread.points = {1, 3};
  // The two points 1 and 3 at u = 0.5 interpolate to 2.
  EXPECT_EQ(NumberQuantiles(spread).At(0.5), 2);
}

}  // namespace
}  // namespace tabloom
