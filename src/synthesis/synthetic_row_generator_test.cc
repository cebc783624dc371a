/*
 * Exercises SyntheticRowGenerator through its public surface, building profiles with the Profile
 * and Categorical helpers and reading rows either through test_support::AllRows or by calling
 * FillBlock directly. Most tests go through Generate, which fixes the seed at kSeed and the name
 * style at Mock unless told otherwise, so their values repeat from run to run. Because the
 * generator reads today's date when it is constructed, each date test creates its
 * Clock::ScopedToday before any generator and keeps it alive until that generator is built.
 * EveryKind supplies one profile per kind, and the determinism, pinned-row and block tests index
 * its columns by position.
 */
#include "synthesis/synthetic_row_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "synthesis/person_name_generator.h"
#include "synthesis/random_generator.h"
#include "synthesis/testing/synthesis_test_support.h"
#include "table/clock.h"
#include "table/errors.h"
#include "table/testing/files_and_processes.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Every seeded run below depends on this exact value: the pinned rows in SeededRunGivesPinnedRows
// and the stream twin in RealisticNamesDrawInColumnOrder hold only under it.
constexpr std::int32_t kSeed = 20240115;

// All rows of a run, copied out of the stream.
std::vector<TableRow> Generate(std::vector<ColumnProfile> profiles, std::int32_t row_count,
                               std::optional<std::int32_t> seed = kSeed,
                               NameStyle style = NameStyle::Mock) {
  // The generator is built and read inside this call, so a ScopedToday held by the caller decides
  // its dates; const is enough because FillBlock is const.
  const SyntheticRowGenerator generator(std::move(profiles), seed, style, row_count);
  return test_support::AllRows(generator);
}

// One column's values, by position.
std::vector<TableCellValue> Column(const std::vector<TableRow>& rows, std::size_t position) {
  std::vector<TableCellValue> values;
  for (const TableRow& row : rows) values.push_back(row.at(position));
  return values;
}

// EXPECT_NE records the failure but lets the test go on, so a non-integer cell yields 0 and is
// never dereferenced as null.
std::int64_t IntegerAt(const TableRow& row, std::size_t position) {
  const std::int64_t* value = row.at(position).IfInteger();
  EXPECT_NE(value, nullptr);
  return value != nullptr ? *value : 0;
}

// The result is a reference, so the fallback has to be static to outlive the call; its marker text
// keeps a failed comparison readable.
const std::string& TextAt(const TableRow& row, std::size_t position) {
  static const std::string kNone = "<not text>";
  const std::string* value = row.at(position).IfText();
  EXPECT_NE(value, nullptr);
  return value != nullptr ? *value : kNone;
}

// Weights pair with categories by position; for example, {1, 0, 3} over Basic, Trial and Pro gives
// shares of 1/4, 0 and 3/4. The lists may differ in length, as one odd-profile case does on
// purpose.
ColumnProfile Categorical(std::string name, std::vector<std::string> categories,
                          std::vector<std::int32_t> weights) {
  return Profile(std::move(name), ColumnDataKind::Categorical, [&](Members& m) {
    m.categories = ColumnProfile::MakeTextList(std::move(categories));
    m.category_weights = ColumnProfile::MakeWeightList(std::move(weights));
  });
}

