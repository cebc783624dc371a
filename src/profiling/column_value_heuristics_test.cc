#include "profiling/column_value_heuristics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using Cell = TableCellValue;

TEST(CollectStringSamplesTest, KeepsPresentCellsAsRenderedTexts) {
  const std::vector<TableCellValue> cells = {
      TableCellValue::FromText("a"),    TableCellValue(),
      TableCellValue::FromText("   "),  TableCellValue::FromInteger(5),
      TableCellValue::FromText("a"),    TableCellValue::FromBoolean(true),
      TableCellValue::FromText(" b\t"), TableCellValue::FromDouble(1.5),
  };
  EXPECT_THAT(ColumnValueHeuristics::CollectStringSamples(SampleColumn::FromValues(cells))->views,
              ElementsAre("a", "5", "a", "TRUE", " b\t", "1.5"));
}

struct SampleCase {
  std::string text;
  bool counts;
};

// Each sample alone, as a one-element list: 1 >= 0.8 exactly when it counts.
TEST(LooksLikePhoneTest, SingleSamples) {
  const SampleCase cases[] = {
      {"123-4567", true},  // exactly seven digits
      {"+1 (555) 010-9999", true},
      {"555.123.4567", true},
      {"5551234567", true},
      {"1234567\n", true},  // a final line feed is white space anyway
      // The shape but only six digits.
      {"12-34-56", false},
      {"123456", false},
      {"555-123-4567 x12", false},  // a letter
      {"555_123_4567", false},
      {"n/a", false},
      {"", false},
      // Digits of other scripts count as digits (Arabic-Indic 0 to 6).
      {"\xD9\xA0\xD9\xA1\xD9\xA2-\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6", true},
      // A digit outside the BMP is two units that are not digits.
      {"123456\xF0\x9D\x9F\x8E", false},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sample \"" << c.text << "\"");
    EXPECT_EQ(ColumnValueHeuristics::LooksLikePhone(std::vector<std::string_view>{c.text}),
              c.counts);
  }
}

TEST(LooksLikePhoneTest, NeedsEightyPercent) {
  EXPECT_FALSE(ColumnValueHeuristics::LooksLikePhone(std::vector<std::string_view>{}));
  // 2 of 3 match, 2 < 2.4.
  EXPECT_FALSE(ColumnValueHeuristics::LooksLikePhone(
      std::vector<std::string_view>{"555-123-4567", "(555) 987 6543", "n/a"}));
  // 4 of 5 match, 4 >= 4.0.
  EXPECT_TRUE(ColumnValueHeuristics::LooksLikePhone(std::vector<std::string_view>{
      "555-123-4567", "(555) 987 6543", "555.111.2222", "5550001111", "n/a"}));
  // The share holds whatever the order of matches and misses: the answer may
  // come before the last sample, never another one.
  const std::string_view p = "555-123-4567";
  const std::string_view x = "n/a";
  const struct {
    std::vector<std::string_view> samples;
    bool expected;
  } orders[] = {
      {{x, p, p, p, p}, true},                  // 4 of 5, the miss first
      {{x, x, p, p, p, p, p, p, p, p}, true},   // 8 of 10
      {{p, p, p, p, p, p, p, x, x, x}, false},  // 7 of 10, the misses last
      {{x, x, x, p, p, p, p, p, p, p}, false},  // 7 of 10, the misses first
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.samples.size());
    EXPECT_EQ(ColumnValueHeuristics::LooksLikePhone(order.samples), order.expected);
  }
}

TEST(LooksLikeAddressTest, SingleSamples) {
  const SampleCase cases[] = {
      {"12 Main St", true},
      {"Suite 5 B", true},  // the match "5 B" lies inside
      {"1\t\tx", true},
      {"Apt 4\xC2\xA0"
       "B",
       true},                    // a no-break space is white space
      {"123Main", false},        // no white space after the digits
      {"Main St 12", false},     // nothing after the digits
      {"12 345", false},         // a digit, not a letter, after the blank
      {"12 \xC3\x89lm", false},  // É is no ASCII letter
      {"12 - Main", false},      // the blank run must reach the letter
      {"", false},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "sample \"" << c.text << "\"");
    EXPECT_EQ(ColumnValueHeuristics::LooksLikeAddress(std::vector<std::string_view>{c.text}),
              c.counts);
  }
}

