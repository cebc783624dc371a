#include "synthesis/free_text_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

using ::testing::MatchesRegex;

// Texts whose shape leaves nothing to chance.
TEST(FreeTextGeneratorTest, FixedResults) {
  struct Case {
    std::vector<std::string_view> samples;
    const char* column_name;
    std::int64_t row_id;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "Notes", 7, "Notes7"},         // no samples: the column name
      {{}, "Order Notes", 7, "Order 7"},  // a phrase: first word and id
      {{}, "  ", 7, "value7"},            // blank name
      {{" \t"}, "", 7, "value7"},         // blank sample, blank name
      {{""}, "Notes", 7, "Notes7"},       // blank sample: the column name
      {{"hello world"}, "Notes", 7, "hello 7"},
      {{"  Widget  "}, "Notes", 42, "Widget42"},  // trimmed first
      {{"hello   big world"}, "Notes", 3, "hello 3"},
      {{"- foo"}, "Notes", 7, " 7"},                       // first word cleans to nothing
      {{"caf\u00e9 au lait"}, "Notes", 2, "caf\u00e9 2"},  // letters of any script stay
      {{"12345"}, "Code", 123456, "23456"},                // id wider than the code
      {{"1234567890123456"}, "Code", 123456789012345, "456789012345"},  // cut to 12
      // The most negative id: its digits are those of its magnitude, 2^63.
      {{"0012"}, "Code", std::numeric_limits<std::int64_t>::min(), "5808"},
      {{"abc"}, "Code", std::numeric_limits<std::int64_t>::min(), "abc-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.samples) + " / " + c.column_name);
    RandomGenerator random = SeededRandom(1);
    EXPECT_EQ(FreeTextGenerator::Generate(random, c.samples, c.column_name, c.row_id), c.expected);
  }
}

// Texts with random parts, checked by form over many draws.
TEST(FreeTextGeneratorTest, RandomPartsKeepTheShape) {
  struct Case {
    const char* sample;
    const char* column_name;
    std::int64_t row_id;
    const char* pattern;
  };
  const Case cases[] = {
      {"12345", "Code", 7, "[1-9][0-9]{3}7"},
      {"42", "Code", 105, "[1-9]5"},
      {"0042", "Code", 105, "[0-9]105"},
      {"7", "Code", 0, "[1-9]"},  // a leading 0 is redrawn even when the id put it there
      {"\u0661\u0662\u0663", "Code", 4, "[1-9][0-9]4"},  // Arabic-Indic digits count by length
      {"AB12", "Code", 7, "[A-Z]{2}7[0-9]"},
      {"ab12cd", "Code", 345, "[a-z]{2}34[a-z]{2}"},
      {"x9Y", "Code", 12, "[a-z]1[A-Z]"},
      {"A-1", "Code", 7, "A1_7_[1-9][0-9]"},
      {"!!!", "Notes", 7, "Notes_7_[1-9][0-9]"},
      {"!!!", "?", 7, "value_7_[1-9][0-9]"},
      {"a_b", "Notes", 7, "ab_7_[1-9][0-9]"},
      {"\U0001F600x", "Notes", 7, "x_7_[1-9][0-9]"},  // surrogate halves are dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    RandomGenerator random = SeededRandom(3);
    for (int i = 0; i < 300; ++i) {
      ASSERT_THAT(FreeTextGenerator::Generate(random, {c.sample}, c.column_name, c.row_id),
                  MatchesRegex(c.pattern));
    }
  }
}

TEST(FreeTextGeneratorTest, OnlyALeadingZeroSampleYieldsALeadingZero) {
  RandomGenerator random = SeededRandom(14);
  bool saw_zero = false;
  for (int i = 0; i < 400; ++i) {
    const std::string with_zero = FreeTextGenerator::Generate(random, {"0042"}, "Code", 105);
    saw_zero = saw_zero || with_zero.front() == '0';
    EXPECT_NE(FreeTextGenerator::Generate(random, {"4242"}, "Code", 5).front(), '0');
  }
  EXPECT_TRUE(saw_zero);
}

// The draw order of one call: the sample pick, then the digits from right to
// left and the redraw of a leading zero.
TEST(FreeTextGeneratorTest, DigitCodeDrawOrder) {
  RandomGenerator random = SeededRandom(15);
  RandomGenerator twin = SeededRandom(15);
  const std::vector<std::string_view> samples = {"hello world", "1234"};
  for (int i = 0; i < 200; ++i) {
    const std::int64_t pick = twin.NextInt(0, 2);
    std::string expected;
    if (pick == 0) {
      expected = "hello 9";
    } else {
      expected = "9";
      expected.insert(0, 1, static_cast<char>('0' + twin.NextInt(0, 10)));
      expected.insert(0, 1, static_cast<char>('0' + twin.NextInt(0, 10)));
      expected.insert(0, 1, static_cast<char>('0' + twin.NextInt(0, 10)));
      if (expected.front() == '0') expected.front() = static_cast<char>('1' + twin.NextInt(0, 9));
    }
    EXPECT_EQ(FreeTextGenerator::Generate(random, samples, "Code", 9), expected);
  }
}

TEST(FreeTextGeneratorTest, OtherTextsEndInTwoDrawnDigits) {
  RandomGenerator random = SeededRandom(16);
  bool seen[100] = {};
  for (int i = 0; i < 2000; ++i) {
    const std::string text = FreeTextGenerator::Generate(random, {"A-1"}, "Code", 7);
    std::int64_t m = 0;
    ASSERT_TRUE(TryParseInt64(text.substr(text.rfind('_') + 1), m));
    seen[m] = true;
  }
  EXPECT_TRUE(seen[10]);
  EXPECT_TRUE(seen[98]);
  EXPECT_FALSE(seen[99]);
}

TEST(FreeTextGeneratorTest, SanitizeTokenKeepsLettersAndDigits) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Order-No_1", "OrderNo1"},
      {"\u00c9t\u00e9 2024!", "\u00c9t\u00e92024"},
      {"\u0661\u0662", "\u0661\u0662"},
      {"e\u0301", "e"},    // a combining mark is not a letter
      {"\U0001D400", ""},  // a letter outside the BMP is two surrogate halves
      {"_- .", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FreeTextGenerator::SanitizeToken(c.text), c.expected);
  }
}

}  // namespace
}  // namespace tabloom
