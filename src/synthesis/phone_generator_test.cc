#include "synthesis/phone_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {
namespace {

// The text with every ASCII digit shown as "d".
std::string DigitMask(const std::string& text) {
  std::string mask = text;
  for (char& c : mask) {
    if (c >= '0' && c <= '9') c = 'd';
  }
  return mask;
}

TEST(PhoneGeneratorTest, KeepsTheFirstSamplesLayout) {
  struct Case {
    const char* name;
    std::vector<std::string_view> samples;
    const char* mask;
  };
  const Case cases[] = {
      {"no samples", {}, "ddd-dddd"},
      {"US form", {"(555) 123-4567"}, "(ddd) ddd-dddd"},
      {"country code", {"+1 (555) 123-4567"}, "+d (ddd) ddd-dddd"},
      {"dotted", {"555.123.4567"}, "ddd.ddd.dddd"},
      {"extension", {"555-1234 x89"}, "ddd-dddd xdd"},
      {"seven digits", {"1234567"}, "ddddddd"},
      // Fewer than 7 digits: 10 are drawn, the surplus appended.
      {"short", {"12-34"}, "dd-dddddddd"},
      {"one digit", {"7"}, "ddddddddd"},  // 1 + 8, the tenth does not fit
      {"no digits", {"N/A"}, "N/Adddddddd"},
      {"only the first sample", {"12-34", "(555) 123-4567"}, "dd-dddddddd"},
      {"empty sample", {""}, "dddddddd"},
      // Arabic-Indic digits are digits too and come out as ASCII digits.
      {"other script", {"\u0665\u0665\u0665-\u0660\u0661\u0660\u0660"}, "ddd-dddd"},
      // The emoji counts two units: 8 digits follow the replaced one.
      {"supplementary", {"\U0001F4DE1"}, "\U0001F4DEddddddddd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RandomGenerator random = SeededRandom(6);
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(DigitMask(PhoneGenerator::Generate(random, c.samples)), c.mask);
  }
}

// Every digit asked for is drawn, used or not, so a short template consumes
// ten draws; the template's own digits never survive.
TEST(PhoneGeneratorTest, DrawsEveryDigitLeftToRight) {
  RandomGenerator random = SeededRandom(10);
  RandomGenerator twin = SeededRandom(10);
  const std::string phone = PhoneGenerator::Generate(random, {"7"});
  std::string drawn;
  for (int i = 0; i < 10; ++i) drawn += static_cast<char>('0' + twin.NextInt(0, 10));
  EXPECT_EQ(phone, drawn.substr(0, 9));
  EXPECT_EQ(random.NextUInt64(), twin.NextUInt64());
}

TEST(PhoneGeneratorTest, DigitsAreUniform) {
  RandomGenerator random = SeededRandom(12);
  int counts[10] = {};
  for (int i = 0; i < 5000; ++i) {
    for (char c : PhoneGenerator::Generate(random, {"(555) 123-4567"})) {
      if (c >= '0' && c <= '9') ++counts[c - '0'];
    }
  }
  for (int digit = 0; digit < 10; ++digit) {
    SCOPED_TRACE(digit);
    EXPECT_NEAR(counts[digit], 5000, 400);
  }
}

}  // namespace
}  // namespace tabloom
