// One typed cell value: what the reader makes of a cell, what the profiler
// learns from and what the generator hands to the writer.
#ifndef TABLOOM_TABLE_TABLE_CELL_VALUE_H_
#define TABLOOM_TABLE_TABLE_CELL_VALUE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "table/date_time.h"

namespace tabloom {

enum class TableCellKind : std::int32_t {
  Empty = 0,
  Boolean = 1,
  Number = 2,  ///< Holds either a signed 64-bit integer or a double.
  Date = 3,
  Text = 4,
};

/// An immutable cell value. The default value is `Empty` and holds nothing.
class TableCellValue {
 public:
  TableCellValue() = default;

  static TableCellValue FromBoolean(bool value) { return TableCellValue(value); }
  static TableCellValue FromInteger(std::int64_t value) { return TableCellValue(value); }
  static TableCellValue FromDouble(double value) { return TableCellValue(value); }
  static TableCellValue FromDate(DateTime value) { return TableCellValue(value); }
  static TableCellValue FromText(std::string value) { return TableCellValue(std::move(value)); }

  TableCellKind Kind() const;

  /// The held value of each form, or null when another form (or nothing) is held.
  const bool* IfBoolean() const { return std::get_if<bool>(&value_); }
  const std::int64_t* IfInteger() const { return std::get_if<std::int64_t>(&value_); }
  const double* IfDouble() const { return std::get_if<double>(&value_); }
  const DateTime* IfDate() const { return std::get_if<DateTime>(&value_); }
  const std::string* IfText() const { return std::get_if<std::string>(&value_); }

  /// The text form: the text unchanged, "TRUE"/"FALSE", the round-trip date
  /// form, the real-number or whole-number text; no text when nothing is held.
  std::optional<std::string> AsString() const;

  /// True for `Empty`, or text that is empty or only white space.
  bool IsBlank() const;

  friend bool operator==(const TableCellValue&, const TableCellValue&) = default;

 private:
  using Storage = std::variant<std::monostate, std::string, bool, DateTime, double, std::int64_t>;

  template <typename T>
  explicit TableCellValue(T value) : value_(std::move(value)) {}

  Storage value_;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_TABLE_CELL_VALUE_H_
