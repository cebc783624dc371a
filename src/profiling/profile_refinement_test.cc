/*
 * Tests the refinement steps in two ways. Some go through `BuildColumnProfile` or `BuildProfiles`
 * on sample cells. Others call `EnrichStatusCategories`, `ExpandFlatNumericRanges`,
 * `ExpandFlatDateRanges` and `FinalizeProfile` directly on profiles shaped with
 * `ColumnProfile::With`. Fixture tests pin "today" with `Clock::ScopedToday`, so the date defaults
 * and the 180-day spans have fixed expected values; the plain `TEST` cases need no clock.
 * Table-driven cases wrap each check in `SCOPED_TRACE`, so a failure names the case it came from.
 */
#include "profiling/profile_refinement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "profiling/profile_inference.h"
#include "profiling/table_profiling.h"
#include "table/clock.h"
#include "table/errors.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using Members = ColumnProfile::Members;

// Small cell builders keep the case tables short; `At` makes a date cell and `Day` the matching
// `DateTime` for comparing bounds, both at midnight unless an hour is given.
TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }
TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
TableCellValue At(int year, int month, int day, int hour = 0) {
  return TableCellValue::FromDate(DateTime::FromParts(year, month, day, hour));
}
DateTime Day(int year, int month, int day, int hour = 0) {
  return DateTime::FromParts(year, month, day, hour);
}

// "Today" is fixed on a leap day, so that "one year back" has to move it.
class ProfileRefinementTest : public testing::Test {
 protected:
  // Expected values below are written from this day, for example 2023-02-28 for "one year back"
  // and `Today().AddDays(±180)` for unset bounds.
  static DateTime Today() {
    return DateTime::FromParts(2024, 2, 29, 0, 0, 0, 0, DateTimeKind::Local);
  }

  // Held for the lifetime of each fixture, so every `TEST_F` sees the same "today" whatever the
  // real clock says.
  Clock::ScopedToday today_{Today()};
};

// The kind a column ends with: the header tests in their order, then the
// shape of the texts, then money.
TEST_F(ProfileRefinementTest, HeaderHintsOverrideTheInferredKind) {
  // One expectation per case: the header, its cells, and the kind and display format the finished
  // profile must carry.
  struct Case {
    const char* header;
    std::vector<TableCellValue> cells;
    ColumnDataKind kind;
    NumberDisplayFormat format;
  };
  const std::vector<TableCellValue> phones = {Text("555-123-4567"), Text("(555) 987 6543")};
  const std::vector<TableCellValue> addresses = {Text("12 Main St"), Text("9 Elm Rd")};
  // "Candidate" contains "date", so the date test matches inside a word. "st" passes the state
  // test and "Surname" the last-name test. "Name" over integers still becomes `PersonName`,
  // because the step-1 tests ignore the values.
  const Case cases[] = {
      // The step-1 tests replace any kind the values suggested.
      {"Name", {Int(1), Int(2), Int(3)}, ColumnDataKind::PersonName, NumberDisplayFormat::General},
      {"FirstName",
       {Text("Ann"), Text("Bo")},
       ColumnDataKind::FirstName,
       NumberDisplayFormat::General},
      {"Surname",
       {At(2024, 1, 1), At(2024, 2, 1)},
       ColumnDataKind::LastName,
       NumberDisplayFormat::General},
      {"st", {Text("NY"), Text("CA")}, ColumnDataKind::UsState, NumberDisplayFormat::General},
      {"Candidate", {Text("x"), Text("y")}, ColumnDataKind::DateTime, NumberDisplayFormat::Date},
      // Inference sets no display format for numbers, so a status header over
      // them leaves General.
      {"Status", {Int(1), Int(2)}, ColumnDataKind::Categorical, NumberDisplayFormat::General},
      // A name, state or date header has decided: the shape is not consulted.
      {"Name", phones, ColumnDataKind::PersonName, NumberDisplayFormat::General},
      {"state", addresses, ColumnDataKind::UsState, NumberDisplayFormat::General},
      // The shapes of the texts, phone before address.
      {"Values", phones, ColumnDataKind::Phone, NumberDisplayFormat::General},
      {"Values", addresses, ColumnDataKind::Address, NumberDisplayFormat::General},
      {"Address", phones, ColumnDataKind::Phone, NumberDisplayFormat::General},
      {"Phone", addresses, ColumnDataKind::Phone, NumberDisplayFormat::General},
      {"Status", phones, ColumnDataKind::Phone, NumberDisplayFormat::General},
      // Only Categorical and Text columns are tested for shapes.
      {"Values",
       {Int(5551234567), Int(5559876543)},
       ColumnDataKind::Integer,
       NumberDisplayFormat::Integer},
      // A phone or address header keeps the display format it found.
      {"phone", {At(2024, 1, 1), At(2024, 2, 1)}, ColumnDataKind::Phone, NumberDisplayFormat::Date},
      {"Location", {Int(1), Int(2)}, ColumnDataKind::Address, NumberDisplayFormat::General},
      // Money comes last and wins over a phone; without numbers the flat-range
      // widening still makes the column money.
      {"total", {Int(10), Int(20)}, ColumnDataKind::Currency, NumberDisplayFormat::Currency},
      {"price", phones, ColumnDataKind::Currency, NumberDisplayFormat::Currency},
      {"Values",
       {Int(10), Int(20), Int(20)},
       ColumnDataKind::Integer,
       NumberDisplayFormat::Integer},
  };
  // Each case must have at least one cell, since the trace reads `front()`.
  for (const Case& c : cases) {
    // Prints the first cell's text so a failing row can be told apart from others with the same
    // header.
    SCOPED_TRACE(testing::Message() << c.header << " over " << c.cells.front().AsString().value());
    const ColumnProfile profile = BuildColumnProfile(c.header, c.cells);
    EXPECT_EQ(profile.Kind(), c.kind);
    EXPECT_EQ(profile.DisplayFormat(), c.format);
  }
}

