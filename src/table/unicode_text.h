// Unicode helpers over UTF-8 text. Texts are UTF-8 in memory, but lengths and
// per-character tests count UTF-16 code units: a character outside the Basic
// Multilingual Plane counts as two units and, each unit being a surrogate, is
// neither a letter, a decimal digit nor white space.
#ifndef TABLOOM_TABLE_UNICODE_TEXT_H_
#define TABLOOM_TABLE_UNICODE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tabloom {

/// Code point used for bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// Decodes the code point that starts at `text[pos]` and advances `pos` past
/// it. An invalid or truncated sequence yields `kReplacementCharacter` and
/// advances by one byte. REQUIRES: pos < text.size().
char32_t DecodeUtf8At(std::string_view text, std::size_t& pos);

/// Appends the UTF-8 encoding of `code_point` (a surrogate or a value beyond
/// U+10FFFF is written as U+FFFD).
void AppendUtf8(std::string& out, char32_t code_point);

/// Number of UTF-16 code units `text` takes.
std::size_t Utf16Length(std::string_view text);

/// The columns `text` takes on a terminal: two for each East Asian wide or
/// full-width character (CJK ideographs, kana, Hangul, full-width forms),
/// none for combining marks, one for every other character.
std::size_t DisplayWidth(std::string_view text);

/// The longest prefix of `text` of at most `max_units` UTF-16 code units that
/// does not split a surrogate pair.
std::string_view TruncateUtf16(std::string_view text, std::size_t max_units);

/// Unicode white space: categories Zs, Zl, Zp, and U+0009 to U+000D, U+0085.
bool IsWhiteSpace(char32_t code_point);
/// A letter of any script: categories Lu, Ll, Lt, Lm, Lo (BMP only).
bool IsLetter(char32_t code_point);
/// A decimal digit of any script: category Nd (BMP only).
bool IsDecimalDigit(char32_t code_point);

/// The characters of `text` for which `keep(code_point)` holds, in order.
template <typename Keep>
std::string KeepCharacters(std::string_view text, Keep keep) {
  std::string kept;
  kept.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    if (keep(DecodeUtf8At(text, pos))) kept.append(text, start, pos - start);
  }
  return kept;
}

/// True when `text` is empty or made only of white space.
bool IsBlank(std::string_view text);
/// `text` without white space at either end.
std::string_view TrimWhiteSpace(std::string_view text);

/// Simple (one-to-one) upper-case mapping of a BMP code point; other code
/// points map to themselves, so the result keeps its UTF-16 length.
char32_t ToUpperSimple(char32_t code_point);
/// `text` with every character mapped by `ToUpperSimple`.
std::string ToUpperInvariant(std::string_view text);
/// Equality of the `ToUpperInvariant` forms, character by character.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

/// ASCII-only case-insensitive comparison ("XLSX" equals "xlsx").
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
/// True when `text` ends with `suffix`, ASCII letters compared without case.
bool EndsWithIgnoreAsciiCase(std::string_view text, std::string_view suffix);

}  // namespace tabloom

#endif  // TABLOOM_TABLE_UNICODE_TEXT_H_
