/*
 * Checks the escape of each kind of character, including a stray byte beside a real U+FFFD. Also
 * checks where long texts are cut, counting code points rather than bytes or output characters.
 */
#include "report/html_text.h"

#include <gtest/gtest.h>

namespace tabloom {
namespace {

TEST(HtmlTextTest, MarkupAndUnprintableCharactersAreEscaped) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The NUL case gives its length, 13, since a C string would end at the NUL.
  const Case cases[] = {
      {"Plain \u00e9 \u4e2d", "Plain \u00e9 \u4e2d"},
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"a & b \"c\"", "a &amp; b &quot;c&quot;"},
      {"&amp;", "&amp;amp;"},
      {"line\nbreak\ttab\r", "line\\nbreak\\ttab\\r"},
      {std::string("nul\0esc\x1b del\x7f", 13), "nul\\x00esc\\x1b del\\x7f"},
      {"c1 \u009b", "c1 \\u009b"},
      {"nonchar \ufdd0 \U0010FFFF", "nonchar \\ufdd0 \\u10ffff"},
      {"bad \xff\xc3 end", "bad \\xff\\xc3 end"},
      {"real \ufffd", "real \ufffd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HtmlText(c.text), c.expected);
  }
}

TEST(HtmlTextTest, LongTextsAreCutBetweenCharacters) {
  EXPECT_EQ(HtmlText("abcdef", 6), "abcdef");
  // Seven characters against a limit of 6: five are kept and the ellipsis takes the sixth place.
  EXPECT_EQ(HtmlText("abcdefg", 6), "abcde\u2026");
  // A character is never split, and an escape counts as one character.
  EXPECT_EQ(HtmlText("\u00e9\u00e9\u00e9\u00e9", 3), "\u00e9\u00e9\u2026");
  EXPECT_EQ(HtmlText("<<<<", 3), "&lt;&lt;\u2026");
}

}  // namespace
}  // namespace tabloom
