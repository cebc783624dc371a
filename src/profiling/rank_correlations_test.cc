/*
 * Checks the copula helpers from the bottom up. The normal distribution and its inverse are tested
 * against known quantiles. The Cholesky factor is tested on a positive definite, a singular, an
 * indefinite and a wrongly sized matrix, and normal scores on a column with a blank and a tie.
 * FindRankCorrelation then runs over a generated trend, where the columns that move with the date
 * are expected to join the copula and the noise column to stay out.
 */
#include "profiling/rank_correlations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "profiling/testing/relation_fixtures.h"

namespace tabloom {
namespace {

using namespace relation_fixtures;
using ::testing::ElementsAre;

TEST(NormalDistributionTest, QuantileInvertsTheDistribution) {
  struct Case {
    double p;
    double z;
  };
  for (const Case& c :
       {Case{0.5, 0}, Case{0.975, 1.959964}, Case{0.01, -2.326348}, Case{1e-6, -4.753424}}) {
    SCOPED_TRACE(c.p);
    EXPECT_NEAR(NormalQuantile(c.p), c.z, 1e-5);
    EXPECT_NEAR(NormalCdf(c.z), c.p, 1e-7);
  }
  EXPECT_TRUE(std::isinf(NormalQuantile(0)));
  EXPECT_TRUE(std::isinf(NormalQuantile(1)));
}

TEST(CholeskyFactorTest, FactorsOnlyPositiveDefiniteMatrices) {
  const std::optional<std::vector<double>> factor = CholeskyFactor({4, 2, 2, 5}, 2);
  ASSERT_TRUE(factor);
  // For {4, 2, 2, 5}: 2 * 2 = 4, then 2 / 2 = 1 below the diagonal, then sqrt(5 - 1 * 1) = 2.
  EXPECT_THAT(*factor, ElementsAre(2, 0, 1, 2));
  EXPECT_FALSE(CholeskyFactor({1, 1, 1, 1}, 2));   // Singular.
  EXPECT_FALSE(CholeskyFactor({1, 2, 2, 1}, 2));   // Indefinite.
  // Three entries cannot fill a 2 x 2 matrix.
  EXPECT_FALSE(CholeskyFactor({1, 0.5, 0.5}, 2));  // Wrong size.
}

TEST(NormalScoresTest, TiesShareTheirMeanRank) {
  const std::vector<std::optional<double>> scores =
      NormalScores({3.0, std::nullopt, 1.0, 3.0, 2.0});
  ASSERT_EQ(scores.size(), 5u);
  EXPECT_FALSE(scores[1]);
  // Ranks 1, 2 and 3.5 of 4.
  EXPECT_NEAR(*scores[2], NormalQuantile(0.5 / 4), 1e-12);
  EXPECT_NEAR(*scores[4], NormalQuantile(1.5 / 4), 1e-12);
  // The tied 3.0 cells hold ranks 3 and 4, so each gets 3.5, and (3.5 - 0.5) / 4 = 3 / 4.
  EXPECT_NEAR(*scores[0], NormalQuantile(3.0 / 4), 1e-12);
  EXPECT_EQ(*scores[0], *scores[3]);
}

// `count` rows of a trend (Size rising with When), a column falling with
// When, and one whose ranks follow neither over 28 rows.
std::vector<TableRow> Trend(int count) {
  std::vector<TableRow> rows;
  for (int i = 0; i < count; ++i) {
    // When takes day 1 + i % 28, so it rises with i only up to 28 rows. Noise gives even rows i
    // and odd rows 27 - i, so its ranks climb on one half and fall on the other.
    rows.push_back({Day(2024, 1, 1 + i % 28), Real(10.5 + i * i), Int(1000 - 3 * i),
                    Int(i % 2 == 0 ? i : 27 - i)});
  }
  return rows;
}

TEST(FindRankCorrelationTest, KeepsTheTrendAndLeavesUnrelatedColumnsOut) {
  const std::vector<RelationColumn> columns =
      Columns({"When", "Size", "Stock", "Noise"}, Trend(28));
  const std::optional<RankCorrelation> found =
      FindRankCorrelation(columns, std::vector<bool>(columns.size(), true));
  ASSERT_TRUE(found);
  EXPECT_THAT(found->columns, ElementsAre("When", "Size", "Stock"));
  // Three members give a 3 x 3 row-major matrix.
  ASSERT_EQ(found->correlations.size(), 9u);
  // Perfect ties would make the matrix singular; they are shrunk just below 1.
  EXPECT_GT(found->correlations[1], 0.95);
  EXPECT_LT(found->correlations[1], 1.0);
  // Index 5 is row 1, column 2: Size against Stock, which falls as Size rises.
  EXPECT_LT(found->correlations[5], -0.95);
  EXPECT_TRUE(CholeskyFactor(found->correlations, 3));
}

TEST(FindRankCorrelationTest, NeedsTwentyRowsAndEligibleColumns) {
  const std::vector<RelationColumn> few = Columns({"When", "Size", "Stock", "Noise"}, Trend(19));
  // 19 rows is one below kMinCorrelationRows, so no pair can be measured.
  EXPECT_FALSE(FindRankCorrelation(few, std::vector<bool>(few.size(), true)));
  const std::vector<RelationColumn> many = Columns({"When", "Size", "Stock", "Noise"}, Trend(28));
  // With Size and Stock not eligible, only When and Noise remain, and the test expects Noise not
  // to reach kMinCorrelation with When.
  EXPECT_FALSE(FindRankCorrelation(many, {true, false, false, true}));
}

}  // namespace
}  // namespace tabloom
