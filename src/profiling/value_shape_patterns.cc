/*
 * Implements the fixed shape tests with hand-written loops instead of regular expressions. Each
 * whole-text test hands a run check to MatchesWholeText, which also tries the text without one
 * final line feed. Letter tests look at single bytes, while digit tests decode UTF-8 characters
 * and ask IsDecimalDigit.
 */
#include "profiling/value_shape_patterns.h"

#include "profiling/whole_text_match.h"
#include "table/unicode_text.h"

namespace tabloom::ValueShapePatterns {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsAsciiLetterOrDigit(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

// One or more bytes, each an ASCII character that `accepts`. Any byte of a
// multi-byte character is rejected, which rejects the character.
template <typename Accepts>
bool IsAsciiRun(std::string_view text, Accepts accepts) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!accepts(c)) return false;
  }
  return true;
}

bool IsDigitRun(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The loop has no step of its own, so each DecodeUtf8At call must move pos past what it
    // decodes; "12" followed by an Arabic-Indic five passes.
    if (!IsDecimalDigit(DecodeUtf8At(text, pos))) return false;
  }
  return true;
}

}  // namespace

bool MatchesDigitsOnly(std::string_view text) { return MatchesWholeText(text, IsDigitRun); }

bool MatchesLettersOnly(std::string_view text) {
  return MatchesWholeText(text, [](std::string_view t) { return IsAsciiRun(t, IsAsciiLetter); });
}

bool MatchesAlphanumeric(std::string_view text) {
  return MatchesWholeText(text,
                          [](std::string_view t) { return IsAsciiRun(t, IsAsciiLetterOrDigit); });
}

std::size_t CountDigits(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsDecimalDigit(DecodeUtf8At(text, pos))) ++count;
  }
  return count;
}

}  // namespace tabloom::ValueShapePatterns
