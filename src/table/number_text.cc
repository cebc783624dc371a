#include "table/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "table/unicode_text.h"

namespace tabloom {
namespace {

// The nearest whole number, halves to the even one. Like IEEE rounding the
// result keeps the sign of `x`, so -0.3 gives negative zero; floor + 1 alone
// would turn it into positive zero.
double RoundHalfToEven(double x) {
  const double floor = std::floor(x);
  const double fraction = x - floor;
  double nearest = floor + 1;
  if (fraction < 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) == 0)) nearest = floor;
  return std::copysign(nearest, x);
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// True when the unsigned decimal `text` (checked grammar, no sign) is at
// least 1 in magnitude, so that a range error means overflow rather than
// underflow. Only the position of the first significant digit and the
// exponent decide it: 0.000...1 with hundreds of zeros underflows although it
// has no exponent, and 1000...0e-400 may overflow although its exponent is
// negative.
bool IsAtLeastOne(std::string_view text) {
  const std::size_t e_pos = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e_pos);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  // Decimal exponent of the first significant digit, kept within +-2^40 so
  // that nothing overflows; far beyond any double either way.
  constexpr std::int64_t kLimit = std::int64_t{1} << 40;
  constexpr auto kLimitDigits = static_cast<std::size_t>(kLimit);
  std::int64_t magnitude = 0;
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;  // Zero never overflows.
  if (first < point) {
    magnitude = static_cast<std::int64_t>(std::min(point - first - 1, kLimitDigits));
  } else {
    magnitude = -static_cast<std::int64_t>(std::min(first - point, kLimitDigits));
  }
  std::int64_t exponent = 0;
  if (e_pos != std::string_view::npos) {
    std::size_t pos = e_pos + 1;
    const bool negative = text[pos] == '-';
    if (text[pos] == '+' || text[pos] == '-') ++pos;
    for (; pos < text.size(); ++pos) {
      exponent = std::min(exponent * 10 + (text[pos] - '0'), kLimit);
    }
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent >= 0;
}

}  // namespace

std::string FormatWholeNumber(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatRealNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // Whole numbers that a double holds exactly (dates' serial numbers, most
  // amounts) skip the digit search.
  constexpr double kTwoTo53 = 9007199254740992.0;
  if (std::fabs(value) < kTwoTo53 && value == std::trunc(value)) {
    return FormatWholeNumber(static_cast<std::int64_t>(value));
  }

  // Shortest round-trip digits, as d.ddde±x.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e_pos = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e_pos)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::from_chars(scientific.data() + e_pos + (scientific[e_pos + 1] == '+' ? 2 : 1),
                  scientific.data() + scientific.size(), exponent);
  const int digit_count = static_cast<int>(digits.size());

  std::string text = value < 0 ? "-" : "";
  if (exponent >= -4 && exponent < std::max(17, digit_count)) {
    if (exponent < 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    } else if (exponent >= digit_count - 1) {
      text += digits;
      text.append(static_cast<std::size_t>(exponent - digit_count + 1), '0');
    } else {
      const auto split = static_cast<std::size_t>(exponent + 1);
      text += digits.substr(0, split);
      text += '.';
      text += digits.substr(split);
    }
    return text;
  }
  text += digits[0];
  if (digit_count > 1) {
    text += '.';
    text += digits.substr(1);
  }
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

bool TryParseInt64(std::string_view text, std::int64_t& out) {
  out = 0;
  text = TrimWhiteSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Accumulate as a negative number so that the smallest value fits.
  std::int64_t value = 0;
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (char c : text) {
    if (!IsAsciiDigit(c)) return false;
    const int digit = c - '0';
    if (value < (kMin + digit) / 10) return false;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == kMin) return false;
    value = -value;
  }
  out = value;
  return true;
}

bool TryParseInt32(std::string_view text, std::int32_t& out) {
  out = 0;
  std::int64_t wide = 0;
  if (!TryParseInt64(text, wide) || wide < std::numeric_limits<std::int32_t>::min() ||
      wide > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  out = static_cast<std::int32_t>(wide);
  return true;
}

bool TryParseInvariantDouble(std::string_view text, double& out) {
  out = 0;
  text = TrimWhiteSpace(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Check the grammar by hand: from_chars alone would accept "inf" and "nan".
  std::size_t pos = 0;
  std::size_t mantissa_digits = 0;
  while (pos < text.size() && IsAsciiDigit(text[pos])) ++pos, ++mantissa_digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsAsciiDigit(text[pos])) ++pos, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t exponent_digits = 0;
    while (pos < text.size() && IsAsciiDigit(text[pos])) ++pos, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  if (pos != text.size()) return false;

  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity, underflow zero, as a round-to-nearest parser does.
    value = IsAtLeastOne(text) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

double RoundToPlaces(double value, int places) {
  if (!(std::fabs(value) < 1e16)) return value;
  double scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  return RoundHalfToEven(value * scale) / scale;
}

}  // namespace tabloom