// Covers zero, minus one and the int64 minimum, so the check holds even at the most negative
// count; the profile is otherwise valid, so the row-count error is the only one that can surface.
TEST(SyntheticRowGeneratorTest, RejectsRowCountsBelowOne) {
  const std::vector<ColumnProfile> profiles = {
      Profile("Amount", ColumnDataKind::Currency, [](Members& m) { m.decimal_max = 100; })};
  for (std::int64_t count :
       {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
    SCOPED_TRACE(count);
    // The generator is built as a temporary inside the lambda, so ThrowsMessage sees the exception
    // thrown by the constructor itself.
    EXPECT_THAT([&] { SyntheticRowGenerator(profiles, kSeed, NameStyle::Mock, count); },
                ThrowsMessage<ArgumentOutOfRangeError>(StrEq("Row count must be positive.")));
  }
}

// The row count is the int32 maximum, which would be far too much memory if rows were made up
// front; the test only asks for block 0.
TEST(SyntheticRowGeneratorTest, MakesRowsOnDemand) {
  // The largest count costs nothing until a block is asked for.
  const SyntheticRowGenerator huge({Profile("Name", ColumnDataKind::PersonName)}, kSeed,
                                   NameStyle::Mock, std::numeric_limits<std::int32_t>::max());
  EXPECT_THAT(huge.ColumnNames(), ElementsAre("Name"));
  std::vector<TableRow> first;
  huge.FillBlock(0, first);
  // Block 0 is a full block, BlockRowsFor(1) = 4096 rows; ASSERT stops here so that first[i] below
  // is never out of range.
  ASSERT_EQ(first.size(), static_cast<std::size_t>(huge.BlockRows()));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(TextAt(first[i], 0), "test " + std::to_string(i + 1));

  // Across a block boundary and to the end.
  const std::int64_t count = SyntheticRowGenerator::BlockRowsFor(1) + 2;
  const std::vector<TableRow> all =
      Generate({Profile("Name", ColumnDataKind::PersonName)}, static_cast<std::int32_t>(count));
  ASSERT_EQ(static_cast<std::int64_t>(all.size()), count);
  for (std::size_t i = 0; i < all.size(); ++i) {
    ASSERT_EQ(TextAt(all[i], 0), "test " + std::to_string(i + 1));
  }
}

// Positions follow the profiles, duplicates included, so the writer's "last
// position wins" makes the later profile's value the cell's.
TEST(SyntheticRowGeneratorTest, OneValuePerProfileByPosition) {
  // Text without samples gives its header plus the row id, so row 2 is "Tier2"; a true_ratio of 1
  // always gives TRUE; the second Tier is a mock name and carries the same id.
  const std::vector<TableRow> rows =
      Generate({Profile("Tier", ColumnDataKind::Text),
                Profile("Flag", ColumnDataKind::Boolean, [&](Members& m) { m.true_ratio = 1; }),
                Profile("Tier", ColumnDataKind::PersonName)},
               2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(TextAt(rows[1], 0), "Tier2");
  EXPECT_EQ(rows[1][1], TableCellValue::FromBoolean(true));
  EXPECT_EQ(TextAt(rows[1], 2), "test 2");

  // Plain profiles are enough here because ColumnNames comes from the profiles alone; one row is
  // the smallest count the constructor accepts.
  const SyntheticRowGenerator generator(
      {ColumnProfile("Tier"), ColumnProfile("Flag"), ColumnProfile("Tier")}, kSeed, NameStyle::Mock,
      1);
  EXPECT_THAT(generator.ColumnNames(), ElementsAre("Tier", "Flag", "Tier"));
}

// No profile has the Id role, so row ids are index + 1, and each mock kind wraps them differently:
// PersonName gives "test 1", FirstName "test1", LastName "user1" and Text "Notes1".
TEST(SyntheticRowGeneratorTest, RowIdsCountFromOneWithoutAnIdColumn) {
  const std::vector<TableRow> rows = Generate(
      {Profile("Name", ColumnDataKind::PersonName), Profile("First", ColumnDataKind::FirstName),
       Profile("Last", ColumnDataKind::LastName), Profile("Notes", ColumnDataKind::Text)},
      3);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    SCOPED_TRACE(id);
    EXPECT_EQ(TextAt(rows[i], 0), "test " + id);
    EXPECT_EQ(TextAt(rows[i], 1), "test" + id);
    EXPECT_EQ(TextAt(rows[i], 2), "user" + id);
    EXPECT_EQ(TextAt(rows[i], 3), "Notes" + id);
  }
}

// The cases fit first_id = the largest of next_sequential_value, integer_max + 1 and 1. For
// example, {5, 3} gives max(3, 6, 1) = 6, and {-4, -2} gives 1, so the ids never start below one.
TEST(SyntheticRowGeneratorTest, IdColumnContinuesAndLendsItsIds) {
  struct Case {
    std::int64_t integer_max;
    std::int64_t next_sequential_value;
    std::int64_t first_id;
  };
  const Case cases[] = {{5, 6, 6}, {5, 3, 6}, {0, 0, 1}, {-4, -2, 1}, {100, 101, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.integer_max << ", " << c.next_sequential_value);
    // The id column need not come first, and its kind does not matter.
    const std::vector<TableRow> rows = Generate(
        {Profile("Name", ColumnDataKind::PersonName), Profile(" customer_id ", ColumnDataKind::Text,
                                                              [&](Members& m) {
                                                                m.integer_max = c.integer_max;
                                                                m.next_sequential_value =
                                                                    c.next_sequential_value;
                                                              })},
        3);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::int64_t id = c.first_id + static_cast<std::int64_t>(i);
      // Integer cells even though the kind is Text: the id role decides the values, not the kind.
      EXPECT_EQ(rows[i][1], TableCellValue::FromInteger(id));
      // The name column comes before the id column and still carries the id, so the row id is
      // known before any column is filled.
      EXPECT_EQ(TextAt(rows[i], 0), "test " + std::to_string(id));
    }
  }
}

// The column that gives the rows their ids is the first whose role says so,
// whatever its header; an id-named column without the role keeps its kind.
TEST(SyntheticRowGeneratorTest, TheIdRoleNotTheHeaderGivesTheRowIds) {
  const std::vector<TableRow> rows =
      Generate({Profile("ticket_id", ColumnDataKind::SequentialInteger,
                        [](Members& m) {
                          // Role None overrides the id-like header, so this column is an ordinary
                          // sequence counting 500, 501 and so on.
                          m.role = ColumnRole::None;
                          m.next_sequential_value = 500;
                        }),
                Profile("Seq", ColumnDataKind::SequentialInteger,
                        [](Members& m) {
                          // With max 41 and next 42 the row ids start at 42, and the Name column
                          // that follows shows "test 42".
                          m.role = ColumnRole::Id;
                          m.integer_max = 41;
                          m.next_sequential_value = 42;
                        }),
                Profile("Name", ColumnDataKind::PersonName)},
               2);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    EXPECT_EQ(rows[i][0], TableCellValue::FromInteger(500 + index));
    EXPECT_EQ(rows[i][1], TableCellValue::FromInteger(42 + index));
    EXPECT_EQ(TextAt(rows[i], 2), "test " + std::to_string(42 + index));
  }
}

// Id, OrderId and Amount profiled from the sample ids 1, 2, 3 and 10, 11, 12:
// each id column continues its own ids, and the second one draws nothing, so
// the amounts are those of a run without it.
TEST(SyntheticRowGeneratorTest, LaterIdColumnsContinueTheirOwnIds) {
  const ColumnProfile id = Profile("Id", ColumnDataKind::SequentialInteger, [&](Members& m) {
    m.integer_min = 1;
    m.integer_max = 3;
    m.next_sequential_value = 4;
    m.display_format = NumberDisplayFormat::Integer;
  });
  const ColumnProfile order_id =
      Profile("OrderId", ColumnDataKind::SequentialInteger, [&](Members& m) {
        m.integer_min = 10;
        m.integer_max = 12;
        m.next_sequential_value = 13;
        m.display_format = NumberDisplayFormat::Integer;
      });
  const ColumnProfile amount = Profile("Amount", ColumnDataKind::Currency, [&](Members& m) {
    m.decimal_min = 9.5;
    m.decimal_max = 120.25;
    m.display_format = NumberDisplayFormat::Currency;
  });

  // The second run leaves out OrderId; comparing the two runs' Amount columns shows whether
  // OrderId took any draws from the value stream.
  const std::vector<TableRow> rows = Generate({id, order_id, amount}, 50);
  const std::vector<TableRow> without_order_id = Generate({id, amount}, 50);
  ASSERT_EQ(rows.size(), 50u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const auto index = static_cast<std::int64_t>(i);
    EXPECT_EQ(rows[i][0], TableCellValue::FromInteger(4 + index));
    EXPECT_EQ(rows[i][1], TableCellValue::FromInteger(13 + index));
    // Amount sits at position 2 here and at position 1 in the run without OrderId; equal values
    // mean the later id column drew nothing.
    EXPECT_EQ(rows[i][2], without_order_id[i][1]);
  }
}

