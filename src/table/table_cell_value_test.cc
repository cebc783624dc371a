/*
 * Table-driven tests of TableCellValue. They cover the kind each constructor gives, that the
 * integer and double forms stay apart, the text form of every kind including number formatting
 * edges and dates, and which texts count as blank. The local-date test fixes the machine time zone
 * so the printed offset does not depend on the host.
 */
#include "table/table_cell_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "table/date_time.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

// The helper records a failure when the serial is rejected and then returns a default DateTime.
DateTime FromSerial(double serial) {
  DateTime value;
  EXPECT_TRUE(DateTime::TryFromSerial(serial, value));
  return value;
}

TEST(TableCellValueTest, EachConstructorSetsItsKind) {
  struct Case {
    TableCellValue value;
    TableCellKind kind;
  };
  // Zero and empty contents show the kind comes from the form held, not from the value.
  const Case cases[] = {
      {TableCellValue(), TableCellKind::Empty},
      {TableCellValue::FromBoolean(false), TableCellKind::Boolean},
      {TableCellValue::FromInteger(0), TableCellKind::Number},
      {TableCellValue::FromDouble(0), TableCellKind::Number},
      {TableCellValue::FromDate(DateTime()), TableCellKind::Date},
      {TableCellValue::FromText(""), TableCellKind::Text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(c.value.Kind(), c.kind);
  }
}

TEST(TableCellValueTest, NumbersKeepTheirForm) {
  const TableCellValue integer = TableCellValue::FromInteger(7);
  ASSERT_NE(integer.IfInteger(), nullptr);
  EXPECT_EQ(*integer.IfInteger(), 7);
  EXPECT_EQ(integer.IfDouble(), nullptr);
  const TableCellValue real = TableCellValue::FromDouble(7);
  ASSERT_NE(real.IfDouble(), nullptr);
  EXPECT_EQ(real.IfInteger(), nullptr);
  // Same kind, different forms: not equal.
  EXPECT_NE(integer, real);
  EXPECT_EQ(integer, TableCellValue::FromInteger(7));
}

TEST(TableCellValueTest, AsString) {
  struct Case {
    TableCellValue value;
    std::string text;
  };
  // These cases pin the number format. 1e16 is written in full but 1e17 switches to an exponent.
  // 0.0001 stays fixed while 0.00001 gives 1E-05, with at least two exponent digits. Negative zero
  // keeps its sign. For dates, serial 45306 is 2024-01-15 and the .5 adds half a day, giving
  // 12:00.
  const Case cases[] = {
      {TableCellValue::FromBoolean(true), "TRUE"},
      {TableCellValue::FromBoolean(false), "FALSE"},
      {TableCellValue::FromInteger(-42), "-42"},
      {TableCellValue::FromInteger(std::numeric_limits<std::int64_t>::min()),
       "-9223372036854775808"},
      {TableCellValue::FromDouble(1234.5), "1234.5"},
      {TableCellValue::FromDouble(0.1), "0.1"},
      {TableCellValue::FromDouble(1e20), "1E+20"},
      {TableCellValue::FromDouble(1e17), "1E+17"},
      {TableCellValue::FromDouble(1e16), "10000000000000000"},
      {TableCellValue::FromDouble(0.0001), "0.0001"},
      {TableCellValue::FromDouble(0.00001), "1E-05"},
      {TableCellValue::FromDouble(0.0000015), "1.5E-06"},
      {TableCellValue::FromDouble(1.2345678901234567e19), "1.2345678901234567E+19"},
      {TableCellValue::FromDouble(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {TableCellValue::FromDouble(std::numeric_limits<double>::infinity()), "Infinity"},
      {TableCellValue::FromDouble(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {TableCellValue::FromDouble(-0.0), "-0"},
      {TableCellValue::FromDate(FromSerial(45306)), "2024-01-15T00:00:00.0000000"},
      {TableCellValue::FromDate(FromSerial(45306.5)), "2024-01-15T12:00:00.0000000"},
      // Text is returned as held, white space and all.
      {TableCellValue::FromText("  Ab c \t"), "  Ab c \t"},
      {TableCellValue::FromText(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.AsString(), std::optional<std::string>(c.text));
  }
}

TEST(TableCellValueTest, AsStringOfEmptyIsNoTextAtAll) {
  EXPECT_EQ(TableCellValue().AsString(), std::nullopt);
}

TEST(TableCellValueTest, AsStringOfALocalDateCarriesTheMachineOffset) {
  // Amsterdam is at +01:00 in January, and a Local date appends the machine offset. The
  // unspecified dates above carry no offset.
  ScopedTimeZone zone("Europe/Amsterdam");
  const DateTime local(FromSerial(45306).Ticks(), DateTimeKind::Local);
  EXPECT_EQ(TableCellValue::FromDate(local).AsString(), "2024-01-15T00:00:00.0000000+01:00");
}

TEST(TableCellValueTest, Blank) {
  struct Case {
    TableCellValue value;
    bool blank;
  };
  // No-break space, line separator and ideographic space count as white space, but zero-width
  // space does not.
  const Case cases[] = {
      {TableCellValue(), true},
      {TableCellValue::FromText(""), true},
      {TableCellValue::FromText(" \t\r\n"), true},
      {TableCellValue::FromText("\u00a0\u2028\u3000"), true},
      {TableCellValue::FromText("\u200b"), false},  // Zero-width space is not white space.
      {TableCellValue::FromText(" x "), false},
      {TableCellValue::FromBoolean(false), false},
      {TableCellValue::FromInteger(0), false},
      {TableCellValue::FromDouble(std::numeric_limits<double>::quiet_NaN()), false},
      {TableCellValue::FromDate(DateTime()), false},
  };
  for (const Case& c : cases) {
    // PrintToString picks up the PrintTo overload for TableCellValue, so failures show the kind
    // and text.
    SCOPED_TRACE(testing::PrintToString(c.value));
    EXPECT_EQ(c.value.IsBlank(), c.blank);
  }
}

}  // namespace
}  // namespace tabloom
