// Whole-text shape tests that the value generators use to imitate samples.
// A decimal digit is any Unicode decimal digit (category Nd); letters are
// ASCII only; "$" also matches before one final line feed.
#ifndef TABLOOM_PROFILING_VALUE_SHAPE_PATTERNS_H_
#define TABLOOM_PROFILING_VALUE_SHAPE_PATTERNS_H_

#include <cstddef>
#include <string_view>

namespace tabloom::ValueShapePatterns {

/// `DigitsOnlyPattern`, ^\d+$.
bool MatchesDigitsOnly(std::string_view text);
/// `LettersOnlyPattern`, ^[A-Za-z]+$.
bool MatchesLettersOnly(std::string_view text);
/// `AlphanumericPattern`, ^[A-Za-z0-9]+$.
bool MatchesAlphanumeric(std::string_view text);
/// Number of matches of `DigitPattern`, \d: the decimal digits in `text`.
std::size_t CountDigits(std::string_view text);

}  // namespace tabloom::ValueShapePatterns

#endif  // TABLOOM_PROFILING_VALUE_SHAPE_PATTERNS_H_
