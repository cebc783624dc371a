/*
 * Decodes and encodes UTF-8 one code point at a time and builds the text helpers on that decoder:
 * UTF-16 length, terminal width, truncation, character classes, trimming and case mapping. Every
 * loop moves forward with DecodeUtf8At. That call never fails and always advances at least one
 * byte, so malformed input is read byte by byte as U+FFFD instead of stopping the loop. The
 * character classes ask ICU only about BMP code points above ASCII, and they reject supplementary
 * ones first.
 */
#include "table/unicode_text.h"

#include <unicode/uchar.h>

#include <cstdint>

namespace tabloom {
namespace {

constexpr bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr bool IsSurrogate(char32_t code_point) {
  return code_point >= 0xD800 && code_point <= 0xDFFF;
}

unsigned char ByteAt(std::string_view text, std::size_t pos) {
  return static_cast<unsigned char>(text[pos]);
}

char AsChar(std::uint32_t byte) { return static_cast<char>(static_cast<unsigned char>(byte)); }

}  // namespace

// Worked example: the bytes C3 A9. Lead C3 selects two bytes and keeps 0x03, and the continuation
// adds its low six bits: (0x03 << 6) | 0x29 = 0xE9. That is at least the two-byte minimum 0x80, so
// pos moves by 2. Every failure below moves pos by one byte only, so the next byte is then tried
// as a lead.
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos) {
  const unsigned char lead = ByteAt(text, pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  // 0xC0 and 0xC1 are left out because they could only start an overlong form. Leads above 0xF4
  // could only give values past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1Fu;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0Fu;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07u;
    minimum = 0x10000;
  } else {
    ++pos;
    return kReplacementCharacter;
  }
  // This is checked before any continuation byte is read, so no byte past the end is ever touched.
  if (pos + length > text.size()) {
    ++pos;
    return kReplacementCharacter;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char byte = ByteAt(text, pos + i);
    if (!IsContinuation(byte)) {
      ++pos;
      return kReplacementCharacter;
    }
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  // The per-length minimum catches overlong three- and four-byte forms that the lead ranges let
  // through.
  if (code_point < minimum || code_point > 0x10FFFF || IsSurrogate(code_point)) {
    ++pos;
    return kReplacementCharacter;
  }
  pos += length;
  return code_point;
}

// Example: U+00E9 is written as 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point > 0x10FFFF || IsSurrogate(code_point)) code_point = kReplacementCharacter;
  const std::uint32_t cp = code_point;
  if (cp < 0x80) {
    out.push_back(AsChar(cp));
  } else if (cp < 0x800) {
    out.push_back(AsChar(0xC0 | (cp >> 6)));
    out.push_back(AsChar(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(AsChar(0xE0 | (cp >> 12)));
    out.push_back(AsChar(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(AsChar(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(AsChar(0xF0 | (cp >> 18)));
    out.push_back(AsChar(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(AsChar(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(AsChar(0x80 | (cp & 0x3F)));
  }
}

// Each invalid byte counts as one unit, since it decodes to U+FFFD.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < text.size()) units += DecodeUtf8At(text, pos) > 0xFFFF ? 2u : 1u;
  return units;
}

// A code point with a non-zero combining class or of category Mn adds nothing, so a letter
// followed by an accent counts once. A U+FFFD from a bad byte takes one column.
std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto code_point = static_cast<UChar32>(DecodeUtf8At(text, pos));
    if (u_getCombiningClass(code_point) != 0 || u_charType(code_point) == U_NON_SPACING_MARK) {
      continue;
    }
    const auto east_asian = u_getIntPropertyValue(code_point, UCHAR_EAST_ASIAN_WIDTH);
    width += east_asian == U_EA_WIDE || east_asian == U_EA_FULLWIDTH ? 2 : 1;
  }
  return width;
}

// Decoding into `next` leaves pos at the start of a character that does not fit. Example: "ab"
// plus an emoji with max_units 3. After a and b, units is 2; the emoji needs 2 more and 4 > 3, so
// "ab" is returned. A max_units of 0 gives an empty view.
std::string_view TruncateUtf16(std::string_view text, std::size_t max_units) {
  std::size_t units = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    const std::size_t width = DecodeUtf8At(text, next) > 0xFFFF ? 2u : 1u;
    if (units + width > max_units) break;
    units += width;
    pos = next;
  }
  return text.substr(0, pos);
}

bool IsWhiteSpace(char32_t code_point) {
  // These controls, space and U+0085 are in no separator category, so they are tested directly.
  // Every other code point below U+00A0 is rejected here.
  if ((code_point >= 0x09 && code_point <= 0x0D) || code_point == 0x20 || code_point == 0x85) {
    return true;
  }
  if (code_point < 0xA0 || code_point > 0xFFFF) return false;
  const auto category = u_charType(static_cast<UChar32>(code_point));
  return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR ||
         category == U_PARAGRAPH_SEPARATOR;
}

bool IsLetter(char32_t code_point) {
  if (code_point < 0x80) {
    return (code_point >= 'A' && code_point <= 'Z') || (code_point >= 'a' && code_point <= 'z');
  }
  if (code_point > 0xFFFF) return false;
  switch (u_charType(static_cast<UChar32>(code_point))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: return true;
    default: return false;
  }
}

bool IsDecimalDigit(char32_t code_point) {
  if (code_point < 0x80) return code_point >= '0' && code_point <= '9';
  if (code_point > 0xFFFF) return false;
  return u_charType(static_cast<UChar32>(code_point)) == U_DECIMAL_DIGIT_NUMBER;
}

// An empty text skips the loop and counts as blank.
bool IsBlank(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!IsWhiteSpace(DecodeUtf8At(text, pos))) return false;
  }
  return true;
}

// `end` starts at `begin`, so a text of white space only gives an empty view. The call has already
// advanced pos, so `end` lands just past each character that is not white space.
std::string_view TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!IsWhiteSpace(DecodeUtf8At(text, next))) break;
    begin = next;
  }
  std::size_t end = begin;
  std::size_t pos = begin;
  while (pos < text.size()) {
    if (!IsWhiteSpace(DecodeUtf8At(text, pos))) end = pos;
  }
  return text.substr(begin, end - begin);
}

char32_t ToUpperSimple(char32_t code_point) {
  if (code_point < 0x80) {
    return (code_point >= 'a' && code_point <= 'z') ? code_point - 32 : code_point;
  }
  if (code_point > 0xFFFF) return code_point;
  const auto upper = static_cast<char32_t>(u_toupper(static_cast<UChar32>(code_point)));
  // Keep the UTF-16 length: a BMP character never maps outside the BMP.
  return upper > 0xFFFF ? code_point : upper;
}

// Characters that do not change are copied as their original bytes. An invalid byte decodes to
// U+FFFD, which maps to itself, so it passes through unchanged.
std::string ToUpperInvariant(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t code_point = DecodeUtf8At(text, pos);
    const char32_t upper = ToUpperSimple(code_point);
    if (upper == code_point) {
      out.append(text.substr(start, pos - start));
    } else {
      AppendUtf8(out, upper);
    }
  }
  return out;
}

// Decodes both texts in step without building either upper-case form. If one text ends first, its
// index is short and the result is false. Invalid bytes in both texts decode to U+FFFD and so
// match each other.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t pa = 0;
  std::size_t pb = 0;
  while (pa < a.size() && pb < b.size()) {
    if (ToUpperSimple(DecodeUtf8At(a, pa)) != ToUpperSimple(DecodeUtf8At(b, pb))) return false;
  }
  return pa == a.size() && pb == b.size();
}

// Compares byte by byte, so non-ASCII bytes must match exactly.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The size check keeps substr from being given an offset before the text's start. For example,
// "xlsx" checked against ".xlsx" returns false.
bool EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoreAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace tabloom
