// The invariant text forms of numbers ("." decimal point, "-" minus sign, no
// group separators) and their strict parsers.
#ifndef TABLOOM_TABLE_NUMBER_TEXT_H_
#define TABLOOM_TABLE_NUMBER_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tabloom {

/// Whole-number text: decimal digits with a leading "-" when negative.
std::string FormatWholeNumber(std::int64_t value);

/// Real-number text: the shortest digits that read back as `value`, in plain
/// notation when the decimal exponent e of the first digit satisfies
/// -4 <= e < max(17, digit count), else as 1.5E-06 / 1E+17. "NaN",
/// "Infinity", "-Infinity" and "-0" for the special values.
std::string FormatRealNumber(double value);

/// Parses optional white space, an optional "+" or "-", ASCII digits and
/// optional white space into a signed 64-bit integer. White space is any
/// Unicode white space, as everywhere else in the program. False, with `out`
/// 0, when the text has any other form or the value does not fit.
[[nodiscard]] bool TryParseInt64(std::string_view text, std::int64_t& out);

/// As `TryParseInt64`, for a signed 32-bit integer.
[[nodiscard]] bool TryParseInt32(std::string_view text, std::int32_t& out);

/// Parses optional (Unicode) white space, an optional sign, digits with an
/// optional "." and fraction (at least one digit in all), an optional
/// exponent ("e"/"E", optional sign, digits) and optional white space. No
/// group separators, currency symbols or special names. False, with `out` 0,
/// otherwise. Values beyond the double range give the infinities, values
/// below its smallest step give zero, as correct rounding would.
[[nodiscard]] bool TryParseInvariantDouble(std::string_view text, double& out);

/// `value` rounded to `places` decimal places, halves to the even neighbour,
/// keeping its sign (a negative value that rounds to zero gives negative
/// zero); values of magnitude 1e16 or more (and NaN) are returned unchanged,
/// since they have no fractional digits left to round. Money is rounded to
/// cents with `places` 2 wherever it is learned, generated or written.
/// REQUIRES: 0 <= places <= 8.
double RoundToPlaces(double value, int places);

}  // namespace tabloom

#endif  // TABLOOM_TABLE_NUMBER_TEXT_H_
