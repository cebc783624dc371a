#include "profiling/value_shape_patterns.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tabloom {
namespace {

// Arabic-Indic digit five (U+0665) and fullwidth digit seven (U+FF17): decimal
// digits of other scripts. U+1D7CE (mathematical bold zero) is a decimal digit
// too, but lies outside the BMP and so counts as two non-digit units.
constexpr std::string_view kArabicFive = "\xD9\xA5";
constexpr std::string_view kFullwidthSeven = "\xEF\xBC\x97";
constexpr std::string_view kBoldZero = "\xF0\x9D\x9F\x8E";

struct Case {
  std::string text;
  bool digits_only;
  bool letters_only;
  bool alphanumeric;
};

TEST(ValueShapePatternsTest, WholeTextShapes) {
  const Case cases[] = {
      {"12345", true, false, true},
      {"0", true, false, true},
      {"Widget", false, true, true},
      {"abcXYZ", false, true, true},
      {"AB12cd", false, false, true},
      {"", false, false, false},
      {"12 34", false, false, false},
      {"abc-def", false, false, false},
      {" abc", false, false, false},
      // One final line feed is allowed after the shape, but not two, nor a
      // carriage return, nor a line feed alone.
      {"abc\n", false, true, true},
      {"123\n", true, false, true},
      {"abc\n\n", false, false, false},
      {"abc\r\n", false, false, false},
      {"\n", false, false, false},
      {"ab\ncd", false, false, false},
      // Digits of any script count for \d but not for the ASCII ranges.
      {std::string("12") + std::string(kArabicFive), true, false, false},
      {std::string(kFullwidthSeven), true, false, false},
      {std::string("1") + std::string(kBoldZero), false, false, false},
      // Letters are ASCII only: no accented letters, no Kelvin sign (these
      // patterns are case-sensitive).
      {"caf\xC3\xA9", false, false, false},
      {"\xE2\x84\xAA", false, false, false},
      {"abc\xFF", false, false, false},  // a byte that is not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(ValueShapePatterns::MatchesDigitsOnly(c.text), c.digits_only);
    EXPECT_EQ(ValueShapePatterns::MatchesLettersOnly(c.text), c.letters_only);
    EXPECT_EQ(ValueShapePatterns::MatchesAlphanumeric(c.text), c.alphanumeric);
  }
}

TEST(ValueShapePatternsTest, CountDigits) {
  struct CountCase {
    std::string text;
    std::size_t expected;
  };
  const CountCase cases[] = {
      {"", 0},
      {"555-0100", 7},
      {"(555) 123-4567", 10},
      {"no digits", 0},
      {std::string(kArabicFive) + "-" + std::string(kFullwidthSeven), 2},
      {std::string(kBoldZero) + "1", 1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(ValueShapePatterns::CountDigits(c.text), c.expected);
  }
}

}  // namespace
}  // namespace tabloom
