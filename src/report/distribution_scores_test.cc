/*
 * Checks both distances on hand-worked count vectors: equal shares at different totals, disjoint
 * buckets, and a Kolmogorov-Smirnov gap that peaks between the ends. Also checks that an empty
 * side gives no distance and no score.
 */
#include "report/distribution_scores.h"

#include <gtest/gtest.h>

namespace tabloom {
namespace {

using Counts = std::vector<std::int64_t>;

TEST(DistributionScoresTest, KolmogorovSmirnovIsTheLargestGapOfCumulativeShares) {
  struct Case {
    const char* what;
    Counts a;
    Counts b;
    double expected;
  };
  const Case cases[] = {
      {"same shares at other totals", {1, 2, 1}, {10, 20, 10}, 0.0},
      {"disjoint", {4, 0, 0}, {0, 0, 7}, 1.0},
      // Cumulative shares 0.5, 1 against 0.25, 0.75, 1: the gap at the
      // first two boundaries is 0.25.
      {"shifted", {1, 1, 0}, {1, 2, 1}, 0.25},
      // The gap can peak inside, not only at the ends.
      {"peak in the middle", {1, 0, 0, 1}, {0, 1, 1, 0}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs both ways round, since the statistic takes the absolute gap and must not
    // depend on which side is `a`.
    EXPECT_DOUBLE_EQ(*KolmogorovSmirnovStatistic(c.a, c.b), c.expected);
    EXPECT_DOUBLE_EQ(*KolmogorovSmirnovStatistic(c.b, c.a), c.expected);
  }
}

TEST(DistributionScoresTest, TotalVariationIsHalfTheSumOfShareGaps) {
  struct Case {
    const char* what;
    Counts a;
    Counts b;
    double expected;
  };
  // In "same shares", 3/4 and 1/4 match 300/400 and 100/400, so the distance is 0. In "disjoint",
  // the gaps are |1 - 0| + |0 - 1| = 2, halved to 1.
  const Case cases[] = {
      {"same shares", {3, 1}, {300, 100}, 0.0},
      {"disjoint", {5, 0}, {0, 2}, 1.0},
      // |0.5 - 0.25| + |0.5 - 0.25| + |0 - 0.5|, halved.
      {"one unseen category", {1, 1, 0}, {1, 1, 2}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(*TotalVariationDistance(c.a, c.b), c.expected);
  }
}

TEST(DistributionScoresTest, NothingToCompareGivesNoScore) {
  EXPECT_FALSE(KolmogorovSmirnovStatistic({0, 0}, {1, 2}));
  EXPECT_FALSE(TotalVariationDistance({1, 2}, {0, 0}));
  EXPECT_FALSE(ScoreOf(std::nullopt));
  EXPECT_DOUBLE_EQ(*ScoreOf(0.25), 0.75);
}

}  // namespace
}  // namespace tabloom
