/*
 * Checks how relation columns are read. It covers which family each profile kind falls into, and
 * the values, codes, decimal places and day fractions read from a small mixed table. It also
 * checks that dates survive the trip to fractional days and back, and that KeptQuantiles keeps
 * both ends and an even spread.
 */
#include "profiling/relation_columns.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/testing/relation_fixtures.h"

namespace tabloom {
namespace {

using namespace relation_fixtures;
using ::testing::ElementsAre;

TEST(RelationColumnsTest, FamiliesFollowTheKinds) {
  struct Case {
    ColumnDataKind kind;
    RelationFamily family;
  };
  const Case cases[] = {
      {ColumnDataKind::Integer, RelationFamily::Number},
      {ColumnDataKind::Currency, RelationFamily::Number},
      {ColumnDataKind::DateTime, RelationFamily::Date},
      {ColumnDataKind::Categorical, RelationFamily::Category},
      {ColumnDataKind::Boolean, RelationFamily::Category},
      {ColumnDataKind::UsState, RelationFamily::Category},
      // Made up per row, never drawn from the sample's values.
      {ColumnDataKind::FirstName, RelationFamily::Other},
      {ColumnDataKind::Email, RelationFamily::Other},
      {ColumnDataKind::Address, RelationFamily::Other},
      {ColumnDataKind::SequentialInteger, RelationFamily::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // A profile with only its kind set is enough, since FamilyOf reads nothing else.
    const ColumnProfile profile =
        ColumnProfile("X").With([&](ColumnProfile::Members& m) { m.kind = c.kind; });
    EXPECT_EQ(FamilyOf(profile), c.family);
  }
}

TEST(RelationColumnsTest, ValuesCodesDecimalsAndDays) {
  const std::vector<RelationColumn> columns =
      Columns({"Amount", "When", "Status"}, {{Real(1.25), Day(2024, 1, 2), Text("Open")},
                                             {Int(3), Blank(), Text("Closed")},
                                             {Blank(), Day(2024, 1, 3, 6), Text("Open")}});
  ASSERT_EQ(columns.size(), 3u);
  // Int(3) reads as 3.0 and the blank stays absent.
  EXPECT_THAT(columns[0].values, ElementsAre(1.25, 3.0, std::nullopt));
  EXPECT_EQ(columns[0].decimals, 2);
  // Amount is a number column but still gets codes: two distinct values, then -1 for the blank.
  EXPECT_THAT(columns[0].codes, ElementsAre(0, 1, -1));
  // The two dates are expected to lie a day and a quarter apart, the quarter being the time of day
  // on the later one.
  EXPECT_EQ(columns[1].values[2].value() - columns[1].values[0].value(), 1.25);
  EXPECT_FALSE(columns[1].whole_days);
  // The second "Open" reuses the code given at its first appearance.
  EXPECT_THAT(columns[2].codes, ElementsAre(0, 1, 0));
  EXPECT_EQ(columns[2].PresentCount(), 3u);
}

TEST(RelationColumnsTest, DaysRoundTripToTheMillisecond) {
  for (const DateTime date : {DateTime::FromParts(2024, 2, 29, 13, 45, 7, 250),
                              DateTime::FromParts(1, 1, 1), DateTime::FromParts(9999, 12, 31)}) {
    // Covers a leap day with milliseconds and both ends of the range that DateOfDays clamps to.
    EXPECT_EQ(DateOfDays(DaysOf(date)), date);
  }
}

TEST(RelationColumnsTest, KeptQuantilesKeepTheEndsAndTheSpread) {
  std::vector<double> sorted;
  for (int i = 0; i < 1000; ++i) sorted.push_back(i);
  const std::vector<double> kept = KeptQuantiles(sorted);
  ASSERT_EQ(kept.size(), kMaxKeptValues);
  EXPECT_EQ(kept.front(), 0);
  EXPECT_EQ(kept.back(), 999);
  // Position 100 of 201 maps to rank 999 * 100 / 200 = 499.5, which llround takes to 500.
  EXPECT_NEAR(kept[100], 499.5, 1);
  // Three values are under the cap and come back unchanged.
  EXPECT_EQ(KeptQuantiles({1, 2, 3}), (std::vector<double>{1, 2, 3}));
}

}  // namespace
}  // namespace tabloom
