// A cell's number format as a workbook's styles give it: a built-in format
// named by its id alone, or a custom format code; and what a format shows a
// number as (a date, a time or a plain number).
#ifndef TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_
#define TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tabloom {

/// What a number format shows a number as.
enum class NumberFormatKind : std::uint8_t {
  kNumber,  ///< Neither a date nor a time.
  kDate,    ///< A date, with or without a time of day.
  kTime,    ///< A time or a duration, without a date.
};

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

/// True for the built-in number format ids that show dates or times: 14 to
/// 22, 27 to 36, 45 to 47 and 50 to 58.
bool IsBuiltInDateFormatId(std::int64_t id);

/// The kind of a built-in number format id: times for 18 to 21 and 45 to 47,
/// dates for the other ids of `IsBuiltInDateFormatId`.
NumberFormatKind GetBuiltInFormatKind(std::int64_t id);

/// The kind of a number format code. A date when the code shows a year, a
/// day or a month; a time when it shows only hours, minutes, seconds, an
/// elapsed time ([h], [mm], [ss]) or AM/PM; otherwise a number. "m" is
/// minutes right after an hour or right before a second, else the month.
/// Letters in quoted text, backslash escapes, the character after "_" or
/// "*" and other square-bracket sections are literal.
NumberFormatKind GetFormatCodeKind(std::string_view code);

/// The kind of `format`: that of its custom code, or of its built-in id when
/// it has none.
NumberFormatKind GetNumberFormatKind(const NumberFormatCode& format);

}  // namespace tabloom

#endif  // TABLOOM_TABLE_NUMBER_FORMAT_CODE_H_
