// A cell's number format as a workbook's styles give it: a built-in format
// named by its id alone, or a custom format code.
#ifndef TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_
#define TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_

#include <cstdint>
#include <string>

namespace tabloom {

struct NumberFormatCode {
  /// The built-in format's id (0 General, 1 "0", 3 "#,##0", 14 a short date,
  /// ...); ignored when `custom_code` is set.
  std::int32_t builtin_id = 0;
  /// A custom format code such as "dd/mm/yyyy" or "0.0%"; empty for a
  /// built-in format.
  std::string custom_code;

  /// True for the built-in General format, which shows numbers as typed.
  bool IsGeneral() const { return custom_code.empty() && builtin_id == 0; }

  friend bool operator==(const NumberFormatCode& a, const NumberFormatCode& b) {
    return a.custom_code == b.custom_code &&
           (!a.custom_code.empty() || a.builtin_id == b.builtin_id);
  }
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_
