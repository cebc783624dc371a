// The whole number that a cell value stands for, and the rules for when a
// double counts as whole.
#ifndef TABLOOM_TABLE_CELL_VALUE_PARSING_H_
#define TABLOOM_TABLE_CELL_VALUE_PARSING_H_

#include <cstdint>

#include "table/table_cell_value.h"

namespace tabloom::CellValueParsing {

/// True when |remainder of x / 1| < 1e-7 (so 3.00000005 is whole and
/// 2.99999995 is not). NaN and the infinities are not whole.
bool IsWholeNumber(double x);

/// True when -2^63 <= x <= 2^63.
bool IsInInt64Range(double x);

/// `x` cut toward zero, saturated to the 64-bit range: 2^63 and beyond give
/// the largest value, -2^63 and below the smallest. REQUIRES: `x` is not NaN.
std::int64_t TruncateSaturating(double x);

/// The whole number `value` stands for: a held integer, a held whole double
/// in range, or a text (or a double's text form) that parses as a 64-bit
/// integer or as a whole double in range under invariant conventions.
/// False, with `out` 0, for blanks, booleans, dates and anything else.
[[nodiscard]] bool TryParseWholeNumber(const TableCellValue& value, std::int64_t& out);

}  // namespace tabloom::CellValueParsing

#endif  // TABLOOM_TABLE_CELL_VALUE_PARSING_H_
