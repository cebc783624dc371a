#include "profiling/email_and_guid_patterns.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tabloom {
namespace {

struct Case {
  std::string_view text;
  bool matches;
};

TEST(EmailPatternTest, Cases) {
  const Case cases[] = {
      {"ann@example.com", true},
      {"a@b.c", true},
      {"first.last+tag@mail.example.co.uk", true},
      {"a@b..c", true},  // two dots in a row after a first character
      {"A@B.COM", true},
      {"j\xC3\xBCrgen@example.de", true},  // any character but "@" and white space
      {"ann@example.com\n", true},         // one final line feed is allowed
      {"ann@example.com\n\n", false},
      {"ann@localhost", false},  // no dot in the domain
      {"ann@.com", false},       // the only dot is the domain's first character
      {"ann@example.", false},   // ... or its last
      {"@example.com", false},
      {"ann@", false},
      {"ann@@example.com", false},
      {"ann@ex@ample.com", false},
      {"ann smith@example.com", false},
      {"ann@example.com ", false},
      {"ann@exa\xC2\xA0mple.com", false},  // a no-break space is white space
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(MatchesEmailPattern(c.text), c.matches);
  }
}

TEST(GuidPatternTest, Cases) {
  const Case cases[] = {
      {"123e4567-e89b-12d3-a456-426614174000", true},
      {"123E4567-E89B-12D3-A456-426614174000", true},
      {"00000000-0000-0000-0000-000000000000", true},
      {"123e4567-e89b-12d3-a456-426614174000\n", true},
      {"{123e4567-e89b-12d3-a456-426614174000}", false},  // braces are not accepted
      {"123e4567e89b12d3a456426614174000", false},
      {"123e4567-e89b-12d3-a456-42661417400", false},
      {"123e4567-e89b-12d3-a456-4266141740000", false},
      {"123g4567-e89b-12d3-a456-426614174000", false},
      {"123e4567-e89b-12d3-a4564-26614174000", false},
      {" 123e4567-e89b-12d3-a456-426614174000", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(MatchesGuidPattern(c.text), c.matches);
  }
}

}  // namespace
}  // namespace tabloom
