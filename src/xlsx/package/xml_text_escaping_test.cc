/*
 * Checks both escaping functions against one table, where each case gives the input, the expected
 * element text and the expected attribute value. The two outputs differ only where the input holds
 * a tab or line feed. The text output is appended after "<" to show that the functions append
 * rather than overwrite.
 */
#include "xlsx/package/xml_text_escaping.h"

#include <gtest/gtest.h>

#include <string>

namespace tabloom {
namespace {

struct Case {
  const char* name;
  std::string text;
  std::string expected_text;
  std::string expected_attribute;
};

TEST(XmlTextEscapingTest, EscapesWhatXmlCannotHoldAndKeepsTheRest) {
  // In the malformed case the expectation holds one U+FFFD for each byte the decoder rejects, and
  // the valid bytes between them are kept.
  const Case cases[] = {
      {"plain", "Hello, world", "Hello, world", "Hello, world"},
      {"empty", "", "", ""},
      {"markup", R"(a<b & c>"d" 'e')", "a&lt;b &amp; c&gt;&quot;d&quot; 'e'",
       "a&lt;b &amp; c&gt;&quot;d&quot; 'e'"},
      {"an entity stays literal", "&amp;", "&amp;amp;", "&amp;amp;"},
      // Parsers fold CR LF into LF and turn attribute white space into spaces.
      {"tab and line feed", "a\tb\nc", "a\tb\nc", "a&#9;b&#10;c"},
      {"carriage return", "a\r\nb\rc", "a&#13;\nb&#13;c", "a&#13;&#10;b&#13;c"},
      {"C0 controls", std::string("\x01\x08\x0B\x0C\x1F", 5) + std::string(1, '\0'),
       "_x0001__x0008__x000B__x000C__x001F__x0000_", "_x0001__x0008__x000B__x000C__x001F__x0000_"},
      {"noncharacters U+FFFE and U+FFFF", "a\xEF\xBF\xBE\xEF\xBF\xBFz", "a_xFFFE__xFFFF_z",
       "a_xFFFE__xFFFF_z"},
      // A literal escape sequence would otherwise be decoded by a reader.
      {"literal escape", "_x000D_ and _xabcd_", "_x005F_x000D_ and _x005F_xabcd_",
       "_x005F_x000D_ and _x005F_xabcd_"},
      {"underscores that are no escape", "_x00D_ _x000G_ snake_case _ __x0041",
       "_x00D_ _x000G_ snake_case _ __x0041", "_x00D_ _x000G_ snake_case _ __x0041"},
      {"escape at the very end", "a_x0041_", "a_x005F_x0041_", "a_x005F_x0041_"},
      // The escape of the next character would supply the closing "_".
      {"escape-like text before a control", "_xABCD\x01", "_x005F_xABCD_x0001_",
       "_x005F_xABCD_x0001_"},
      {"escape-like text before U+FFFE", "_x0041\xEF\xBF\xBE", "_x005F_x0041_xFFFE_",
       "_x005F_x0041_xFFFE_"},
      {"escape-like text before a character reference", "_x0041\r_x0041\t", "_x0041&#13;_x0041\t",
       "_x0041&#13;_x0041&#9;"},
      {"non-ASCII kept", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD",
       "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD",
       "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD"},
      {"DEL and C1 controls are legal XML", "\x7F\xC2\x85", "\x7F\xC2\x85", "\x7F\xC2\x85"},
      // One replacement character per bad byte keeps the output well-formed.
      {"malformed UTF-8", "a\xFF\xC3(\xED\xA0\x80z",
       "a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz",
       "a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The leading "<" must survive, which proves the function appends to out.
    std::string text = "<";
    AppendEscapedXmlText(text, c.text);
    EXPECT_EQ(text, "<" + c.expected_text) << "appends to what is there";
    std::string attribute;
    AppendEscapedXmlAttribute(attribute, c.text);
    EXPECT_EQ(attribute, c.expected_attribute);
  }
}

}  // namespace
}  // namespace tabloom
