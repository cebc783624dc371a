/*
 * Recognises the namespace URIs and relationship types of the transitional and strict
 * SpreadsheetML variants by comparing them with fixed strings. It also decodes `_xHHHH_` escapes
 * into UTF-8 and turns the letters of a cell reference into a 0-based column number. Decoding
 * tests each position for the 7-character pattern, joins a high surrogate with an immediately
 * following low-surrogate escape, and writes U+FFFD for any surrogate left unpaired.
 */
#include "xlsx/package/spreadsheet_ml.h"

#include <cstddef>
#include <optional>

#include "table/unicode_text.h"

namespace tabloom::SpreadsheetMl {
namespace {

constexpr std::string_view kTransitionalMain =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kStrictMain = "http://purl.oclc.org/ooxml/spreadsheetml/main";
constexpr std::string_view kTransitionalRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kStrictRelationships =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Any non-hex character rejects the whole escape; `EscapeAt` always passes four digits, so the
// value fits in 16 bits and the cast loses nothing.
std::optional<char16_t> HexUnit(std::string_view hex) {
  unsigned value = 0;
  for (char c : hex) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return static_cast<char16_t>(value);
}

// The code unit of an escape starting at `text[pos]`, or none.
std::optional<char16_t> EscapeAt(std::string_view text, std::size_t pos) {
  // Bounds are checked first, so indexing up to `pos + 6` stays inside `text`; "_x004_" is too
  // short and "_X0041_" fails the lowercase 'x' test.
  if (pos + 7 > text.size() || text[pos] != '_' || text[pos + 1] != 'x' || text[pos + 6] != '_') {
    return std::nullopt;
  }
  return HexUnit(text.substr(pos + 2, 4));
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool IsMainNamespace(std::string_view uri) {
  return uri == kTransitionalMain || uri == kStrictMain || uri.empty();
}

bool IsPhoneticElement(const XmlName& name) {
  return IsMainNamespace(name.uri) && (name.local == "rPh" || name.local == "phoneticPr");
}

bool IsRelationshipsNamespace(std::string_view uri) {
  return uri == kTransitionalRelationships || uri == kStrictRelationships;
}

bool IsPackageRelationshipsNamespace(std::string_view uri) { return uri == kPackageRelationships; }

// The length check pins the type to the base, one '/', then the kind, so kind "sheet" does not
// match ".../relationships/worksheet" even though it ends with "sheet".
bool IsRelationshipType(std::string_view type, std::string_view kind) {
  for (std::string_view base : {kTransitionalRelationships, kStrictRelationships}) {
    if (type.size() == base.size() + 1 + kind.size() && type.starts_with(base) &&
        type[base.size()] == '/' && type.ends_with(kind)) {
      return true;
    }
  }
  return false;
}

std::string DecodeEscapes(std::string_view text) {
  // Without "_x" no escape can start, so the text is returned unchanged without a byte-by-byte
  // scan.
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::optional<char16_t> unit = EscapeAt(text, pos);
    if (!unit) {
      // Bytes outside escapes are copied one at a time, so multi-byte UTF-8 sequences pass through
      // intact.
      out.push_back(text[pos]);
      ++pos;
      continue;
    }
    pos += 7;
    if (IsHighSurrogate(*unit)) {
      // The low half must be the very next escape; otherwise the high half becomes U+FFFD and the
      // following text is decoded on its own.
      const std::optional<char16_t> low = EscapeAt(text, pos);
      if (low && IsLowSurrogate(*low)) {
        pos += 7;
        // For D83D and DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(*unit) - 0xD800) << 10) +
                            (static_cast<char32_t>(*low) - 0xDC00));
        continue;
      }
      AppendUtf8(out, kReplacementCharacter);
      continue;
    }
    AppendUtf8(out, IsLowSurrogate(*unit) ? kReplacementCharacter : static_cast<char32_t>(*unit));
  }
  return out;
}

std::int64_t GetColumnIndex(std::optional<std::string_view> reference) {
  // Letters are read until the first non-letter, so "$B$2" stops at '$' and gives 0.
  if (!reference) return 0;
  // Saturating well above the largest column (XFD) keeps the arithmetic in
  // range; such a cell lies beyond every header anyway.
  constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
  std::int64_t value = 0;
  for (char c : *reference) {
    int letter = 0;
    if (c >= 'A' && c <= 'Z') {
      letter = c - 'A' + 1;
    } else if (c >= 'a' && c <= 'z') {
      letter = c - 'a' + 1;
    } else {
      break;
    }
    // Once `value` reaches 2^40 it stays there; before that, one step gives at most about 26 ×
    // 2^40, far below the int64 limit.
    value = value >= kSaturation ? kSaturation : value * 26 + letter;
  }
  // Column "A" reads as 1 before the -1; a result of 0 means no letters were read.
  return value > 0 ? value - 1 : 0;
}

}  // namespace tabloom::SpreadsheetMl