TEST(LooksLikeAddressTest, NeedsEightyPercent) {
  EXPECT_FALSE(ColumnValueHeuristics::LooksLikeAddress(std::vector<std::string_view>{}));
  EXPECT_FALSE(ColumnValueHeuristics::LooksLikeAddress(
      std::vector<std::string_view>{"1 A St", "2 B St", "3 C St", "none", "none"}));
  EXPECT_TRUE(ColumnValueHeuristics::LooksLikeAddress(
      std::vector<std::string_view>{"1 A St", "2 B St", "3 C St", "4 D St", "none"}));
}

TEST(ExtractIntegersTest, TakesWhatStandsForAWholeNumber) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::vector<Cell> cells = {
      Cell::FromInteger(-3),
      Cell::FromDouble(7.0),
      Cell::FromDouble(5.00000001),
      Cell::FromDouble(7.5),
      Cell::FromText("42"),
      Cell::FromText(" -7 "),
      Cell::FromText("12.0"),
      Cell::FromText("1e3"),
      Cell::FromText("abc"),
      Cell::FromText("1,000"),
      Cell(),
      Cell::FromText("  "),
      Cell::FromBoolean(true),
      Cell::FromDate(DateTime::FromParts(2024, 1, 1)),
      Cell::FromDouble(1e20),
      Cell::FromDouble(9223372036854775808.0),
  };
  EXPECT_THAT(ColumnValueHeuristics::ExtractIntegers(SampleColumn::FromValues(cells)),
              ElementsAre(-3, 7, 5, 42, -7, 12, 1000, kMax));
}

TEST(ExtractNumbersTest, TakesNumbersAndInvariantNumberTexts) {
  const std::vector<Cell> cells = {
      Cell::FromInteger(4),
      Cell::FromDouble(2.5),
      Cell::FromText("1.5e3"),
      Cell::FromText(" -0.25 "),
      Cell::FromText("1,500"),
      Cell::FromText("$12"),
      Cell::FromText("(12)"),
      Cell::FromBoolean(false),
      Cell(),
      Cell::FromDate(DateTime::FromParts(2024, 1, 1)),
  };
  EXPECT_THAT(ColumnValueHeuristics::ExtractNumbers(SampleColumn::FromValues(cells)),
              ElementsAre(4.0, 2.5, 1500.0, -0.25));
}

// Texts beyond the double range parse to infinity, and cells may hold NaN or
// infinity; none of them is a number a range can be built on.
TEST(ExtractNumbersTest, LeavesOutNonFiniteValues) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::vector<Cell> cells = {
      Cell::FromText("1e400"),      Cell::FromText("-1e400"),       Cell::FromDouble(kInfinity),
      Cell::FromDouble(-kInfinity), Cell::FromDouble(std::nan("")), Cell::FromText("1.7e308"),
      Cell::FromInteger(3),
  };
  EXPECT_THAT(ColumnValueHeuristics::ExtractNumbers(SampleColumn::FromValues(cells)),
              ElementsAre(1.7e308, 3.0));
}

TEST(ExtractDatesTest, TakesHeldDatesInOrder) {
  const DateTime a = DateTime::FromParts(2024, 3, 1, 12);
  const DateTime b = DateTime::FromParts(2020, 1, 5);
  const std::vector<Cell> cells = {Cell::FromDate(a), Cell::FromText("hello"), Cell(),
                                   Cell::FromBoolean(true), Cell::FromDate(b)};
  EXPECT_THAT(ColumnValueHeuristics::ExtractDates(SampleColumn::FromValues(cells)),
              ElementsAre(a, b));
}

}  // namespace
}  // namespace tabloom
