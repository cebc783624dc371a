/*
 * Maps the text of a name-style option to a NameStyle and back, taking four fixed words in any
 * ASCII case.
 */
#include "app/name_style_parser.h"

#include "table/unicode_text.h"

namespace tabloom::NameStyleParser {

bool TryParse(std::string_view text, NameStyle& style) {
  // This is set before any check, so every refused text leaves style at Mock.
  style = NameStyle::Mock;
  if (IsBlank(text)) return false;
  if (EqualsIgnoreAsciiCase(text, "mock") || EqualsIgnoreAsciiCase(text, "test")) return true;
  if (EqualsIgnoreAsciiCase(text, "realistic") || EqualsIgnoreAsciiCase(text, "real")) {
    style = NameStyle::Realistic;
    return true;
  }
  return false;
}

std::string_view StyleName(NameStyle style) {
  return style == NameStyle::Realistic ? "realistic" : "mock";
}

}  // namespace tabloom::NameStyleParser
