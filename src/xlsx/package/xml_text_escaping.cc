#include "xlsx/package/xml_text_escaping.h"

#include <cstddef>

#include "table/unicode_text.h"

namespace tabloom {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True when the character at `text[pos]` is written as `_xHHHH_`: a C0
// control other than tab, line feed and carriage return, or U+FFFE or U+FFFF.
bool WrittenAsSpreadsheetEscape(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x20) return byte != '\t' && byte != '\n' && byte != '\r';
  return text.substr(pos, 3) == "\xEF\xBF\xBE" || text.substr(pos, 3) == "\xEF\xBF\xBF";
}

// True when the output for `text` at `pos` would read `_xHHHH_`: either the
// text holds that sequence itself, or it holds `_xHHHH` just before a
// character whose own escape supplies the closing "_".
bool StartsEscapeSequence(std::string_view text, std::size_t pos) {
  return pos + 7 <= text.size() && text[pos] == '_' && text[pos + 1] == 'x' &&
         IsHexDigit(text[pos + 2]) && IsHexDigit(text[pos + 3]) && IsHexDigit(text[pos + 4]) &&
         IsHexDigit(text[pos + 5]) &&
         (text[pos + 6] == '_' || WrittenAsSpreadsheetEscape(text, pos + 6));
}

void AppendSpreadsheetEscape(std::string& out, char32_t code_point) {
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4)
    out.push_back(kHexDigits[(code_point >> shift) & 0xF]);
  out.push_back('_');
}

bool IsPlainAscii(unsigned char byte) {
  return byte >= 0x20 && byte < 0x80 && byte != '&' && byte != '<' && byte != '>' && byte != '"' &&
         byte != '_';
}

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Copy the longest run that needs no attention in one go.
    std::size_t run_end = pos;
    while (run_end < text.size() && IsPlainAscii(static_cast<unsigned char>(text[run_end]))) {
      ++run_end;
    }
    out.append(text.data() + pos, run_end - pos);
    pos = run_end;
    if (pos == text.size()) break;

    const char c = text[pos];
    switch (c) {
      case '&':
        out += "&amp;";
        ++pos;
        continue;
      case '<':
        out += "&lt;";
        ++pos;
        continue;
      case '>':
        out += "&gt;";
        ++pos;
        continue;
      case '"':
        out += "&quot;";
        ++pos;
        continue;
      case '_':
        out += StartsEscapeSequence(text, pos) ? "_x005F_" : "_";
        ++pos;
        continue;
      case '\t':
        out += attribute ? "&#9;" : "\t";
        ++pos;
        continue;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        ++pos;
        continue;
      case '\r':
        // A character reference survives line-end normalisation in every
        // XML parser, so readers that do not decode `_xHHHH_` in cell values
        // still get the carriage return back.
        out += "&#13;";
        ++pos;
        continue;
      default: break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      AppendSpreadsheetEscape(out, byte);
      ++pos;
      continue;
    }
    // A non-ASCII character: keep its bytes when they are well-formed.
    const std::size_t start = pos;
    const char32_t code_point = DecodeUtf8At(text, pos);
    if (code_point == 0xFFFE || code_point == 0xFFFF) {
      AppendSpreadsheetEscape(out, code_point);
    } else if (code_point == kReplacementCharacter && pos - start == 1) {
      AppendUtf8(out, kReplacementCharacter);
    } else {
      out.append(text.data() + start, pos - start);
    }
  }
}

}  // namespace

void AppendEscapedXmlText(std::string& out, std::string_view text) {
  AppendEscaped(out, text, /*attribute=*/false);
}

void AppendEscapedXmlAttribute(std::string& out, std::string_view text) {
  AppendEscaped(out, text, /*attribute=*/true);
}

}  // namespace tabloom