// The header changes the kind, but what inference collected from the values stays in the profile.
TEST_F(ProfileRefinementTest, OverriddenKindsKeepWhatTheValuesGave) {
  // "Ann" is seen twice, so the categories keep first-seen order with counts 2 and 1.
  const ColumnProfile first =
      BuildColumnProfile("first_name", std::vector{Text("Ann"), Text("Bo"), Text("Ann")});
  EXPECT_EQ(first.Kind(), ColumnDataKind::FirstName);
  EXPECT_THAT(first.Categories(), ElementsAre("Ann", "Bo"));
  EXPECT_THAT(first.CategoryWeights(), ElementsAre(2, 1));

  // Date cells under a phone header are kept as their text form, with seven fractional-second
  // digits.
  const ColumnProfile phone =
      BuildColumnProfile("phone", std::vector{At(2024, 1, 1), At(2024, 2, 1)});
  EXPECT_THAT(phone.TextSamples(),
              ElementsAre("2024-01-01T00:00:00.0000000", "2024-02-01T00:00:00.0000000"));

  // A mixed text and integer column under a state header keeps both cells as text samples, "5"
  // included.
  const ColumnProfile state = BuildColumnProfile("State", std::vector{Text("NY"), Int(5)});
  EXPECT_THAT(state.TextSamples(), ElementsAre("NY", "5"));

  // A money header over equal amounts: the widening rounds to even cents.
  const ColumnProfile quarters =
      BuildColumnProfile("price", std::vector{Real(0.25), Real(0.25), Real(0.25)});
  // Flat at 0.25: b / 2 = 0.125 rounds to the even cent 0.12, and b * 2 gives 0.5.
  EXPECT_EQ(quarters.Kind(), ColumnDataKind::Currency);
  EXPECT_EQ(quarters.DecimalMin(), 0.12);
  EXPECT_EQ(quarters.DecimalMax(), 0.5);

  // No cell is a number, so the maximum is not above zero and b defaults to 10, giving 5 to 20.
  // The categories inference found are left in place.
  const ColumnProfile price = BuildColumnProfile("price", std::vector{Text("a"), Text("b")});
  EXPECT_EQ(price.DecimalMin(), 5.0);
  EXPECT_EQ(price.DecimalMax(), 20.0);
  EXPECT_THAT(price.Categories(), ElementsAre("a", "b"));
}

