/*
 * Checks that TryParse takes its four words in mixed ASCII case, and that it refuses every other
 * text, padded ones included, and resets style to Mock.
 */
#include "app/name_style_parser.h"

#include <gtest/gtest.h>

namespace tabloom {
namespace {

TEST(NameStyleParserTest, AcceptsTheFourWordsInAnyAsciiCase) {
  struct Case {
    const char* text;
    NameStyle expected;
  };
  const Case cases[] = {
      {"mock", NameStyle::Mock},      {"MOCK", NameStyle::Mock},
      {"test", NameStyle::Mock},      {"Realistic", NameStyle::Realistic},
      {"REAL", NameStyle::Realistic}, {"real", NameStyle::Realistic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The value starts at Realistic, so a Mock result shows that TryParse wrote it.
    NameStyle style = NameStyle::Realistic;
    EXPECT_TRUE(NameStyleParser::TryParse(c.text, style));
    EXPECT_EQ(style, c.expected);
  }
}

TEST(NameStyleParserTest, RefusesAnythingElseAndLeavesMock) {
  // Values are compared whole and untrimmed.
  for (const char* text : {"", "   ", " mock", "mock ", "fancy", "realistic-names", "m0ck"}) {
    SCOPED_TRACE(text);
    // The value starts at Realistic, so the check below sees the reset to Mock.
    NameStyle style = NameStyle::Realistic;
    EXPECT_FALSE(NameStyleParser::TryParse(text, style));
    EXPECT_EQ(style, NameStyle::Mock);
  }
}

}  // namespace
}  // namespace tabloom
