#include "table/unicode_text.h"

#include <gtest/gtest.h>

namespace tabloom {
namespace {

TEST(UnicodeTextTest, Utf16LengthCountsSupplementaryCharactersAsTwoUnits) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("abc"), 3u);
  EXPECT_EQ(Utf16Length("\u00e9\u6f22"), 2u);
  EXPECT_EQ(Utf16Length("a\U0001F61C"), 3u);
}

TEST(UnicodeTextTest, TruncateNeverSplitsASurrogatePair) {
  EXPECT_EQ(TruncateUtf16("abcdef", 3), "abc");
  EXPECT_EQ(TruncateUtf16("ab\U0001F61C", 3), "ab");
  EXPECT_EQ(TruncateUtf16("ab\U0001F61C", 4), "ab\U0001F61C");
  EXPECT_EQ(TruncateUtf16("ab", 10), "ab");
}

TEST(UnicodeTextTest, CharacterClasses) {
  struct Case {
    char32_t code_point;
    bool white_space;
    bool letter;
    bool digit;
  };
  const Case cases[] = {
      {U' ', true, false, false},     {U'\t', true, false, false},    {0x85, true, false, false},
      {0xA0, true, false, false},     {0x2028, true, false, false},   {0x3000, true, false, false},
      {0x200B, false, false, false},  {U'a', false, true, false},     {0x00E9, false, true, false},
      {0x6F22, false, true, false},   {0x02B0, false, true, false},   {U'7', false, false, true},
      {0x0663, false, false, true},   {0xFF15, false, false, true},   {U'_', false, false, false},
      {0x1D7CE, false, false, false}, {0x20000, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.code_point));
    EXPECT_EQ(IsWhiteSpace(c.code_point), c.white_space);
    EXPECT_EQ(IsLetter(c.code_point), c.letter);
    EXPECT_EQ(IsDecimalDigit(c.code_point), c.digit);
  }
}

TEST(UnicodeTextTest, TrimAndBlank) {
  EXPECT_EQ(TrimWhiteSpace(" \t a b \u00a0\u3000"), "a b");
  EXPECT_EQ(TrimWhiteSpace("   "), "");
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank(" \u2029\n"));
  EXPECT_FALSE(IsBlank(" x "));
}

TEST(UnicodeTextTest, CaseInsensitiveComparisons) {
  EXPECT_TRUE(EqualsIgnoreCase("Data", "DATA"));
  EXPECT_TRUE(EqualsIgnoreCase("\u00e9t\u00e9", "\u00c9T\u00c9"));
  EXPECT_FALSE(EqualsIgnoreCase(" Data", "Data"));
  EXPECT_TRUE(EqualsIgnoreAsciiCase("Report.XLSX", "report.xlsx"));
  EXPECT_TRUE(EndsWithIgnoreAsciiCase("DATA.Xlsx", ".xlsx"));
  EXPECT_FALSE(EndsWithIgnoreAsciiCase("xlsx", ".xlsx"));
}

TEST(UnicodeTextTest, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8("plain \u00e9 \U0001F61C \ufffd"));
  EXPECT_FALSE(IsValidUtf8("\xc3"));
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));
  EXPECT_FALSE(IsValidUtf8("\xff"));
}

}  // namespace
}  // namespace tabloom
