/*
 * Tests the whole-number tolerance, the inclusive int64 range bounds, and `TryParseWholeNumber`
 * over texts, held numbers and rejected values. Each expected success starts from 99 in `out` to
 * show the parser wrote it, and each rejection checks that `out` was reset to 0.
 */
#include "table/cell_value_parsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "table/date_time.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using CellValueParsing::TryParseWholeNumber;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
// 2^63 exactly, one past the largest int64, which is where `TruncateSaturating` begins to
// saturate.
constexpr double kTwoTo63 = 9223372036854775808.0;

// The remainder is compared by absolute value, so -3.00000005 leaves -5e-8 and counts as whole.
// 1e300 has no fractional part at that magnitude. NaN fails the `<` comparison.
TEST(IsWholeNumberTest, RemainderBelowOneTenMillionth) {
  struct Case {
    double value;
    bool whole;
  };
  const Case cases[] = {
      {3, true},
      {3.00000005, true},
      {2.99999995, false},  // The remainder 0.99999995 is far from zero.
      {-3.00000005, true},
      {-2.99999995, false},
      {7.00000001, true},
      {6.99999999, false},
      {0.5, false},
      {-0.0, true},
      {1e300, true},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
      {-std::numeric_limits<double>::infinity(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CellValueParsing::IsWholeNumber(c.value), c.whole);
  }
}

TEST(IsInInt64RangeTest, BothEndsIncluded) {
  EXPECT_TRUE(CellValueParsing::IsInInt64Range(kTwoTo63));
  EXPECT_TRUE(CellValueParsing::IsInInt64Range(-kTwoTo63));
  // `nextafter` gives the next double above 2^63, which is 2^63 + 2048 because doubles there are
  // 2048 apart. Even that is outside the range.
  EXPECT_FALSE(CellValueParsing::IsInInt64Range(std::nextafter(kTwoTo63, 1e300)));
  EXPECT_FALSE(CellValueParsing::IsInInt64Range(std::nextafter(-kTwoTo63, -1e300)));
  EXPECT_FALSE(CellValueParsing::IsInInt64Range(std::numeric_limits<double>::quiet_NaN()));
}

struct Case {
  TableCellValue value;
  std::int64_t number;
};

void ExpectWholeNumber(const Case& c) {
  SCOPED_TRACE(testing::PrintToString(c.value));
  // Primed with 99, so a success that never writes `out` is caught.
  std::int64_t out = 99;
  ASSERT_TRUE(TryParseWholeNumber(c.value, out));
  EXPECT_EQ(out, c.number);
}

// "1e3", "12.0" and "1.5e2" fail the integer parse and come through the double path. The two texts
// beyond int64 go the same way and saturate.
TEST(TryParseWholeNumberTest, Texts) {
  const Case cases[] = {
      {TableCellValue::FromText("12"), 12},
      {TableCellValue::FromText("12.0"), 12},
      {TableCellValue::FromText("1e3"), 1000},
      {TableCellValue::FromText(" -7 "), -7},
      {TableCellValue::FromText("\u00a0-7\t"), -7},
      {TableCellValue::FromText("+5"), 5},
      {TableCellValue::FromText("3.00000005"), 3},
      {TableCellValue::FromText("-3.00000005"), -3},
      {TableCellValue::FromText("9223372036854775807"), kMax},
      {TableCellValue::FromText("-9223372036854775808"), kMin},
      // Beyond the integer parser, read as a double and saturated.
      {TableCellValue::FromText("9223372036854775808"), kMax},
      {TableCellValue::FromText("-9223372036854775809"), kMin},
      {TableCellValue::FromText("1.5e2"), 150},
  };
  for (const Case& c : cases) ExpectWholeNumber(c);
}

// A held 2^63 is in range and saturates to the largest int64, and -0.0 truncates to 0.
TEST(TryParseWholeNumberTest, HeldNumbers) {
  const Case cases[] = {
      {TableCellValue::FromInteger(kMin), kMin},
      {TableCellValue::FromInteger(-42), -42},
      {TableCellValue::FromDouble(7.0), 7},
      {TableCellValue::FromDouble(7.00000001), 7},
      {TableCellValue::FromDouble(-7.00000001), -7},
      {TableCellValue::FromDouble(-0.0), 0},
      {TableCellValue::FromDouble(1e15), 1'000'000'000'000'000},
      {TableCellValue::FromDouble(kTwoTo63), kMax},
      {TableCellValue::FromDouble(-kTwoTo63), kMin},
  };
  for (const Case& c : cases) ExpectWholeNumber(c);
}

TEST(TryParseWholeNumberTest, Rejected) {
  // The rejections cover separators, currency and parentheses, hex, trailing words, an embedded
  // NUL and a 5000-digit text. "1e20" parses as a double but lies outside the int64 range, and
  // booleans and dates fail whatever their text form is.
  const TableCellValue cases[] = {
      TableCellValue(),
      TableCellValue::FromText(""),
      TableCellValue::FromText(" \u3000 "),
      TableCellValue::FromText("1,000"),
      TableCellValue::FromText("12.5"),
      TableCellValue::FromText("2.99999995"),
      TableCellValue::FromText("0x1F"),
      TableCellValue::FromText("$12"),
      TableCellValue::FromText("(12)"),
      TableCellValue::FromText("12 apples"),
      TableCellValue::FromText("1e20"),
      TableCellValue::FromText("Infinity"),
      TableCellValue::FromText("NaN"),
      TableCellValue::FromText(std::string("12\0", 3)),
      TableCellValue::FromText(std::string(5000, '9')),
      TableCellValue::FromDouble(6.99999999),
      TableCellValue::FromDouble(0.5),
      TableCellValue::FromDouble(1e20),
      TableCellValue::FromDouble(std::nextafter(kTwoTo63, 1e300)),
      TableCellValue::FromDouble(std::numeric_limits<double>::quiet_NaN()),
      TableCellValue::FromDouble(std::numeric_limits<double>::infinity()),
      TableCellValue::FromBoolean(true),
      TableCellValue::FromBoolean(false),
      TableCellValue::FromDate(DateTime::FromParts(2024, 1, 15)),
      TableCellValue::FromDate(DateTime()),
  };
  for (const TableCellValue& value : cases) {
    SCOPED_TRACE(testing::PrintToString(value));
    std::int64_t out = 99;
    EXPECT_FALSE(TryParseWholeNumber(value, out));
    EXPECT_EQ(out, 0);
  }
}

}  // namespace
}  // namespace tabloom