// A money column's range never ends in NaN or infinity, whatever its cells
// hold: such values are left out, and widening stops at the largest double.
TEST_F(ProfileRefinementTest, MoneyRangesStayFinite) {
  // Infinite and NaN cells are fed in directly to show they never reach the range.
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<TableCellValue> cells;
    double min, max;
  };
  // "1e400" overflows a double and does not count as an amount. In the last case 1.5e308 * 2 would
  // overflow, so the maximum stops at the largest finite double, while 1.5e308 / 2 gives 0.75e308.
  const Case cases[] = {
      // No usable amount: the money widening's default range.
      {"a text beyond the double range", {Text("1e400")}, 5, 20},
      {"held infinities", {Real(kInfinity), Real(-kInfinity)}, 5, 20},
      // The other amounts give the range.
      {"an overflowing text among amounts", {Text("1e400"), Int(5), Real(8.5)}, 5, 8.5},
      {"NaN among amounts", {Real(std::nan("")), Int(5), Int(9)}, 5, 9},
      {"NaN after the amounts", {Int(5), Int(9), Real(std::nan(""))}, 5, 9},
      {"a flat amount near the double limit",
       {Real(1.5e308)},
       0.75e308,
       std::numeric_limits<double>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the money header "price", so each must end as `Currency` even when no cell
    // gives an amount.
    const ColumnProfile profile = BuildColumnProfile("price", c.cells);
    EXPECT_EQ(profile.Kind(), ColumnDataKind::Currency);
    EXPECT_EQ(profile.DecimalMin(), c.min);
    EXPECT_EQ(profile.DecimalMax(), c.max);
  }
}

// "n/a" is not a date and is skipped. The bounds lie more than a day apart, so both move to
// midnight and 08:00 on 2021-07-30 is dropped.
TEST_F(ProfileRefinementTest, DateHeaderTakesTheDatesItFinds) {
  const ColumnProfile hired =
      BuildColumnProfile("hire_date", std::vector{At(2021, 7, 30, 8), Text("n/a"), At(2020, 1, 5)});
  EXPECT_EQ(hired.Kind(), ColumnDataKind::DateTime);
  EXPECT_EQ(hired.DateMin(), Day(2020, 1, 5));
  EXPECT_EQ(hired.DateMax(), Day(2021, 7, 30));

  // No date at all: from one year before today to today; 29 February
  // becomes 28 February.
  const ColumnProfile created = BuildColumnProfile("created_at", std::vector{Text("n/a"), Int(3)});
  EXPECT_EQ(created.Kind(), ColumnDataKind::DateTime);
  EXPECT_EQ(created.DisplayFormat(), NumberDisplayFormat::Date);
  EXPECT_EQ(created.DateMin(), Day(2023, 2, 28));
  EXPECT_EQ(created.DateMax(), Today());
}

// The status hint already merges "active" and "Active" into one category of weight 1, keeping the
// first spelling. Enrichment then appends only the defaults missing in every case, so "Active" and
// "Closed" are not added again.
TEST_F(ProfileRefinementTest, StatusColumnsGetTheUsualStatuses) {
  const ColumnProfile merged = BuildColumnProfile(
      "Status", std::vector{Text("active"), Text("Active"), Text("closed"), Text("active")});
  EXPECT_EQ(merged.Kind(), ColumnDataKind::Categorical);
  EXPECT_THAT(merged.Categories(),
              ElementsAre("active", "closed", "Inactive", "Pending", "On Hold"));
  EXPECT_THAT(merged.CategoryWeights(), ElementsAre(1, 1, 1, 1, 1));

  // A single empty cell gives no text, so the hint starts from "Active" alone; the other four
  // defaults follow in their usual order.
  const ColumnProfile empty = BuildColumnProfile("order_status", std::vector{TableCellValue()});
  EXPECT_THAT(empty.Categories(),
              ElementsAre("Active", "Inactive", "Pending", "On Hold", "Closed"));
  EXPECT_THAT(empty.CategoryWeights(), ElementsAre(1, 1, 1, 1, 1));

  // Other category columns keep their own values and counts.
  const ColumnProfile plain =
      BuildColumnProfile("Tier", std::vector{Text("Gold"), Text("Gold"), Text("Silver")});
  EXPECT_THAT(plain.Categories(), ElementsAre("Gold", "Silver"));
  EXPECT_THAT(plain.CategoryWeights(), ElementsAre(2, 1));
}

