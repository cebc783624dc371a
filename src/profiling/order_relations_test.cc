/*
 * Feeds small tables through the fixture helpers into FindOrderRelations. It checks which
 * later>=earlier pairs come out, and for date relations the gaps and the step.
 */
#include "profiling/order_relations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/testing/relation_fixtures.h"

namespace tabloom {
namespace {

using namespace relation_fixtures;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<OrderRelation> Find(std::vector<std::string> headers,
                                const std::vector<TableRow>& rows) {
  const std::vector<RelationColumn> columns = Columns(std::move(headers), rows);
  // Every column may be the later side here, so only the data decides which pairs are found.
  return FindOrderRelations(columns, std::vector<bool>(columns.size(), true));
}

// Each found relation as "later>=earlier".
std::vector<std::string> Pairs(const std::vector<OrderRelation>& relations) {
  std::vector<std::string> pairs;
  // One string per relation keeps the expected lists short. It also shows the output order, which
  // follows the column loops: by earlier column, then by later column.
  for (const OrderRelation& r : relations) pairs.push_back(r.later + ">=" + r.earlier);
  return pairs;
}

TEST(FindOrderRelationsTest, ShipDatesFollowOrderDatesByTheSampleGaps) {
  const std::vector<OrderRelation> found =
      Find({"OrderDate", "ShipDate"}, {{Day(2024, 1, 1), Day(2024, 1, 3)},
                                       {Day(2024, 1, 5), Day(2024, 1, 10)},
                                       {Day(2024, 1, 2), Day(2024, 1, 3)},
                                       {Day(2024, 1, 8), Day(2024, 1, 9)}});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].earlier, "OrderDate");
  EXPECT_EQ(found[0].later, "ShipDate");
  EXPECT_TRUE(found[0].dates);
  // The row gaps are 2, 5, 1 and 1 days, expected back sorted. ShipDate's lowest value (the 3rd)
  // is below OrderDate's highest (the 8th), so the ranges overlap.
  EXPECT_THAT(found[0].gaps, ElementsAre(1, 1, 2, 5));
  EXPECT_EQ(found[0].step, 1);
}

TEST(FindOrderRelationsTest, WhichPairsAreOrdered) {
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    std::vector<TableRow> rows;
    std::vector<std::string> expected;
  };
  // Ranges apart: High's lowest value, 50, is not below Low's highest, 7, so the pair is skipped.
  // In the chain A<=B<=C, C>=A is dropped as implied through B, which is never blank; one blank B
  // keeps it. Equal columns are ordered both ways, and only the direction from the earlier column
  // stays.
  const std::vector<Case> cases = {
      {"one row out of order",
       {"Start", "End"},
       {{Int(1), Int(5)}, {Int(4), Int(6)}, {Int(7), Int(6)}, {Int(2), Int(3)}},
       {}},
      {"two rows are too few",
       {"Start", "End"},
       {{Int(1), Int(5)}, {Int(4), Int(6)}, {Int(7), Blank()}},
       {}},
      {"ranges apart stay ordered without help",
       {"Low", "High"},
       {{Int(1), Int(50)}, {Int(4), Int(60)}, {Int(7), Int(55)}},
       {}},
      {"overlapping ranges",
       {"Low", "High"},
       {{Real(1.5), Real(5.5)}, {Real(4.5), Real(6.5)}, {Real(7.5), Real(9.5)}},
       {"High>=Low"}},
      {"a chain keeps its links only",
       {"A", "B", "C"},
       {{Int(1), Int(2), Int(3)}, {Int(3), Int(5), Int(8)}, {Int(6), Int(7), Int(9)}},
       {"B>=A", "C>=B"}},
      {"a blank middle keeps the outer pair",
       {"A", "B", "C"},
       {{Int(1), Int(2), Int(3)},
        {Int(3), Int(5), Int(8)},
        {Int(6), Int(7), Int(9)},
        {Int(2), Blank(), Int(4)}},
       {"B>=A", "C>=A", "C>=B"}},
      {"equal columns give one relation in table order",
       {"A", "B"},
       {{Int(1), Int(1)}, {Int(5), Int(5)}, {Int(3), Int(3)}},
       {"B>=A"}},
      {"a number and a date are never compared",
       {"Count", "When"},
       {{Int(1), Day(2024, 1, 1)}, {Int(2), Day(2024, 1, 2)}, {Int(3), Day(2024, 1, 3)}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pairs(Find(c.headers, c.rows)), c.expected);
  }
}

TEST(FindOrderRelationsTest, OnlyAllowedColumnsFollow) {
  const std::vector<RelationColumn> columns =
      Columns({"Start", "End"}, {{Int(1), Int(5)}, {Int(4), Int(6)}, {Int(5), Int(9)}});
  // End is barred from the later side, and Start is never at or above End, so nothing is found.
  EXPECT_THAT(FindOrderRelations(columns, {true, false}), IsEmpty());
}

TEST(FindOrderRelationsTest, GapsBetweenTimesCountInTheCoarsestUnit) {
  const std::vector<OrderRelation> found =
      Find({"Opened", "Closed"}, {{Day(2024, 1, 1, 9), Day(2024, 1, 1, 11)},
                                  {Day(2024, 1, 1, 10), Day(2024, 1, 2, 10)},
                                  {Day(2024, 1, 1, 12), Day(2024, 1, 1, 13)}});
  ASSERT_EQ(found.size(), 1u);
  // The gaps of 2 hours, 1 day and 1 hour are all whole hours, so the expected step is 1/24 day.
  // The largest gap, one day, is compared with a tolerance, since a day built from hours need not
  // be exact in binary.
  EXPECT_DOUBLE_EQ(found[0].step, 1.0 / 24);
  EXPECT_NEAR(found[0].gaps.back(), 1.0, 1e-9);
}

}  // namespace
}  // namespace tabloom
