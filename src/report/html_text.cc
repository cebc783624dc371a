/*
 * Escapes text for an HTML page one decoded code point at a time. Markup characters become
 * references, and unprintable characters and undecodable bytes become visible backslash escapes.
 * The rest is copied as its original bytes, so a cut by the character limit falls between code
 * points.
 */
#include "report/html_text.h"

#include "table/unicode_text.h"

namespace tabloom {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendHex(std::string& out, std::string_view prefix, std::uint32_t value, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += kHexDigits[(value >> shift) & 0xF];
}

// Noncharacters are U+FDD0 to U+FDEF and the last two code points of each plane, whose low 16 bits
// are FFFE or FFFF: 0x10FFFF & 0xFFFE gives 0xFFFE.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

}  // namespace

void AppendHtmlText(std::string& out, std::string_view text, std::size_t max_characters) {
  std::size_t characters = 0;
  for (std::size_t pos = 0; pos < text.size(); ++characters) {
    // At the last allowed slot, decode one character ahead: "…" replaces the rest only when more
    // follows, so "abcdef" with a limit of 6 is kept whole.
    if (characters + 1 == max_characters) {
      std::size_t rest = pos;
      (void)DecodeUtf8At(text, rest);
      if (rest < text.size()) {
        out += "\u2026";
        return;
      }
    }
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8At(text, pos);
    // A replacement character that took one byte stands for a byte that is
    // not UTF-8; a real U+FFFD takes three.
    if (c == kReplacementCharacter && pos - start == 1) {
      AppendHex(out, "\\x", static_cast<unsigned char>(text[start]), 2);
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '"': out += "&quot;"; continue;
      case '\'': out += "&#39;"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      AppendHex(out, "\\x", static_cast<std::uint32_t>(c), 2);
    } else if ((c >= 0x80 && c <= 0x9F) || IsNoncharacter(c)) {
      AppendHex(out, "\\u", static_cast<std::uint32_t>(c), c > 0xFFFF ? 6 : 4);
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
}

std::string HtmlText(std::string_view text, std::size_t max_characters) {
  std::string out;
  AppendHtmlText(out, text, max_characters);
  return out;
}

}  // namespace tabloom
