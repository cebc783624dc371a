/*
 * Decides whether a cell value stands for a whole 64-bit number. A held integer passes as it is,
 * and a held double passes when whole and in range. Any other value falls to its text form, tried
 * first as an integer and then as an invariant double held to the same whole-and-in-range test.
 */
#include "table/cell_value_parsing.h"

#include <cmath>
#include <limits>

#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom::CellValueParsing {
namespace {

// 2^63 is exact as a double, while the largest int64 is not, so range checks and saturation
// compare against this value.
constexpr double kTwoTo63 = 9223372036854775808.0;

bool TryWholeDouble(double x, std::int64_t& out) {
  if (!IsWholeNumber(x) || !IsInInt64Range(x)) return false;
  // The range check admits 2^63 itself, which saturates here to the largest int64.
  out = TruncateSaturating(x);
  return true;
}

}  // namespace

// The remainder by 1 is exactly x minus its truncation, which costs far less
// than a division (typing every number cell asks).
bool IsWholeNumber(double x) { return std::fabs(x - std::trunc(x)) < 1e-7; }

bool IsInInt64Range(double x) { return x >= -kTwoTo63 && x <= kTwoTo63; }

std::int64_t TruncateSaturating(double x) {
  if (x >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (x <= -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  // Comparisons with NaN are false, so a NaN would reach this cast, hence the header's
  // requirement.
  return static_cast<std::int64_t>(x);
}

bool TryParseWholeNumber(const TableCellValue& value, std::int64_t& out) {
  // Zeroed first, so every early false return leaves `out` at 0.
  out = 0;
  if (value.IsBlank()) return false;
  if (const std::int64_t* integer = value.IfInteger()) {
    out = *integer;
    return true;
  }
  if (const double* real = value.IfDouble(); real != nullptr && TryWholeDouble(*real, out)) {
    return true;
  }
  const std::optional<std::string> text = value.AsString();
  if (!text || IsBlank(*text)) return false;
  // Parsing as an integer first keeps values beyond double precision exact. Text past the int64
  // range fails here, and the double path then saturates it.
  if (TryParseInt64(*text, out)) return true;
  double parsed = 0;
  if (TryParseInvariantDouble(*text, parsed) && TryWholeDouble(parsed, out)) return true;
  // Reset so a false return leaves 0 whatever the parsers wrote into `out`.
  out = 0;
  return false;
}

}  // namespace tabloom::CellValueParsing
