/*
 * Tests OutputLookBuilder::Build on one sample table that has a column for each format case.
 * Columns() pairs each profile and sample look with the formats expected when formats are kept.
 * Table() and Profiles() split that list into the headers, looks and profiles that Build takes.
 * The two tests compare Build's columns with the computed widths and with those expected formats.
 */
#include "app/output_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/column_width_rule.h"

namespace tabloom::OutputLookBuilder {
namespace {

using K = ColumnDataKind;
using F = NumberDisplayFormat;

// A profile that sets only the kind and the display format, through With on its members.
ColumnProfile Profile(const std::string& name, K kind, F format) {
  return ColumnProfile(name).With([&](ColumnProfile::Members& m) {
    m.kind = kind;
    m.display_format = format;
  });
}

// A custom format carries id 0 and its code text; a built-in one carries its id and no text.
NumberFormatCode Custom(const std::string& code) { return NumberFormatCode{0, code}; }
NumberFormatCode BuiltIn(std::int32_t id) { return NumberFormatCode{id, ""}; }

// A sample look that sets only the number format and the width, the two members Build reads here.
SampleColumnLook Look(NumberFormatCode format, std::optional<double> width) {
  SampleColumnLook look;
  look.number_format = std::move(format);
  look.width = width;
  return look;
}

// One column of each case, side by side in one sample table.
struct Column {
  // It describes the case; SCOPED_TRACE prints it when a check fails.
  const char* name;
  ColumnProfile profile;
  SampleColumnLook sample;
  struct {
    NumberFormatCode number;
    NumberFormatCode date;
  } kept;  ///< The formats of number and date cells with --keep-formats.
};

const std::vector<Column>& Columns() {
  // It is static, so the tests, Table and Profiles all see one vector in one order, and entry i is
  // column i of Build's output.
  static const std::vector<Column> columns = {
      {"money keeps a euro format",
       Profile("Amount", K::Currency, F::Currency),
       Look(Custom("#,##0.00\\ [$\u20AC-407]"), 14.74),
       {Custom("#,##0.00\\ [$\u20AC-407]"), {}}},
      {"dates keep a day-first format",
       Profile("SignupDate", K::DateTime, F::Date),
       Look(Custom("dd\\.mm\\.yyyy"), std::nullopt),
       {{}, Custom("dd\\.mm\\.yyyy")}},
      {"decimals keep a percentage",
       Profile("Share", K::Decimal, F::General),
       Look(Custom("0.0%"), std::nullopt),
       {Custom("0.0%"), {}}},
      {"whole numbers keep a built-in format",
       Profile("Visitors", K::Integer, F::Integer),
       Look(BuiltIn(3), 17.5),
       {BuiltIn(3), {}}},
      {"General samples keep the fixed formats",
       Profile("CustomerId", K::SequentialInteger, F::Integer),
       Look({}, std::nullopt),
       {ExcelWorkbookWriter::IntegerNumberFormat(), {}}},
      {"a date format on a number column is not kept",
       Profile("Qty", K::Integer, F::Integer),
       Look(BuiltIn(14), std::nullopt),
       {ExcelWorkbookWriter::IntegerNumberFormat(), {}}},
      {"a number format on a date column is not kept",
       Profile("Joined", K::DateTime, F::Date),
       Look(Custom("0.00"), std::nullopt),
       {{}, ExcelWorkbookWriter::DateNumberFormat()}},
      {"times of day keep their format",
       Profile("StartTime", K::Decimal, F::General),
       Look(Custom("h:mm"), std::nullopt),
       {Custom("h:mm"), {}}},
      {"durations keep their format",
       Profile("Hours", K::Decimal, F::General),
       Look(BuiltIn(46), std::nullopt),
       {BuiltIn(46), {}}},
      {"a time on a money column is not kept",
       Profile("Price", K::Currency, F::Currency),
       Look(Custom("h:mm"), std::nullopt),
       {ExcelWorkbookWriter::CurrencyNumberFormat(), {}}},
      {"a time alone on a date column is not kept",
       Profile("Seen", K::DateTime, F::Date),
       Look(Custom("h:mm"), std::nullopt),
       {{}, ExcelWorkbookWriter::DateNumberFormat()}},
      {"text columns take no format",
       Profile("Name", K::PersonName, F::General),
       Look(Custom("@"), 20.0),
       {{}, {}}},
  };
  return columns;
}

// A table with only a sheet name, headers and column looks, which is all that Build takes from it.
ExcelTableData Table() {
  ExcelTableData table;
  table.sheet_name = "S";
  // Headers and looks are appended in step, so column_looks is as long as headers; Build uses the
  // looks only then.
  for (const Column& column : Columns()) {
    table.headers.push_back(column.profile.ColumnName());
    table.column_looks.push_back(column.sample);
  }
  return table;
}

// Profiles in the same order as Table's headers, since Build requires the two to be equally long.
std::vector<ColumnProfile> Profiles() {
  std::vector<ColumnProfile> profiles;
  for (const Column& column : Columns()) profiles.push_back(column.profile);
  return profiles;
}

TEST(OutputLookTest, WithoutKeepFormatsOnlyWidthsAreSet) {
  const ExcelTableData table = Table();
  // The widths are computed for 100 rows, the same count given to Build, so the expected and built
  // widths come from the same input.
  const std::vector<double> widths = ColumnWidthRule::Widths(table.headers, Profiles(), 100);
  // With keep_formats off, Build never reads the looks, so no sample width such as 14.74 or 20.0
  // may appear.
  const auto columns = Build(table.headers, Profiles(), table.column_looks, 100, false);
  ASSERT_EQ(columns.size(), Columns().size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(Columns()[i].name);
    EXPECT_EQ(columns[i].header, table.headers[i]);
    EXPECT_EQ(columns[i].format, Columns()[i].profile.DisplayFormat());
    EXPECT_EQ(columns[i].width, widths[i]);
    EXPECT_FALSE(columns[i].number_format.has_value());
    EXPECT_FALSE(columns[i].date_format.has_value());
  }
}

TEST(OutputLookTest, KeepFormatsTakesTheSamplesFormatsAndWidths) {
  const ExcelTableData table = Table();
  const std::vector<double> computed = ColumnWidthRule::Widths(table.headers, Profiles(), 100);
  const auto columns = Build(table.headers, Profiles(), table.column_looks, 100, true);
  ASSERT_EQ(columns.size(), Columns().size());
  for (std::size_t i = 0; i < Columns().size(); ++i) {
    const Column& column = Columns()[i];
    SCOPED_TRACE(column.name);
    // For example, Qty's date look is refused, so it keeps IntegerNumberFormat, and Name, a
    // PersonName column, gets neither format.
    EXPECT_EQ(columns[i].number_format, column.kept.number);
    EXPECT_EQ(columns[i].date_format, column.kept.date);
    // A width the sample gave is expected unchanged, and otherwise the computed one: Amount must
    // come out at 14.74, SignupDate at computed[1].
    EXPECT_EQ(columns[i].width, column.sample.width.value_or(computed[i]));
  }
}

}  // namespace
}  // namespace tabloom::OutputLookBuilder