// Calls enrichment directly, so the weights can be set by hand, including a missing one.
TEST(EnrichStatusCategoriesTest, MergesCaseVariantsAndSumsWeights) {
  const ColumnProfile profile = ColumnProfile("Status").With([](Members& m) {
    m.kind = ColumnDataKind::Categorical;
    m.categories = ColumnProfile::MakeTextList({"ON HOLD", "on hold", "Late"});
    // The weight list is shorter than the category list; the unmatched "Late" counts as 1.
    m.category_weights = ColumnProfile::MakeWeightList({2, 3});  // "Late" has no weight
  });
  const ColumnProfile enriched = EnrichStatusCategories("Status", profile);
  // "ON HOLD" (2) and "on hold" (3) merge into the first spelling with weight 5. "On Hold" is then
  // present in some case, so it is not appended again.
  EXPECT_THAT(enriched.Categories(),
              ElementsAre("ON HOLD", "Late", "Active", "Inactive", "Pending", "Closed"));
  EXPECT_THAT(enriched.CategoryWeights(), ElementsAre(5, 1, 1, 1, 1, 1));

  // Only a Categorical column under a status header is enriched.
  EXPECT_EQ(EnrichStatusCategories("Tier", profile), profile);
  const ColumnProfile text = profile.With([](Members& m) { m.kind = ColumnDataKind::Text; });
  EXPECT_EQ(EnrichStatusCategories("Status", text), text);
}

// Each case sets both number ranges and checks all four bounds, so a rule is shown to touch only
// its own range.
TEST(ExpandFlatNumericRangesTest, WidensFlatRanges) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr double kLargest = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    const char* header;
    ColumnDataKind kind;
    double decimal_min, decimal_max;
    std::int64_t integer_min, integer_max;
    ColumnDataKind expected_kind;
    double expected_decimal_min, expected_decimal_max;
    std::int64_t expected_integer_max;
  };
  using K = ColumnDataKind;
  // Worked cases: 0.375 rounds to the even cent 0.38. A money header turns a `Text` or flat
  // `Integer` column into `Currency` 5 to 20 but leaves the integer range at 4. A difference of
  // 0.00011 is not flat. A flat -4.5 decimal becomes -2.25 to -6.75. `kMax - 99` + 100 would
  // overflow, so it stops at `kMax`.
  const Case cases[] = {
      {"money 25", "price", K::Currency, 25, 25, 0, 0, K::Currency, 12.5, 50, 0},
      // 0.125 rounds to the even cent 0.12.
      {"money 0.25", "price", K::Currency, 0.25, 0.25, 0, 0, K::Currency, 0.12, 0.5, 0},
      {"money 0.75", "Values", K::Currency, 0.75, 0.75, 0, 0, K::Currency, 0.38, 1.5, 0},
      {"money 0", "Amount", K::Currency, 0, 0, 0, 0, K::Currency, 5, 20, 0},
      {"money negative", "Amount", K::Currency, -3, -3, 0, 0, K::Currency, 5, 20, 0},
      {"money header, no numbers", "fee", K::Text, 0, 0, 0, 0, K::Currency, 5, 20, 0},
      {"money header over flat integers", "fee", K::Integer, 0, 0, 4, 4, K::Currency, 5, 20, 4},
      {"money not flat", "total", K::Currency, 10, 20, 0, 0, K::Currency, 10, 20, 0},
      {"money just not flat", "Values", K::Currency, 1, 1.00011, 0, 0, K::Currency, 1, 1.00011, 0},
      {"decimal 2.5", "Values", K::Decimal, 2.5, 2.5, 0, 0, K::Decimal, 1.25, 3.75, 0},
      // Negative values leave the minimum above the maximum.
      {"decimal -4.5", "Values", K::Decimal, -4.5, -4.5, 0, 0, K::Decimal, -2.25, -6.75, 0},
      {"decimal almost flat", "Values", K::Decimal, 2.50001, 2.50002, 0, 0, K::Decimal,
       2.50002 * 0.5, 2.50002 * 1.5, 0},
      {"decimal not flat", "Values", K::Decimal, 1, 2, 0, 0, K::Decimal, 1, 2, 0},
      // Widening near the top of the double range stops at the largest
      // finite double instead of overflowing to infinity.
      {"money near the double limit", "price", K::Currency, 1.5e308, 1.5e308, 0, 0, K::Currency,
       0.75e308, kLargest, 0},
      {"decimal near the double limit", "Values", K::Decimal, 1.5e308, 1.5e308, 0, 0, K::Decimal,
       0.75e308, kLargest, 0},
      {"decimal near the negative limit", "Values", K::Decimal, -1.5e308, -1.5e308, 0, 0,
       K::Decimal, -0.75e308, -kLargest, 0},
      {"integer 7", "Values", K::Integer, 0, 0, 7, 7, K::Integer, 0, 0, 107},
      {"integer not flat", "Values", K::Integer, 0, 0, 7, 8, K::Integer, 0, 0, 8},
      // Near the top of the range the widening stops at the largest value.
      {"integer max - 100", "Values", K::Integer, 0, 0, kMax - 100, kMax - 100, K::Integer, 0, 0,
       kMax},
      {"integer max - 99", "Values", K::Integer, 0, 0, kMax - 99, kMax - 99, K::Integer, 0, 0,
       kMax},
      {"integer max", "Values", K::Integer, 0, 0, kMax, kMax, K::Integer, 0, 0, kMax},
      {"sequence", "Values", K::SequentialInteger, 0, 0, 0, 0, K::SequentialInteger, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnProfile profile = ColumnProfile(c.header).With([&](Members& m) {
      m.kind = c.kind;
      m.decimal_min = c.decimal_min;
      m.decimal_max = c.decimal_max;
      m.integer_min = c.integer_min;
      m.integer_max = c.integer_max;
    });
    // The header is passed both to the profile and to the call; the money rule reads the argument.
    const ColumnProfile widened = ExpandFlatNumericRanges(c.header, profile);
    EXPECT_EQ(widened.Kind(), c.expected_kind);
    EXPECT_EQ(widened.DecimalMin(), c.expected_decimal_min);
    EXPECT_EQ(widened.DecimalMax(), c.expected_decimal_max);
    // No rule moves the integer minimum, so it is compared against the input.
    EXPECT_EQ(widened.IntegerMin(), c.integer_min);
    EXPECT_EQ(widened.IntegerMax(), c.expected_integer_max);
    // The display format is checked only where a non-money kind was turned into `Currency`.
    if (c.expected_kind == K::Currency && c.kind != K::Currency) {
      EXPECT_EQ(widened.DisplayFormat(), NumberDisplayFormat::Currency);
    }
  }
}

