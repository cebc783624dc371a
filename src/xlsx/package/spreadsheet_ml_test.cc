/*
 * Table-driven tests of `SpreadsheetMl`: escape decoding, column numbers from cell references, and
 * relationship-type matching across both variants of the format.
 */
#include "xlsx/package/spreadsheet_ml.h"

#include <gtest/gtest.h>

namespace tabloom::SpreadsheetMl {
namespace {

TEST(SpreadsheetMlTest, DecodesCharacterEscapes) {
  struct Case {
    std::string_view text;
    std::string_view decoded;
  };
  // The malformed escapes (a non-hex digit, only three digits, a capital X) come back unchanged,
  // because `EscapeAt` rejects them and every byte is copied.
  const Case cases[] = {
      {"a_x000D_b", "a\rb"},
      {"_x000d_", "\r"},  // Hex digits in either case.
      {"_x0041__x0042_", "AB"},
      // An escaped underscore shields what follows from being read as an escape.
      {"_x005F_x0041_", "_x0041_"},
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},  // A surrogate pair joins into U+1F600.
      {"_xD83D_", "\xEF\xBF\xBD"},             // A lone surrogate is U+FFFD.
      {"_x00E9_", "\xC3\xA9"},
      {"_x12G4_", "_x12G4_"},
      {"_x004_", "_x004_"},
      {"_X0041_", "_X0041_"},
      {"plain_text", "plain_text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecodeEscapes(c.text), c.decoded);
  }
}

TEST(SpreadsheetMlTest, GetsColumnIndexFromReference) {
  struct Case {
    std::optional<std::string_view> reference;
    std::int64_t index;
  };
  // "$B$2" gives 0 because reading stops at the leading '$'; the long run of Z saturates at 2^40
  // and the final -1 gives 2^40 - 1.
  const Case cases[] = {
      {std::nullopt, 0},
      {"", 0},
      {"A1", 0},
      {"B7", 1},
      {"Z9", 25},
      {"AA1", 26},
      {"xfd1", 16383},
      {"123", 0},
      {"$B$2", 0},
      {"ZZZZZZZZZZZZZZZZZZZZ1", (std::int64_t{1} << 40) - 1},  // Saturates instead of overflowing.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference.value_or("(none)"));
    EXPECT_EQ(GetColumnIndex(c.reference), c.index);
  }
}

// One type from each variant must match, while a different kind or a base outside both variants
// must not.
TEST(SpreadsheetMlTest, MatchesRelationshipTypesOfBothVariants) {
  EXPECT_TRUE(IsRelationshipType(
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet",
      "worksheet"));
  EXPECT_TRUE(IsRelationshipType(
      "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument", "officeDocument"));
  EXPECT_FALSE(IsRelationshipType(
      "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet",
      "worksheet"));
  // Ends with the kind but lacks either base, so the prefix test rejects it.
  EXPECT_FALSE(IsRelationshipType("http://example.com/worksheet", "worksheet"));
}

}  // namespace
}  // namespace tabloom::SpreadsheetMl
