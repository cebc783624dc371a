/*
 * Tests that `RelationApplier` rewrites a drawn row so that its cells keep the relations among
 * columns A, B and C: sums and products, orders with gaps, grouped combinations, blank rules, rank
 * correlations, and the recognition of sample rows. Each test fills a `TableRelations`, builds an
 * applier over `kColumns`, and calls `Apply` with the relations stream and a callback that
 * supplies a fresh value for a column. `CellAtRank` is checked on its own against hand-worked
 * margins.
 */
#include "synthesis/relation_applier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "profiling/rank_correlations.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using ::testing::AnyOf;
using ::testing::Eq;

// Short builders for each cell kind, so that the case tables read as plain values.
TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }
TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
TableCellValue Day(int year, int month, int day) {
  return TableCellValue::FromDate(DateTime::FromParts(year, month, day));
}

// Block 0 of the relations stream under a fixed seed (1 unless given), the stream `Apply` draws
// from.
RandomGenerator Stream(std::uint64_t seed = 1) {
  return RandomGenerator::ForBlock(seed, 0, RandomGenerator::Stream::Relations);
}

// Fails the test when a blank rule asks for a value it should not need.
TableCellValue NoValue(std::size_t column) {
  // Returns a blank cell after recording the failure, so the test can still compare the rest of
  // the row.
  ADD_FAILURE() << "asked for a value of column " << column;
  return TableCellValue();
}

// Relations name columns by these headers, so A is cell 0, B is cell 1 and C is cell 2.
const std::vector<std::string> kColumns = {"A", "B", "C"};

