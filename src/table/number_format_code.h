// A cell's number format as a workbook's styles give it: a built-in format
// named by its id alone, or a custom format code.
#ifndef TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_
#define TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_

#include <cstdint>
#include <string>
#include <string_view>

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

/// The code a built-in number format stands for, as an English-language
/// spreadsheet program shows it ("0.00%" for 10, "m/d/yyyy" for the short
/// date 14, "General" for 0); empty for ids that name no built-in format.
std::string_view BuiltInFormatCode(std::int32_t id);

/// The code of `format`: its custom code, or `BuiltInFormatCode` of its id
/// ("General" for an id that names no built-in format).
std::string FormatCodeText(const NumberFormatCode& format);

}  // namespace tabloom

#endif  // TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_