// Runs all three finishing steps, showing none of them alters these kinds when the header is not a
// money or status header.
TEST(ExpandFlatNumericRangesTest, LeavesOtherKindsAlone) {
  for (ColumnDataKind kind : {ColumnDataKind::Boolean, ColumnDataKind::Guid, ColumnDataKind::Email,
                              ColumnDataKind::SequentialInteger, ColumnDataKind::Text}) {
    SCOPED_TRACE(KindName(kind));
    const ColumnProfile profile = ColumnProfile("Values").With([&](Members& m) { m.kind = kind; });
    EXPECT_EQ(FinalizeProfile("Values", profile), profile);
  }
}

TEST_F(ProfileRefinementTest, DateRangesReachAtLeastOneDay) {
  struct Case {
    const char* name;
    DateTime min, max;
    DateTime expected_min, expected_max;
  };
  // Less than a day apart: the span is centred on the later bound's day, 2024-03-15, giving
  // 2023-09-17 to 2024-09-11. One tick short of a day still counts as flat and centres on
  // 2024-01-02. Exactly one day apart only moves to midnight. Reversed bounds are swapped first.
  const Case cases[] = {
      {"less than a day", Day(2024, 3, 15, 9), Day(2024, 3, 15, 17), Day(2023, 9, 17),
       Day(2024, 9, 11)},
      {"one tick short of a day", Day(2024, 1, 1, 10), Day(2024, 1, 2, 10).AddTicks(-1),
       Day(2023, 7, 6), Day(2024, 6, 30)},
      {"exactly one day", Day(2024, 1, 1, 10), Day(2024, 1, 2, 10), Day(2024, 1, 1),
       Day(2024, 1, 2)},
      {"reversed bounds", Day(2024, 5, 1, 6), Day(2024, 1, 1, 6), Day(2024, 1, 1), Day(2024, 5, 1)},
      {"unset bounds", DateTime(), DateTime(), Today().AddDays(-180), Today().AddDays(180)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnProfile profile = ColumnProfile("When").With([&](Members& m) {
      m.kind = ColumnDataKind::DateTime;
      m.date_min = c.min;
      m.date_max = c.max;
    });
    const ColumnProfile widened = ExpandFlatDateRanges(profile);
    EXPECT_EQ(widened.DateMin(), c.expected_min);
    EXPECT_EQ(widened.DateMax(), c.expected_max);
    // Every `DateTime` result gets the `Date` format, whether it was widened or only moved to
    // midnight.
    EXPECT_EQ(widened.DisplayFormat(), NumberDisplayFormat::Date);
  }
  // A set `date_max` on a non-date kind is not enough to make the step act.
  const ColumnProfile text = ColumnProfile("When").With([](Members& m) {
    m.kind = ColumnDataKind::Text;
    m.date_max = Day(2024, 1, 1);
  });
  EXPECT_EQ(ExpandFlatDateRanges(text), text);
}

// Learned ranges stay on days a spreadsheet shows as dates (1900-01-01 to
// 9999-12-31): widening a flat range at either end of the calendar neither
// fails nor makes a date whose serial is negative or refused.
TEST_F(ProfileRefinementTest, DateRangesStayOnDaysASpreadsheetShows) {
  struct Case {
    const char* name;
    DateTime min, max;
    DateTime expected_min, expected_max;
  };
  // Ranges are pulled onto 1900-01-01 through 9999-12-31. A flat or early range before 1900
  // becomes 1900-01-01 to 1900-06-30, and a range crossing 1900 keeps its maximum. At the top end
  // the maximum stops at 9999-12-31 while the minimum still reaches 180 days back, 9999-07-04 from
  // the last day.
  const Case cases[] = {
      {"flat in year 1", Day(1, 6, 28), Day(1, 6, 28), Day(1900, 1, 1), Day(1900, 6, 30)},
      {"range in year 50", Day(50, 1, 1), Day(50, 3, 1), Day(1900, 1, 1), Day(1900, 6, 30)},
      {"flat on serial 0", Day(1899, 12, 30), Day(1899, 12, 30), Day(1900, 1, 1), Day(1900, 6, 30)},
      {"range across 1900", Day(1899, 6, 1), Day(1900, 2, 1), Day(1900, 1, 1), Day(1900, 2, 1)},
      {"flat in 9999", Day(9999, 7, 5), Day(9999, 7, 5), Day(9999, 1, 6), Day(9999, 12, 31)},
      {"flat on the last day", Day(9999, 12, 31, 12), Day(9999, 12, 31, 12), Day(9999, 7, 4),
       Day(9999, 12, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnProfile profile = ColumnProfile("When").With([&](Members& m) {
      m.kind = ColumnDataKind::DateTime;
      m.date_min = c.min;
      m.date_max = c.max;
    });
    const ColumnProfile widened = ExpandFlatDateRanges(profile);
    EXPECT_EQ(widened.DateMin(), c.expected_min);
    EXPECT_EQ(widened.DateMax(), c.expected_max);
  }
}

TEST_F(ProfileRefinementTest, SamplesAtTheCalendarEndsGiveUsableRanges) {
  // The same calendar ends arrive through whole-table profiling: year-1 date cells, and
  // "9999-12-31" given as text under a date header.
  const ExcelTableData table = MakeTable(
      "Sheet1", {"Id", "When", "EndDate"},
      {{Int(1), At(1, 2, 1), Text("9999-12-31")}, {Int(2), At(1, 2, 1), Text("9999-12-31")}});
  const std::vector<ColumnProfile> profiles = BuildProfiles(table);
  // Asserted first so the indexing below cannot run past the list; the "Id" column's profile is
  // not checked.
  ASSERT_EQ(profiles.size(), 3u);
  EXPECT_EQ(profiles[1].DateMin(), Day(1900, 1, 1));
  EXPECT_EQ(profiles[1].DateMax(), Day(1900, 6, 30));
  EXPECT_EQ(profiles[2].DateMin(), Day(9999, 7, 4));
  EXPECT_EQ(profiles[2].DateMax(), Day(9999, 12, 31));
}

}  // namespace
}  // namespace tabloom