TEST(RelationApplierTest, ComputedColumnsFollowTheirPartsInDependencyOrder) {
  TableRelations relations;
  // Listed result-first: C needs B, which is computed from A.
  relations.arithmetic.push_back({"C", "B", "A", ArithmeticRelation::Operation::Sum, 2});
  // For A = 1.5 the expected row has B = 2.3 (1.5 × 1.5 = 2.25) and C = 3.8 (2.3 + 1.5), so C is
  // worked out after B and from B's rounded value.
  relations.arithmetic.push_back({"B", "A", "A", ArithmeticRelation::Operation::Product, 1});
  const RelationApplier applier(relations, kColumns);
  RandomGenerator random = Stream();
  struct Case {
    const char* name;
    TableRow row;
    TableRow expected;
  };
  const std::vector<Case> cases = {
      {"both computed", {Real(1.5), Int(0), Int(0)}, {Real(1.5), Real(2.3), Real(3.8)}},
      {"whole results stay whole", {Int(3), Int(0), Int(0)}, {Int(3), Real(9), Real(12)}},
      {"a blank part leaves the result as drawn",
       {TableCellValue(), Int(4), Int(5)},
       {TableCellValue(), Int(4), Int(5)}},
      {"a blank result stays blank",
       {Int(2), Int(0), TableCellValue()},
       {Int(2), Real(4), TableCellValue()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableRow row = c.row;
    // None of these relations should ask for a fresh value, so `NoValue` fails the test if it is
    // called.
    applier.Apply(row, random, NoValue);
    EXPECT_EQ(row, c.expected);
  }
}

TEST(RelationApplierTest, TightOrdersDrawTheGapAndLooseOnesOnlyLift) {
  TableRelations relations;
  // A date order from A to B with a tight gap of 1 to 5 days: B is moved to A plus a drawn gap
  // even though it started four years earlier.
  relations.orders.push_back({"A", "B", true, true, {1, 5}, 1});
  // A loose order from A to C with gaps of 0.5 to 2.5 in steps of 0.5: C moves only when it is
  // below A.
  relations.orders.push_back({"A", "C", false, false, {0.5, 2.5}, 0.5});
  const RelationApplier applier(relations, kColumns);
  RandomGenerator random = Stream();
  std::map<std::int64_t, int> gaps;
  for (int i = 0; i < 2000; ++i) {
    TableRow row = {Day(2024, 3, 1), Day(2020, 1, 1), Real(7.25)};
    applier.Apply(row, random, NoValue);
    ASSERT_NE(row[1].IfDate(), nullptr);
    // The gap in whole days between A's date and B's new date.
    ++gaps[(row[1].IfDate()->Ticks() - DateTime::FromParts(2024, 3, 1).Ticks()) /
           DateTime::kTicksPerDay];
    // C holds no date, so the date order leaves it alone.
    EXPECT_EQ(row[2], Real(7.25));
  }
  // Over 2000 rows the gaps run from exactly 1 to exactly 5 days, and all five days occur.
  EXPECT_EQ(gaps.begin()->first, 1);
  EXPECT_EQ(gaps.rbegin()->first, 5);
  EXPECT_EQ(gaps.size(), 5u);

  struct Case {
    const char* name;
    TableRow row;
    double low;
    double high;
  };
  const std::vector<Case> cases = {
      {"above stays", {Real(3), Int(0), Real(9.5)}, 9.5, 9.5},
      {"below is lifted by a gap", {Real(3), Int(0), Real(1)}, 3.5, 5.5},
      {"equal stays", {Real(3), Int(0), Real(3)}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 50; ++i) {
      TableRow row = c.row;
      applier.Apply(row, random, NoValue);
      ASSERT_NE(row[2].IfDouble(), nullptr);
      EXPECT_GE(*row[2].IfDouble(), c.low);
      EXPECT_LE(*row[2].IfDouble(), c.high);
      // Steps of 0.5.
      EXPECT_EQ(std::fmod(*row[2].IfDouble() * 2, 1.0), 0.0);
    }
  }
}

TEST(RelationApplierTest, AMovedValueKeepsItsColumnsSteps) {
  // Amounts come in steps of 10.5; a total below them has cents. An amount
  // lifted above the total lands on the next step, not between steps.
  TableRelations relations;
  // The order is from B, the total of 48.3, to A, the amount of 42, so A must be lifted to at
  // least 48.3 by a gap drawn on a step of 0.005.
  relations.orders.push_back({"B", "A", false, false, {0, 0.525, 12.6}, 0.005});
  NumberPattern amounts;
  amounts.decimals = 1;
  amounts.step = 10.5;
  amounts.points = {10.5, 21, 126};
  // One number pattern per column, in column order; only A has one, so only A's moved value is
  // snapped to multiples of 10.5.
  const RelationApplier applier(relations, kColumns, {&amounts, nullptr, nullptr});
  RandomGenerator random = Stream();
  for (int i = 0; i < 200; ++i) {
    TableRow row = {Real(42), Real(48.3), Int(0)};
    applier.Apply(row, random, NoValue);
    ASSERT_NE(row[0].IfDouble(), nullptr);
    const double amount = *row[0].IfDouble();
    EXPECT_GE(amount, 48.3);
    // The lifted amount must be a whole multiple of 10.5, such as 52.5 = 5 × 10.5, and not 48.3
    // plus a raw gap.
    EXPECT_DOUBLE_EQ(std::round(amount / 10.5) * 10.5, amount);
  }
}

TEST(RelationApplierTest, GroupsDrawTheSamplesCombinationsByWeight) {
  TableRelations relations;
  // A and C are drawn together from the listed pairs with weights 3, 1 and 0, so Nowhere/XX never
  // appears and Austin/TX is expected in 3 of every 4 rows.
  relations.groups.push_back(
      {{"A", "C"},
       {{Text("Austin"), Text("TX")}, {Text("Boston"), Text("MA")}, {Text("Nowhere"), Text("XX")}},
       {3, 1, 0}});
  const RelationApplier applier(relations, kColumns);
  RandomGenerator random = Stream();
  std::map<std::string, int> seen;
  for (int i = 0; i < 4000; ++i) {
    TableRow row = {Text("x"), Int(7), Text("y")};
    applier.Apply(row, random, NoValue);
    // B is outside the group and keeps its drawn value.
    EXPECT_EQ(row[1], Int(7));
    ++seen[*row[0].IfText() + "/" + *row[2].IfText()];
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen["Austin/TX"] / 4000.0, 0.75, 0.03);
}

TEST(RelationApplierTest, BlankRulesBlankOrFillTheirColumn) {
  TableRelations relations;
  // B is blanked when A's text is "Open" or empty; for any other A it must hold a value.
  relations.blanks.push_back({"B", "A", {"Open", ""}});
  const RelationApplier applier(relations, kColumns);
  RandomGenerator random = Stream();
  // The value callback should only be asked for B (column 1), and only when a closed row has a
  // blank B to fill.
  const auto filled = [](std::size_t column) {
    EXPECT_EQ(column, 1u);
    return Day(2024, 5, 5);
  };
  struct Case {
    const char* name;
    TableRow row;
    TableCellValue expected;
  };
  const std::vector<Case> cases = {
      {"open blanks", {Text("Open"), Day(2024, 1, 1), Int(1)}, TableCellValue()},
      {"a blank condition blanks", {TableCellValue(), Day(2024, 1, 1), Int(1)}, TableCellValue()},
      {"closed keeps its value", {Text("Closed"), Day(2024, 1, 1), Int(1)}, Day(2024, 1, 1)},
      {"closed fills a blank", {Text("Closed"), TableCellValue(), Int(1)}, Day(2024, 5, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableRow row = c.row;
    applier.Apply(row, random, filled);
    EXPECT_EQ(row[1], c.expected);
  }
}

TEST(CellAtRankTest, MarginsKeepTheirOwnValues) {
  struct Case {
    const char* name;
    RankMargin margin;
    double u;
    TableCellValue expected;
  };
  const std::vector<Case> cases = {
      {"discrete picks a point", {{7, 7, 19}, true, 1, false}, 0.5, Int(7)},
      {"discrete top", {{7, 7, 19}, true, 1, false}, 1.0, Int(19)},
      {"between neighbours", {{1, 2, 4}, false, 0.01, false}, 0.75, Real(3)},
      {"rounded to the step", {{0, 1000}, false, 250, false}, 0.3, Int(250)},
      {"cents", {{0.5, 1.25}, false, 0.01, false}, 0.5, Real(0.88)},
      {"dates by day",
       {{738000, 738010}, false, 1, true},
       0.5,
       TableCellValue::FromDate(DateTime(738005 * DateTime::kTicksPerDay))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CellAtRank(c.margin, c.u), c.expected);
  }
}

// Spearman's rank correlation of two lists without ties.
double RankCorrelationOf(const std::vector<double>& x, const std::vector<double>& y) {
  const auto ranks = [](const std::vector<double>& v) {
    std::vector<std::size_t> order(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> rank(v.size());
    // Each value's rank is its 0-based position in sorted order; tied values would get distinct
    // ranks in sort order.
    for (std::size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<double>(i);
    return rank;
  };
  const std::vector<double> rx = ranks(x), ry = ranks(y);
  const double n = static_cast<double>(x.size());
  double d2 = 0;
  for (std::size_t i = 0; i < x.size(); ++i) d2 += (rx[i] - ry[i]) * (rx[i] - ry[i]);
  // With ranks from 0 to n - 1 and d the difference in rank of each pair, the value is 1 - 6 Σd² /
  // (n(n² - 1)).
  return 1 - 6 * d2 / (n * (n * n - 1));
}

TEST(RelationApplierTest, CopulaKeepsTheRankCorrelationAndBlanks) {
  std::vector<double> points;
  // The squares 0, 1, 4 … 10000 are unevenly spaced, so the test checks that only ranks carry the
  // correlation.
  for (int i = 0; i <= 100; ++i) points.push_back(i * i);
  TableRelations relations;
  relations.correlations.push_back(
      {{"A", "C"},
       {1, -0.8, -0.8, 1},
       {{points, false, 0.0001, false}, {points, false, 0.0001, false}}});
  const RelationApplier applier(relations, kColumns);
  RandomGenerator random = Stream();
  std::vector<double> a, c;
  for (int i = 0; i < 3000; ++i) {
    TableRow row = {Int(0), Int(0), Int(0)};
    applier.Apply(row, random, NoValue);
    a.push_back(*row[0].IfDouble());
    c.push_back(*row[2].IfDouble());
  }
  // The normal scores correlate by -0.8, so the ranks by about -0.79.
  EXPECT_NEAR(RankCorrelationOf(a, c), -0.79, 0.03);
  // A blank cell in a correlated column stays blank rather than receiving a value from the copula.
  TableRow row = {TableCellValue(), Int(0), Int(0)};
  applier.Apply(row, random, NoValue);
  EXPECT_TRUE(row[0].IsBlank());
}

TEST(RelationApplierTest, SampleRowsAreKnownByValueNotByCellType) {
  TableRelations relations;
  // The sample row is 5, "x" and a blank cell.
  relations.sample_rows = {RowFingerprint({Int(5), Text("x"), TableCellValue()})};
  const RelationApplier applier(relations, kColumns);
  // Real 5.0 matches the integer 5, and a single space matches the blank cell.
  EXPECT_TRUE(applier.CopiesSampleRow({Real(5.0), Text("x"), Text(" ")}));
  EXPECT_FALSE(applier.CopiesSampleRow({Real(5.5), Text("x"), TableCellValue()}));
  // Text comparison is case-sensitive, so "X" does not match "x".
  EXPECT_FALSE(applier.CopiesSampleRow({Int(5), Text("X"), TableCellValue()}));
}

TEST(RelationApplierTest, StepsThatFeedBackIntoThemselvesAreLeftOut) {
  // A and B compute each other; C reads A. None can be ordered, so all keep
  // their drawn values, while the blank rules (listed last first) chain.
  TableRelations relations;
  relations.arithmetic.push_back({"A", "B", "B", ArithmeticRelation::Operation::Sum, 0});
  relations.orders.push_back({"B", "C", false, true, {1}, 1});
  relations.orders.push_back({"A", "B", false, true, {1}, 1});
  relations.blanks.push_back({"C", "B", {""}});
  relations.blanks.push_back({"B", "A", {"x"}});
  const RelationApplier applier(relations, kColumns);
  RandomGenerator random = Stream();
  TableRow row = {Text("x"), Int(5), Int(9)};
  applier.Apply(row, random, NoValue);
  // A = "x" blanks B, and the now-blank B matches C's empty entry, so C is blanked too, even
  // though C's rule is listed first.
  EXPECT_EQ(row, (TableRow{Text("x"), TableCellValue(), TableCellValue()}));
  row = {Int(4), Int(5), Int(9)};
  applier.Apply(row, random, NoValue);
  // A = 4 is not "x", so no rule fires and every drawn value stays.
  EXPECT_EQ(row, (TableRow{Int(4), Int(5), Int(9)}));
}

TEST(RelationApplierTest, RelationsOverMissingColumnsAreLeftOut) {
  TableRelations relations;
  // Every relation here names the column "Gone", which is not in `kColumns`, so the applier keeps
  // none of them and is empty.
  relations.arithmetic.push_back({"C", "A", "Gone", ArithmeticRelation::Operation::Sum, 0});
  relations.groups.push_back({{"A", "Gone"}, {{Int(1), Int(2)}}, {1}});
  relations.blanks.push_back({"Gone", "A", {"x"}});
  EXPECT_TRUE(RelationApplier(relations, kColumns).empty());
}

}  // namespace
}  // namespace tabloom
