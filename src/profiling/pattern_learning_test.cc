/*
 * Tests LearnColumnProfile by building sample columns from literal cell values and checking what
 * it learns: the kind, the id role, category lists and weights, number patterns and the blank
 * share. Most cases go through Learn, which sets the table's row count to the number of cells. The
 * blank-share test passes its own row count so that a column can end before the table does. The
 * table-driven tests wrap each case in SCOPED_TRACE, so a failure names the header or row count it
 * came from.
 */
#include "profiling/pattern_learning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "profiling/learned_patterns.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;

// Gives `times` copies of `value`, which is how a test sets how often a value appears in the
// sample.
std::vector<TableCellValue> Repeat(const TableCellValue& value, int times) {
  return std::vector<TableCellValue>(static_cast<std::size_t>(times), value);
}

// Concatenates the parts in order, so Join({Repeat(a, 3), Repeat(b, 2)}) gives a, a, a, b, b, and
// the row order follows from that.
std::vector<TableCellValue> Join(std::initializer_list<std::vector<TableCellValue>> parts) {
  std::vector<TableCellValue> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TableCellValue Text(const char* text) { return TableCellValue::FromText(text); }
TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }

std::vector<TableCellValue> Ints(std::initializer_list<std::int64_t> values) {
  std::vector<TableCellValue> cells;
  for (std::int64_t v : values) cells.push_back(Int(v));
  return cells;
}

// The row count equals the cell count, so no row counts as blank just for lying past the column's
// end.
ColumnProfile Learn(const std::string& header, const std::vector<TableCellValue>& cells) {
  return LearnColumnProfile(header, SampleColumn::FromValues(cells), cells.size());
}

// Headers count only where the cells agree, and only as whole words.
TEST(PatternLearningTest, KindsComeFromTheCellsFirst) {
  // One expectation per header: the kind that must be learned and whether the patterns mark the
  // column as the id column.
  struct Case {
    const char* header;
    std::vector<TableCellValue> cells;
    ColumnDataKind kind;
    bool id_column;
  };
  const Case cases[] = {
      {"Paid",
       Join({Repeat(TableCellValue::FromBoolean(true), 3),
             Repeat(TableCellValue::FromBoolean(false), 2)}),
       ColumnDataKind::Boolean, false},
      {"customer_id", Ints({3, 7, 3, 9, 7, 3}), ColumnDataKind::Integer, false},
      {"OrderID", Ints({1001, 1005, 1002, 1010}), ColumnDataKind::SequentialInteger, true},
      {"uuid",
       {Text("0f8fad5b-d9cb-469f-a165-70867728950e"), Text("7c9e6679-7425-40de-944b-e07fc1f90ae7")},
       ColumnDataKind::Guid,
       false},
      {"region",
       {Text("North"), Text("EMEA"), Text("North"), Text("South")},
       ColumnDataKind::Categorical,
       false},
      {"State", {Text("NY"), Text("CA"), Text("TX")}, ColumnDataKind::UsState, false},
      {"candidate",
       {Text("Ada Byron"), Text("Alan Kay"), Text("Grace Hopper")},
       ColumnDataKind::Categorical,
       false},
      {"created_at",
       {Text("2024-01-03"), Text("2024-02-11"), Text("2024-02-20")},
       ColumnDataKind::DateTime,
       false},
      {"statement",
       {Text("12 items listed"), Text("3 open items"), Text("no items")},
       ColumnDataKind::Categorical,
       false},
      {"total", Ints({3, 12, 7, 40}), ColumnDataKind::Currency, false},
      {"location",
       {Text("12 Main St"), Text("400 Oak Avenue"), Text("221B Baker Street"),
        Text("Flat 2, 9 Mill Lane"), Text("7 Elm Rd")},
       ColumnDataKind::Address,
       false},
      {"message",
       {Text("Request 0 served from cache node-0"), Text("Request 1 served from cache node-1"),
        Text("Request 2 served from cache node-2"), Text("Request 3 served from cache node-0"),
        Text("Request 4 served from cache node-1"), Text("Request 5 served from cache node-2")},
       ColumnDataKind::Text,
       false},
      {"Hours",
       {TableCellValue::FromDouble(7.5), TableCellValue::FromDouble(8.25)},
       ColumnDataKind::Decimal,
       false},
  };
  // Every case must also come back with patterns, since LearnColumnProfile always attaches them;
  // the ASSERT stops a case before a null dereference.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const ColumnProfile profile = Learn(c.header, c.cells);
    EXPECT_EQ(profile.Kind(), c.kind);
    ASSERT_NE(profile.Patterns(), nullptr);
    EXPECT_EQ(profile.Patterns()->id_column, c.id_column);
  }
}