TEST(SyntheticRowGeneratorTest, IntegersStayInTheirRange) {
  struct Case {
    std::int64_t min;
    std::int64_t max;
    std::int64_t lowest;
    std::int64_t highest;
  };
  // A single value v widens to v + 1 through v + 100, so {5, 5} gives 6 to 105 and {0, 0} gives 1
  // to 100. Reversed bounds are swapped, so {10, 1} gives 1 to 10.
  const Case cases[] = {
      {5, 5, 6, 105},  // one sample value: 1 to 100 above it
      {10, 1, 1, 10},  // reversed bounds
      {-3, 3, -3, 3},
      {0, 0, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    const std::vector<TableRow> rows = Generate({Profile("Count", ColumnDataKind::Integer,
                                                         [&](Members& m) {
                                                           m.integer_min = c.min;
                                                           m.integer_max = c.max;
                                                         })},
                                                3000);
    std::set<std::int64_t> seen;
    for (const TableRow& row : rows) seen.insert(IntegerAt(row, 0));
    EXPECT_EQ(*seen.begin(), c.lowest);
    EXPECT_EQ(*seen.rbegin(), c.highest);
    // The count of distinct values equals the span, so every integer in the range was produced,
    // not only the two ends.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.highest - c.lowest + 1));
  }
}

TEST(SyntheticRowGeneratorTest, DecimalsAndAmountsStayInRangeAndAreRounded) {
  struct Case {
    ColumnDataKind kind;
    double min;
    double max;
    double lowest;   // inclusive
    double highest;  // inclusive, after rounding
    double scale;    // 10^places
  };
  // Both single-value cases fit a widening by a quarter of the value's size each way: 10 gives 7.5
  // to 12.5 and -8 gives -10 to -6. Decimals are checked at four places and currency at two.
  const Case cases[] = {
      {ColumnDataKind::Decimal, 10, 10, 7.5, 12.5, 1e4},
      {ColumnDataKind::Currency, 0, 100, 0, 100, 1e2},
      {ColumnDataKind::Currency, 100, 0, 0, 100, 1e2},
      {ColumnDataKind::Decimal, -2.5, 1.25, -2.5, 1.25, 1e4},
      {ColumnDataKind::Currency, -8, -8, -10, -6, 1e2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    const std::vector<TableRow> rows = Generate({Profile("Value", c.kind,
                                                         [&](Members& m) {
                                                           m.decimal_min = c.min;
                                                           m.decimal_max = c.max;
                                                         })},
                                                2000);
    for (const TableRow& row : rows) {
      const double* value = row[0].IfDouble();
      ASSERT_NE(value, nullptr);
      ASSERT_GE(*value, c.lowest);
      ASSERT_LE(*value, c.highest);
      // Scaling by 10^places must land within 1e-6 of a whole number; the tolerance absorbs binary
      // representation error, so 0.8246 * 1e4 still counts as rounded.
      const double scaled = *value * c.scale;
      ASSERT_NEAR(scaled, std::round(scaled), 1e-6) << *value;
    }
  }
}

TEST(SyntheticRowGeneratorTest, BooleansFollowTheTrueRatio) {
  struct Case {
    double true_ratio;
    double low;
    double high;
  };
  // Ratios 0 and 1 must hold exactly; 0.3 and 0.5 only within ±0.03 over 4000 rows, which the
  // fixed seed makes repeatable.
  const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {0.3, 0.27, 0.33}, {0.5, 0.47, 0.53}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.true_ratio);
    const std::vector<TableRow> rows =
        Generate({Profile("Active", ColumnDataKind::Boolean,
                          [&](Members& m) { m.true_ratio = c.true_ratio; })},
                 4000);
    int trues = 0;
    for (const TableRow& row : rows) {
      const bool* value = row[0].IfBoolean();
      ASSERT_NE(value, nullptr);
      trues += *value ? 1 : 0;
    }
    const double share = trues / 4000.0;
    EXPECT_GE(share, c.low);
    EXPECT_LE(share, c.high);
  }
}

// The first and last of 6000 dates drawn for a date column bounded by
// `min` and `max`, each checked to be a date at midnight.
std::pair<DateTime, DateTime> DrawnDateBounds(DateTime min, DateTime max) {
  const std::vector<TableRow> rows = Generate({Profile("When", ColumnDataKind::DateTime,
                                                       [&](Members& m) {
                                                         m.date_min = min;
                                                         m.date_max = max;
                                                       })},
                                              6000);
  std::set<std::int64_t> seen;
  for (const TableRow& row : rows) {
    const DateTime* value = row[0].IfDate();
    EXPECT_NE(value, nullptr);
    // A missing date has already failed the test; skipping it keeps the null pointer from being
    // dereferenced.
    if (value == nullptr) continue;
    EXPECT_EQ(value->TicksOfDay(), 0);
    seen.insert(value->Ticks());
  }
  // With no dates at all this returns default DateTimes, so the caller's comparison fails instead
  // of reading an empty set.
  if (seen.empty()) return {};
  return {DateTime(*seen.begin()), DateTime(*seen.rbegin())};
}

