// Shape tests on sample texts that the value generators use to imitate them.
// A decimal digit is any Unicode decimal digit (category Nd) of the Basic
// Multilingual Plane; letters are ASCII only. Texts count UTF-16 units, so a
// character outside the BMP (two surrogate units) is neither letter nor digit.
// The whole-text tests also accept the text followed by one final line feed.
#ifndef TABLOOM_PROFILING_VALUE_SHAPE_PATTERNS_H_
#define TABLOOM_PROFILING_VALUE_SHAPE_PATTERNS_H_

#include <cstddef>
#include <string_view>

namespace tabloom::ValueShapePatterns {

/// `DigitsOnlyPattern`, ^\d+$: one or more decimal digits of any script.
bool MatchesDigitsOnly(std::string_view text);
/// `LettersOnlyPattern`, ^[A-Za-z]+$: one or more ASCII letters.
bool MatchesLettersOnly(std::string_view text);
/// `AlphanumericPattern`, ^[A-Za-z0-9]+$: one or more ASCII letters or
/// digits.
bool MatchesAlphanumeric(std::string_view text);
/// Number of matches of `DigitPattern`, \d: the decimal digits in `text`.
std::size_t CountDigits(std::string_view text);

}  // namespace tabloom::ValueShapePatterns

#endif  // TABLOOM_PROFILING_VALUE_SHAPE_PATTERNS_H_