// Three values with counts 94, 5 and 1 must stay categorical, with the raw counts kept as weights
// rather than shares.
TEST(PatternLearningTest, StatusKeepsItsSampleMix) {
  const ColumnProfile profile =
      Learn("Status", Join({Repeat(Text("OK"), 94), Repeat(Text("WARN"), 5), {Text("ERR")}}));
  EXPECT_EQ(profile.Kind(), ColumnDataKind::Categorical);
  EXPECT_THAT(profile.Categories(), ElementsAre("OK", "WARN", "ERR"));
  EXPECT_THAT(profile.CategoryWeights(), ElementsAre(94, 5, 1));
}

TEST(PatternLearningTest, OneValueThroughoutStaysOneValue) {
  // Five hundred copies of one text still learn a one-category column whose weight is the full
  // count of 500.
  const ColumnProfile currency = Learn("Currency", Repeat(Text("EUR"), 500));
  EXPECT_EQ(currency.Kind(), ColumnDataKind::Categorical);
  EXPECT_THAT(currency.Categories(), ElementsAre("EUR"));
  EXPECT_THAT(currency.CategoryWeights(), ElementsAre(500));

  // Four equal decimals learn a number pattern that holds only that value, so generation repeats
  // it.
  const ColumnProfile rate = Learn("Rate", Repeat(TableCellValue::FromDouble(0.19), 4));
  ASSERT_TRUE(rate.Patterns()->numbers);
  EXPECT_THAT(rate.Patterns()->numbers->values, ElementsAre(0.19));

  // Seen in only one or two cells, a value is no rule: the column varies as
  // without the option.
  const ColumnProfile few = Learn("Rate", Repeat(TableCellValue::FromDouble(0.19), 2));
  // With only two cells the learned pattern stays empty, and the decimal range is widened instead:
  // DecimalMax is 0.19 × 1.5 = 0.285.
  EXPECT_FALSE(few.Patterns()->numbers);
  EXPECT_DOUBLE_EQ(few.DecimalMax(), 0.19 * 1.5);
  // Two equal texts are too few to count as categories, so the column falls back to Text.
  EXPECT_EQ(Learn("Currency", Repeat(Text("EUR"), 2)).Kind(), ColumnDataKind::Text);
  EXPECT_FALSE(Learn("Day", Repeat(TableCellValue::FromDate(DateTime::FromParts(2024, 1, 2)), 1))
                   .Patterns()
                   ->dates);
}

TEST(PatternLearningTest, RepeatingKeysDrawTheSampleValuesByWeight) {
  const ColumnProfile profile = Learn("manager_id", Ints({3, 7, 3, 9, 7, 3}));
  ASSERT_TRUE(profile.Patterns()->numbers);
  EXPECT_THAT(profile.Patterns()->numbers->values, ElementsAre(3, 7, 9));
  EXPECT_THAT(profile.Patterns()->numbers->weights, ElementsAre(3, 2, 1));

  // More distinct keys than the category cap are still only the sample's.
  std::vector<TableCellValue> many;
  // The values 100 + i % 25 give 25 distinct keys, 100 to 124; the first five of them, 100 to 104,
  // appear twice across the 30 cells.
  for (int i = 0; i < 30; ++i) many.push_back(Int(100 + i % 25));
  const ColumnProfile keys = Learn("CustomerID", many);
  ASSERT_TRUE(keys.Patterns()->numbers);
  EXPECT_EQ(keys.Patterns()->numbers->values.size(), 25u);
  // The learned keys come as weighted values, so no sorted points are kept beside them.
  EXPECT_TRUE(keys.Patterns()->numbers->points.empty());
  // Without an id header such a column is a spread.
  EXPECT_EQ(Learn("Count", many).Patterns()->numbers->values.size(), 0u);
}

// The blank share is blank cells over the table's row count, not over the column's own length.
TEST(PatternLearningTest, BlankShareIsCountedOverTheTableRows) {
  struct Case {
    std::vector<TableCellValue> cells;
    std::size_t rows;
    double share;
  };
  // Expected shares: 3 empty cells in 10 rows give 0.3; 2 cells in a 4-row table leave 2 missing
  // rows, so 0.5; whitespace-only texts count as blank, so 1.0; a full column gives 0.
  const Case cases[] = {
      {Join({Ints({1, 2, 3, 4, 5, 6, 7}), Repeat(TableCellValue(), 3)}), 10, 0.3},
      {Ints({4, 5}), 4, 0.5},  // The column ends before the table does.
      {Repeat(Text("  "), 3), 3, 1.0},
      {Ints({1, 2}), 2, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const ColumnProfile profile =
        LearnColumnProfile("Amount", SampleColumn::FromValues(c.cells), c.rows);
    EXPECT_DOUBLE_EQ(profile.Patterns()->blank_share, c.share);
  }
}

}  // namespace
}  // namespace tabloom
