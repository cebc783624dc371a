/*
 * Checks the UTF-8 helpers against hand-built cases, with each table run under SCOPED_TRACE so a
 * failure names its code point or text. The cases pin down the header's rules. Supplementary
 * characters count two units and belong to no character class. Malformed bytes become U+FFFD one
 * byte at a time. Upper-casing never changes a text's UTF-16 length.
 */
#include "table/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tabloom {
namespace {

TEST(UnicodeTextTest, Utf16LengthCountsSupplementaryCharactersAsTwoUnits) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("abc"), 3u);
  EXPECT_EQ(Utf16Length("\u00e9\u6f22"), 2u);
  // The emoji lies beyond U+FFFF, so "a" plus the emoji is 1 + 2 = 3 units.
  EXPECT_EQ(Utf16Length("a\U0001F61C"), 3u);
}

TEST(UnicodeTextTest, DisplayWidthCountsWideCharactersTwice) {
  EXPECT_EQ(DisplayWidth("Amount"), 6u);
  EXPECT_EQ(DisplayWidth("\u6570\u91CF"), 4u);        // CJK ideographs
  EXPECT_EQ(DisplayWidth("\u30C6\u30B9\u30C8"), 6u);  // katakana
  EXPECT_EQ(DisplayWidth("\uFF21"), 2u);              // full-width A
  // c, a, f, é, space and e give six columns; the combining accent after e adds none.
  EXPECT_EQ(DisplayWidth("caf\u00E9 e\u0301"), 6u);   // a combining accent takes none
  EXPECT_EQ(DisplayWidth("\u00C4rger"), 5u);
}

TEST(UnicodeTextTest, TruncateNeverSplitsASurrogatePair) {
  EXPECT_EQ(TruncateUtf16("abcdef", 3), "abc");
  // a and b take 2 units. The emoji would bring the total to 4, which is over 3, so it is dropped
  // whole rather than split.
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
  // Every code point past U+FFFF in this table is false in all three classes, because each test
  // rejects such code points before asking ICU.
  const Case cases[] = {
      {U' ', true, false, false},
      {U'\t', true, false, false},
      {0x85, true, false, false},
      {0xA0, true, false, false},
      {0x2028, true, false, false},
      {0x3000, true, false, false},
      {0x200B, false, false, false},
      {U'a', false, true, false},
      {0x00E9, false, true, false},
      {0x6F22, false, true, false},
      {0x02B0, false, true, false},
      {U'7', false, false, true},
      {0x0663, false, false, true},
      {0xFF15, false, false, true},
      {U'_', false, false, false},
      {0x1D7CE, false, false, false},
      {0x20000, false, false, false},
      // The separators U+001C to U+001F and the zero-width no-break space are
      // no white space; Ogham and narrow no-break spaces are (category Zs).
      {0x1C, false, false, false},
      {0x1F, false, false, false},
      {0xFEFF, false, false, false},
      {0x1680, true, false, false},
      {0x202F, true, false, false},
      {0x2029, true, false, false},
      // Title-case and other letters count; marks, letter-like numbers and
      // superscript digits do not.
      {0x01C5, false, true, false},
      {0x05D0, false, true, false},
      {0x00AA, false, true, false},
      {0x0301, false, false, false},
      {0x2160, false, false, false},
      {0x00B2, false, false, false},
      {0x0966, false, false, true},
      {0x1F600, false, false, false},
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

TEST(UnicodeTextTest, UpperCaseMapsOneCharacterToOne) {
  struct Case {
    char32_t code_point;
    char32_t upper;
  };
  // Final sigma maps to capital sigma. Both 0x01C6 and its title-case form 0x01C5 map to the upper
  // form 0x01C4.
  const Case cases[] = {
      {U'a', U'A'},
      {0x00E9, 0x00C9},
      {0x03C2, 0x03A3},
      {0x01C6, 0x01C4},
      {0x01C5, 0x01C4},
      {0x24D0, 0x24B6},
      {U'7', U'7'},
      // No one-to-one upper case: sharp s, n with apostrophe and the ff
      // ligature stay as they are rather than growing to two characters.
      {0x00DF, 0x00DF},
      {0x0149, 0x0149},
      {0xFB00, 0xFB00},
      // Outside the Basic Multilingual Plane nothing changes.
      {0x10428, 0x10428},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.code_point));
    EXPECT_EQ(ToUpperSimple(c.code_point), c.upper);
  }
  const std::string text = "stra\u00dfe \u0149 \U00010428 \u00e9";
  EXPECT_EQ(ToUpperInvariant(text), "STRA\u00dfE \u0149 \U00010428 \u00c9");
  // ß and ŉ stay one character each and the supplementary letter is untouched. Only é changes,
  // from two UTF-8 bytes to two, so the UTF-16 lengths match.
  EXPECT_EQ(Utf16Length(ToUpperInvariant(text)), Utf16Length(text));
}

TEST(UnicodeTextTest, DecodingReplacesEachBadByteAndMovesOn) {
  struct Case {
    const char* text;
    char32_t first;
    std::size_t advance;
  };
  // Valid sequences advance by their encoded length, including a real U+FFFD, so only the advance
  // tells it apart from a replacement. Each malformed case fails one decoder check: a truncated
  // sequence, a lead outside the accepted ranges, a missing continuation, a surrogate, or a value
  // past U+10FFFF. Each of these advances exactly one byte.
  const Case cases[] = {
      {"\u00e9", 0xE9, 2}, {"\U0001F61C", 0x1F61C, 4}, {"\ufffd", 0xFFFD, 3},
      {"\xc3", 0xFFFD, 1}, {"\xc0\xaf", 0xFFFD, 1},    {"\xed\xa0\x80", 0xFFFD, 1},
      {"\xff", 0xFFFD, 1}, {"\xe6\xbcx", 0xFFFD, 1},   {"\xf4\x90\x80\x80", 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8At(c.text, pos), c.first);
    EXPECT_EQ(pos, c.advance);
  }
}

}  // namespace
}  // namespace tabloom