TEST(SyntheticRowGeneratorTest, DatesFallInTheirRangeAtMidnight) {
  const DateTime today = DateTime::FromParts(2024, 6, 15);
  const DateTime day = DateTime::FromParts(2023, 3, 1);
  struct Case {
    const char* name;
    DateTime min;
    DateTime max;
    DateTime first;  // the earliest date, always produced
    DateTime last;   // the latest date, always produced
  };
  // The window is 360 days, from the start through start + 179, with the day of the upper bound
  // left out: a max of day+3 gives day+2 as the last date. An unset start counts back 180 days
  // from today, and an unset end counts forward 180 days.
  const Case cases[] = {
      {"unset", DateTime(), DateTime(), today.AddDays(-180), today.AddDays(179)},
      {"one day", day, day, day.AddDays(-180), day.AddDays(179)},
      {"time of day dropped", day.AddTicks(DateTime::kTicksPerDay / 2), day.AddDays(3).AddTicks(5),
       day, day.AddDays(2)},
      {"reversed", day.AddDays(3), day, day, day.AddDays(2)},
      {"only the start set", today.AddDays(-10), DateTime(), today.AddDays(-10),
       today.AddDays(179)},
  };
  // Today is set nine hours past midnight, which checks that the clock's time of day never reaches
  // the dates; 6000 draws over at most 360 days make both ends appear.
  const Clock::ScopedToday fixed_today(today.AddTicks(DateTime::kTicksPerSecond * 3600 * 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [first, last] = DrawnDateBounds(c.min, c.max);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

// Whatever the bounds and whatever today is, every date lies on a day a
// spreadsheet shows as a date (1900-01-01 to 9999-12-31), so none is written
// as a negative or refused serial.
TEST(SyntheticRowGeneratorTest, DatesStayOnDaysASpreadsheetShows) {
  const auto day = [](int year, int month, int day_of_month) {
    return DateTime::FromParts(year, month, day_of_month);
  };
  struct Case {
    const char* name;
    DateTime today;
    DateTime min;
    DateTime max;
    DateTime first;
    DateTime last;
  };
  // Windows that would leave 1900-01-01..9999-12-31 are moved inside that range, not shortened. A
  // window starting on 1900-01-01 ends 179 days later on 1900-06-29, and one ending on 9999-12-30
  // starts 179 days earlier on 9999-07-04.
  const Case cases[] = {
      {"one day in year 1", day(2024, 6, 15), day(1, 1, 2), day(1, 1, 2), day(1900, 1, 1),
       day(1900, 6, 29)},
      {"one day at the end", day(2024, 6, 15), day(9999, 12, 31), day(9999, 12, 31),
       day(9999, 7, 4), day(9999, 12, 30)},
      {"today on the first day", day(1900, 1, 1), DateTime(), DateTime(), day(1900, 1, 1),
       day(1900, 6, 29)},
      {"today on the last day", day(9999, 12, 31), DateTime(), DateTime(), day(9999, 7, 4),
       day(9999, 12, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is set per case, inside the loop, so each generator reads its own today when it is
    // built.
    const Clock::ScopedToday fixed_today(c.today);
    const auto [first, last] = DrawnDateBounds(c.min, c.max);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST(SyntheticRowGeneratorTest, CategoriesArePickedByWeight) {
  const std::vector<TableRow> rows =
      Generate({Categorical("Plan", {"Basic", "Trial", "Pro"}, {1, 0, 3}),
                Categorical("Color", {"Red", "Green", "Blue"}, {0, 0, 0})},
               8000);
  std::map<std::string, int> plans;
  std::map<std::string, int> colors;
  for (const TableRow& row : rows) {
    ++plans[TextAt(row, 0)];
    ++colors[TextAt(row, 1)];
  }
  // Weights {1, 0, 3} total 4, so Trial can never be picked, Basic takes about 2000 of the 8000
  // rows and Pro about 6000.
  EXPECT_EQ(plans.count("Trial"), 0u);  // weight 0 under a positive total
  EXPECT_NEAR(plans["Basic"] / 8000.0, 0.25, 0.02);
  EXPECT_NEAR(plans["Pro"] / 8000.0, 0.75, 0.02);
  ASSERT_EQ(colors.size(), 3u);  // all weights 0: uniform
  for (const auto& [color, count] : colors) EXPECT_NEAR(count / 8000.0, 1.0 / 3, 0.02) << color;
}

TEST(SyntheticRowGeneratorTest, LoneAndMissingCategoriesBecomeFreeText) {
  struct Case {
    ColumnProfile profile;
    const char* row_two;
  };
  // Row two has row id 2, so varied values end in "2". A lone category stays as it is only under
  // the Status role, and the role is what counts, not the header. Without categories, samples or a
  // known kind, the header itself becomes the value.
  const Case cases[] = {
      {Categorical("Status", {"Active"}, {1}), "Active"},  // a status column keeps it
      {Categorical("Tier", {"Gold"}, {4}), "Gold2"},
      // The role decides, not the header: a renamed status column keeps it.
      {Categorical("Tier", {"Gold"}, {4}).With([](Members& m) { m.role = ColumnRole::Status; }),
       "Gold"},
      {Categorical("Status", {"Active"}, {1}).With([](Members& m) { m.role = ColumnRole::None; }),
       "Active2"},
      {Profile("Tier", ColumnDataKind::Categorical,
               [&](Members& m) { m.text_samples = ColumnProfile::MakeTextList({"Widget"}); }),
       "Widget2"},
      {Profile("Tier", ColumnDataKind::Categorical), "Tier2"},
      // A text column without samples imitates its categories.
      {Profile("Notes", ColumnDataKind::Text,
               [&](Members& m) { m.categories = ColumnProfile::MakeTextList({"Alpha"}); }),
       "Alpha2"},
      // A kind outside the enumeration takes the text rule.
      {Profile("Odd", static_cast<ColumnDataKind>(99)), "Odd2"},
  };
  for (const Case& c : cases) {
    // The trace names the column, because several cases share a header.
    SCOPED_TRACE(c.profile.ColumnName());
    const std::vector<TableRow> rows = Generate({c.profile}, 2);
    EXPECT_EQ(TextAt(rows[1], 0), c.row_two);
  }
}

TEST(SyntheticRowGeneratorTest, RealisticNamesDrawInColumnOrder) {
  const std::vector<TableRow> rows = Generate(
      {Profile("Name", ColumnDataKind::PersonName), Profile("First", ColumnDataKind::FirstName),
       Profile("Last", ColumnDataKind::LastName)},
      20, kSeed, NameStyle::Realistic);
  // The twin copies the run seed, block 0 and the Values stream. All 20 rows sit in block 0, so
  // matching it draw for draw shows each row draws full name, first name and last name in column
  // order, with nothing in between.
  RandomGenerator twin = RandomGenerator::ForBlock(RandomGenerator::RunSeed(kSeed), 0,
                                                   RandomGenerator::Stream::Values);
  for (const TableRow& row : rows) {
    EXPECT_EQ(TextAt(row, 0), PersonNameGenerator::GenerateRealisticName(twin));
    EXPECT_EQ(TextAt(row, 1), PersonNameGenerator::PickFirstName(twin));
    EXPECT_EQ(TextAt(row, 2), PersonNameGenerator::PickLastName(twin));
  }
}

// Profiles that no sample table gives but a damaged or hand-made one might:
// each still yields a cell of its kind's type in every row, with no overflow
// and no read past a list (the sanitizer build checks both).
TEST(SyntheticRowGeneratorTest, OddProfilesStillGiveCellsOfTheirKind) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
  constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
  const DateTime last_day = DateTime::FromParts(9999, 12, 31);
  // The returned lambda owns its moved-in copy of the texts, so it stays valid after this helper
  // returns.
  const auto samples = [](std::vector<std::string> texts) {
    return [texts = std::move(texts)](Members& m) {
      m.text_samples = ColumnProfile::MakeTextList(texts);
    };
  };
  struct Case {
    const char* name;
    ColumnProfile profile;
    TableCellKind cell_kind;
  };
  const Case cases[] = {
      {"NaN bound",
       Profile("Ratio", ColumnDataKind::Decimal,
               [&](Members& m) {
                 m.decimal_min = kNaN;
                 m.decimal_max = 3;
               }),
       TableCellKind::Number},
      {"infinite bounds",
       Profile("Amount", ColumnDataKind::Currency,
               [&](Members& m) {
                 m.decimal_min = -kInfinity;
                 m.decimal_max = kInfinity;
               }),
       TableCellKind::Number},
      {"whole 64-bit range",
       Profile("Count", ColumnDataKind::Integer,
               [&](Members& m) {
                 m.integer_min = kMin64;
                 m.integer_max = kMax64;
               }),
       TableCellKind::Number},
      {"one value at the top",
       Profile("Count", ColumnDataKind::Integer,
               [&](Members& m) {
                 m.integer_min = kMax64;
                 m.integer_max = kMax64;
               }),
       TableCellKind::Number},
      {"sequence at the top",
       Profile("Line", ColumnDataKind::SequentialInteger,
               [&](Members& m) { m.next_sequential_value = kMax64; }),
       TableCellKind::Number},
      {"ids at the top",
       Profile("Id", ColumnDataKind::SequentialInteger,
               [&](Members& m) { m.next_sequential_value = kMax64; }),
       TableCellKind::Number},
      {"weights beyond 32 bits", Categorical("Plan", {"a", "b"}, {kMax32, kMax32}),
       TableCellKind::Text},
      {"fewer weights than categories", Categorical("Plan", {"a", "b", "c"}, {0, 1}),
       TableCellKind::Text},
      {"last calendar days",
       Profile("When", ColumnDataKind::DateTime,
               [&](Members& m) {
                 m.date_min = last_day.AddDays(-1);
                 m.date_max = last_day.AddTicks(DateTime::kTicksPerDay - 1);
               }),
       TableCellKind::Date},
      {"no e-mail samples", Profile("Email", ColumnDataKind::Email), TableCellKind::Text},
      {"no state samples", Profile("State", ColumnDataKind::UsState), TableCellKind::Text},
      {"no phone samples", Profile("Phone", ColumnDataKind::Phone), TableCellKind::Text},
      {"empty phone sample", Profile("Phone", ColumnDataKind::Phone, samples({""})),
       TableCellKind::Text},
      {"no address samples", Profile("Address", ColumnDataKind::Address), TableCellKind::Text},
      {"no text samples or name", Profile("", ColumnDataKind::Text), TableCellKind::Text},
      {"supplementary characters",
       Profile("Notes", ColumnDataKind::Text,
               samples({"\U0001F600", "a\U0001F600 b", "\U0001D7CF\U0001D7D0", "\U0001F600,"})),
       TableCellKind::Text},
      {"supplementary phone digits",
       Profile("Phone", ColumnDataKind::Phone, samples({"\U0001D7CF\U0001D7D0\u0663"})),
       TableCellKind::Text},
      {"supplementary e-mail", Profile("Email", ColumnDataKind::Email, samples({"\U0001F600@"})),
       TableCellKind::Text},
      {"supplementary address",
       Profile("Address", ColumnDataKind::Address, samples({"\U0001F600,x"})), TableCellKind::Text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TableRow> rows = Generate({c.profile}, 50);
    ASSERT_EQ(rows.size(), 50u);
    // Every row is checked, since overflow at the top of a range or sequence would only show in
    // later rows.
    for (const TableRow& row : rows) ASSERT_EQ(row.at(0).Kind(), c.cell_kind);
  }
}

// Eighteen columns, so BlockRowsFor gives 40960 / 18 = 2275 rows per block. Later tests index by
// position: 0 OrderId holds the row ids from 10, 2 Line counts from 3, 5 Amount, 7 Seen has an
// unset range measured from today, 8 Key, 9 Email and 15 Phone.
std::vector<ColumnProfile> EveryKind() {
  const DateTime day = DateTime::FromParts(2024, 1, 10);
  return {
      Profile("OrderId", ColumnDataKind::SequentialInteger,
              [&](Members& m) {
                // With integer_max 9 and next 10, the row ids start at 10.
                m.integer_max = 9;
                m.next_sequential_value = 10;
              }),
      Profile("Active", ColumnDataKind::Boolean, [&](Members& m) { m.true_ratio = 0.5; }),
      Profile("Line", ColumnDataKind::SequentialInteger,
              [&](Members& m) { m.next_sequential_value = 3; }),
      Profile("Count", ColumnDataKind::Integer,
              [&](Members& m) {
                m.integer_min = 1;
                m.integer_max = 50;
              }),
      Profile("Ratio", ColumnDataKind::Decimal,
              [&](Members& m) {
                m.decimal_min = 0.1;
                m.decimal_max = 0.9;
              }),
      Profile("Amount", ColumnDataKind::Currency,
              [&](Members& m) {
                m.decimal_min = 5;
                m.decimal_max = 500;
              }),
      Profile("Signup", ColumnDataKind::DateTime,
              [&](Members& m) {
                m.date_min = day;
                m.date_max = day.AddDays(90);
              }),
      Profile("Seen", ColumnDataKind::DateTime),
      Profile("Key", ColumnDataKind::Guid),
      Profile("Email", ColumnDataKind::Email,
              [&](Members& m) {
                m.text_samples = ColumnProfile::MakeTextList({"ann.lee@corp.example"});
              }),
      Categorical("Status", {"Open", "Closed"}, {2, 1}),
      Profile("Name", ColumnDataKind::PersonName),
      Profile("First", ColumnDataKind::FirstName),
      Profile("Last", ColumnDataKind::LastName),
      Profile("State", ColumnDataKind::UsState,
              [&](Members& m) {
                m.text_samples = ColumnProfile::MakeTextList({"CA", "ny"});
              }),
      Profile(
          "Phone", ColumnDataKind::Phone,
          [&](Members& m) { m.text_samples = ColumnProfile::MakeTextList({"(555) 123-4567"}); }),
      Profile("Address", ColumnDataKind::Address),
      Profile("Code", ColumnDataKind::Text,
              [&](Members& m) {
                m.text_samples = ColumnProfile::MakeTextList({"AB12", "4711", "hi there"});
              }),
  };
}

// A date as yyyy-mm-dd.
std::string DayText(DateTime date) {
  // setw affects only the next field, so it is repeated for each part; setfill persists and pads
  // all three parts with zeros.
  std::ostringstream text;
  text << std::setfill('0') << std::setw(4) << date.Year() << '-' << std::setw(2) << date.Month()
       << '-' << std::setw(2) << date.Day();
  return text.str();
}

// The first rows of a seeded run, pinned, so that a change to the random
// streams or to the order of draws cannot pass unnoticed.
TEST(SyntheticRowGeneratorTest, SeededRunGivesPinnedRows) {
  // Today is pinned, so the Seen column, whose range is measured from today, is pinned along with
  // the rest.
  const Clock::ScopedToday fixed_today(DateTime::FromParts(2024, 6, 15));
  const std::vector<TableRow> rows = Generate(EveryKind(), 4, kSeed, NameStyle::Realistic);
  std::vector<std::string> lines;
  for (const TableRow& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      // A cell with no text form shows as "<empty>", so a column that goes blank changes the
      // pinned line instead of dropping out.
      std::string text = row[c].AsString().value_or("<empty>");
      // Dates by their day alone: the text form of a local date carries the
      // machine's UTC offset.
      if (const DateTime* date = row[c].IfDate()) text = DayText(*date);
      line += (c == 0 ? "" : " | ") + text;
    }
    lines.push_back(line);
  }
  EXPECT_THAT(
      lines, ElementsAre(
                 "10 | TRUE | 3 | 21 | 0.8246 | 363.84 | 2024-03-10 | 2024-11-03 | "
                 "bff209d7-f9bd-451c-8a1b-1f483ceca032 | ann.lee49632@corp.example | Open | "
                 "Emma Harris | Drew | Smith | WI | (223) 622-8040 | 3979 Main Ct | 7110",
                 "11 | FALSE | 4 | 14 | 0.1899 | 468.98 | 2024-02-16 | 2024-05-04 | "
                 "d91747bc-ce64-478e-950a-639d067b5028 | ann.lee12653@corp.example | Open | "
                 "Olivia Miller | Alex | Miller | NY | (531) 379-3816 | 8269 Walnut Ave | 3711",
                 "12 | FALSE | 5 | 42 | 0.3241 | 203.3 | 2024-03-22 | 2024-01-29 | "
                 "1e47e53c-afeb-48bf-8ca7-36a2d13cc8de | ann.lee14146@corp.example | Open | "
                 "Isabella Garcia | Amelia | Clark | CA | (829) 529-1491 | 8357 Elm Blvd | 6712",
                 "13 | FALSE | 6 | 43 | 0.2184 | 133.57 | 2024-02-10 | 2024-08-16 | "
                 "6845f6a0-6338-472b-aec3-70f1016e3baa | ann.lee28788@corp.example | Closed | "
                 "Avery Wilson | Isabella | Jackson | ME | (196) 544-5128 | 9360 Park Way | 4413"));
}

// Only the dates measured from today lie outside the seed; GUIDs and e-mail
// numbers repeat with it.
TEST(SyntheticRowGeneratorTest, SeedRepeatsEverythingButTodaysDates) {
  // Position 7 is Seen, the only EveryKind column whose range depends on today.
  const std::size_t kSeen = 7;
  for (NameStyle style : {NameStyle::Mock, NameStyle::Realistic}) {
    SCOPED_TRACE(static_cast<int>(style));
    // The first run uses the machine's real date; the second uses a far-off one, so only Seen may
    // differ between them.
    const std::vector<TableRow> first = Generate(EveryKind(), 200, kSeed, style);
    std::vector<TableRow> second;
    {
      const Clock::ScopedToday another_day(DateTime::FromParts(2030, 2, 2));
      second = Generate(EveryKind(), 200, kSeed, style);
    }
    ASSERT_EQ(first.size(), 200u);
    for (std::size_t i = 0; i < first.size(); ++i) {
      for (std::size_t c = 0; c < first[i].size(); ++c) {
        if (c == kSeen) continue;
        EXPECT_EQ(first[i][c], second[i][c]) << "row " << i << ", column " << c;
      }
    }
    // The Seen column must actually change, which shows it follows today and not the seed.
    EXPECT_NE(Column(first, kSeen), Column(second, kSeen));
  }
}

// Another seed, or none, changes every drawn column, GUIDs and e-mail
// numbers included.
TEST(SyntheticRowGeneratorTest, OtherSeedsAndUnseededRunsDiffer) {
  const std::vector<TableRow> seeded = Generate(EveryKind(), 50, kSeed);
  const std::vector<TableRow> other_seed = Generate(EveryKind(), 50, kSeed + 1);
  const std::vector<TableRow> unseeded = Generate(EveryKind(), 50, std::nullopt);
  const std::vector<TableRow> unseeded_again = Generate(EveryKind(), 50, std::nullopt);
  // Positions 5, 8, 9 and 15 are Amount, Key, Email and Phone; two unseeded runs must differ from
  // each other as well, so an absent seed is not a fixed one.
  for (std::size_t c : {std::size_t{5}, std::size_t{8}, std::size_t{9}, std::size_t{15}}) {
    SCOPED_TRACE(c);
    EXPECT_NE(Column(seeded, c), Column(other_seed, c));
    EXPECT_NE(Column(unseeded, c), Column(unseeded_again, c));
  }
}

// Blocks depend only on their index: filled in reverse, from several threads
// at once, or read in order, they hold the same rows, and they continue the
// row ids across their boundaries.
// Wide tables get fewer rows per block, so a block's values stay bounded.
TEST(SyntheticRowGeneratorTest, BlockRowsShrinkWithTheColumnCount) {
  struct Case {
    std::size_t columns;
    std::int32_t rows;
  };
  // Each case is 40960 divided by the column count, rounded down and held between 1 and 4096. Ten
  // columns give exactly 4096, 11 give 3723, 16384 give 2 (2.5 rounded down) and 50000 give 1 (0
  // raised to 1). Zero columns also give 4096, with no division by zero.
  const Case cases[] = {{0, 4096}, {1, 4096}, {10, 4096}, {11, 3723}, {16384, 2}, {50000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    EXPECT_EQ(SyntheticRowGenerator::BlockRowsFor(c.columns), c.rows);
  }
}

TEST(SyntheticRowGeneratorTest, BlocksAreTheSameInAnyOrderOnAnyThread) {
  const std::int32_t block_rows = SyntheticRowGenerator::BlockRowsFor(EveryKind().size());
  // 3 * 2275 + 5 = 6830 rows: three full blocks and a fourth of five rows, so the short last block
  // is covered too.
  const std::int64_t row_count = 3 * block_rows + 5;
  const SyntheticRowGenerator generator(EveryKind(), kSeed, NameStyle::Realistic, row_count);
  EXPECT_EQ(generator.RowCount(), row_count);
  EXPECT_EQ(generator.BlockRows(), block_rows);
  const std::size_t block_count = 4;

  std::vector<std::vector<TableRow>> reversed(block_count);
  // Blocks are filled from the last down to the first, so no block can depend on an earlier one
  // having been made.
  for (std::size_t b = block_count; b-- > 0;) {
    generator.FillBlock(static_cast<std::int64_t>(b), reversed[b]);
  }
  std::vector<std::vector<TableRow>> threaded(block_count);
  {
    std::vector<std::thread> threads;
    for (std::size_t b = 0; b < block_count; ++b) {
      threads.emplace_back(
          [&, b] { generator.FillBlock(static_cast<std::int64_t>(b), threaded[b]); });
    }
    for (std::thread& thread : threads) thread.join();
  }
  // A reused buffer that held a longer block is cut to the short one.
  std::vector<TableRow> reused = reversed[0];
  generator.FillBlock(3, reused);
  EXPECT_EQ(reused.size(), 5u);
  EXPECT_EQ(reused, reversed[3]);

  const std::vector<TableRow> in_order = test_support::AllRows(generator);
  std::size_t next = 0;
  for (std::size_t b = 0; b < block_count; ++b) {
    SCOPED_TRACE(b);
    ASSERT_EQ(threaded[b], reversed[b]);
    for (std::size_t i = 0; i < reversed[b].size(); ++i) {
      const TableRow& row = reversed[b][i];
      ASSERT_EQ(row, in_order.at(next++));
      const auto index = static_cast<std::int64_t>(b * static_cast<std::size_t>(block_rows) + i);
      // The ids and the sequence continue across block boundaries, because they come from the
      // global row index b * 2275 + i.
      ASSERT_EQ(IntegerAt(row, 0), 10 + index);  // the id column
      ASSERT_EQ(IntegerAt(row, 2), 3 + index);   // a sequence
    }
  }
  EXPECT_EQ(next, in_order.size());
  // Neighbouring blocks draw from different streams.
  EXPECT_NE(Column(reversed[0], 5), Column(reversed[1], 5));

  // Index 4 is one past the last of the four blocks, and -1 is below the first; both are rejected.
  for (std::int64_t outside : {std::int64_t{-1}, std::int64_t{4}}) {
    std::vector<TableRow> rows;
    EXPECT_THAT([&] { generator.FillBlock(outside, rows); },
                ThrowsMessage<ArgumentOutOfRangeError>(StrEq("Block index is out of range.")));
  }
}

// Guids and e-mail addresses draw from streams of their own, and
// sequential and id columns and mock names draw nothing, so adding them
// leaves the drawn columns as they were.
TEST(SyntheticRowGeneratorTest, ColumnsThatDrawNothingLeaveOthersUnchanged) {
  const ColumnProfile amount = Profile("Amount", ColumnDataKind::Currency, [&](Members& m) {
    m.decimal_min = 1;
    m.decimal_max = 1000;
  });
  const ColumnProfile state = Profile("State", ColumnDataKind::UsState);
  const std::vector<TableRow> plain = Generate({amount, state}, 100);
  const std::vector<TableRow> busy = Generate(
      {Profile("Id", ColumnDataKind::SequentialInteger), Profile("Key", ColumnDataKind::Guid),
       amount, Profile("Email", ColumnDataKind::Email), Profile("Name", ColumnDataKind::PersonName),
       Profile("Line", ColumnDataKind::SequentialInteger),
       Profile("Paid", ColumnDataKind::SequentialInteger), state},
      100);
  EXPECT_EQ(Column(busy, 2), Column(plain, 0));
  EXPECT_EQ(Column(busy, 7), Column(plain, 1));
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

// A sample holding a page of text must not make every generated value that
// long: a million rows would make a file of terabytes.
TEST(SyntheticRowGeneratorTest, LongSamplesGiveValuesOfBoundedLength) {
  // A one-MiB sample is far past every cap checked below, so any value copied whole from it fails
  // at once.
  const std::string page(1 << 20, 'w');
  const auto with_samples = [](ColumnDataKind kind, std::vector<std::string> samples) {
    return Profile("Notes", kind, [&](Members& m) {
      m.text_samples = ColumnProfile::MakeTextList(std::move(samples));
    });
  };
  struct Case {
    const char* what;
    ColumnProfile profile;
    std::size_t max_bytes;
  };
  // Caps differ by kind: 300 bytes for text shapes and a lone category, 400 for e-mail, 50 for
  // phone and 200 for address. The text cases cover a plain word, digits, a code, a phrase and
  // punctuation.
  const Case cases[] = {
      {"word", with_samples(ColumnDataKind::Text, {page}), 300},
      {"digits", with_samples(ColumnDataKind::Text, {std::string(1 << 20, '7')}), 300},
      {"code", with_samples(ColumnDataKind::Text, {"A1" + page}), 300},
      {"phrase", with_samples(ColumnDataKind::Text, {page + " " + page}), 300},
      {"other", with_samples(ColumnDataKind::Text, {page + "!"}), 300},
      {"lone category", Categorical("Notes", {page}, {1}), 300},
      {"e-mail", with_samples(ColumnDataKind::Email, {page + "@" + page + ".com"}), 400},
      {"phone", with_samples(ColumnDataKind::Phone, {std::string(1 << 20, '5')}), 50},
      {"address", with_samples(ColumnDataKind::Address, {"1 Main St," + page}), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const TableRow& row : Generate({c.profile}, 20)) {
      ASSERT_LE(TextAt(row, 0).size(), c.max_bytes);
    }
  }
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

// Four possible rows, three of them the sample's: every generated row must
// be the fourth, in every block, however the blocks are made.
TEST(SyntheticRowGeneratorTest, RowsFollowRelationsAndNeverRepeatASampleRow) {
  // Size, Color and Count allow many rows, but the group and arithmetic relations tie Count to
  // Size and Double to Count, so only four rows are possible.
  const std::vector<ColumnProfile> profiles = {
      Categorical("Size", {"S", "M"}, {1, 1}), Categorical("Color", {"red", "blue"}, {1, 1}),
      Profile("Count", ColumnDataKind::Integer,
              [](Members& m) {
                m.integer_min = 1;
                m.integer_max = 9;
              }),
      Profile("Double", ColumnDataKind::Integer, [](Members& m) { m.integer_max = 1; })};
  const auto text = [](const char* value) { return TableCellValue::FromText(value); };
  TableRelations relations;
  // The sample rows below have Double as twice Count, which fits Double = Count + Count.
  relations.arithmetic.push_back(
      {"Double", "Count", "Count", ArithmeticRelation::Operation::Sum, 0});
  // The pairs tie Size to Count: S goes with 2 and M with 3.
  relations.groups.push_back(
      {{"Size", "Count"},
       {{text("S"), TableCellValue::FromInteger(2)}, {text("M"), TableCellValue::FromInteger(3)}},
       {1, 1}});
  // Three of the four possible rows are sample rows, which leaves only (M, blue, 3, 6) for every
  // generated row.
  for (const auto& [size, color] : {std::pair{"S", "red"}, {"S", "blue"}, {"M", "red"}}) {
    const std::int64_t count = std::string(size) == "S" ? 2 : 3;
    relations.sample_rows.push_back(
        RowFingerprint({text(size), text(color), TableCellValue::FromInteger(count),
                        TableCellValue::FromInteger(2 * count)}));
  }
  // BlockRowsFor(4) is 40960 / 4 = 10240, held down to 4096, so this makes 12295 rows in four
  // blocks, the last holding 7.
  const std::int64_t row_count = 3 * SyntheticRowGenerator::BlockRowsFor(4) + 7;
  const SyntheticRowGenerator generator(profiles, kSeed, NameStyle::Mock, row_count, relations);
  std::vector<std::vector<TableRow>> blocks(4);
  std::vector<std::thread> threads;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // The blocks are filled concurrently, and each one draws its relation choices and redraws from
    // its own stream, so the result must still match the in-order read.
    threads.emplace_back([&, b] { generator.FillBlock(static_cast<std::int64_t>(b), blocks[b]); });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<TableRow> in_order = test_support::AllRows(generator);
  std::size_t next = 0;
  for (const std::vector<TableRow>& block : blocks) {
    for (const TableRow& row : block) {
      ASSERT_LT(next, in_order.size());
      ASSERT_EQ(row, in_order[next++]);
      // Every row is checked, in every block, against the one row that the relations allow and the
      // sample rows do not contain.
      ASSERT_EQ(row, (TableRow{text("M"), text("blue"), TableCellValue::FromInteger(3),
                               TableCellValue::FromInteger(6)}));
    }
  }
  EXPECT_EQ(next, in_order.size());
}

}  // namespace
}  // namespace tabloom
