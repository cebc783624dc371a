// Which cell formats of a workbook's styles part display numbers as dates,
// times or plain numbers, so that the reader can tell a date serial from a
// number.
#ifndef TABLOOM_XLSX_CELL_FORMAT_TABLE_H_
#define TABLOOM_XLSX_CELL_FORMAT_TABLE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/number_format_code.h"
#include "xlsx/package/zip_archive.h"

namespace tabloom {

/// What a number format shows a number as.
enum class NumberFormatKind : std::uint8_t {
  kNumber,  ///< Neither a date nor a time.
  kDate,    ///< A date, with or without a time of day.
  kTime,    ///< A time or a duration, without a date.
};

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

class CellFormatTable {
 public:
  /// Reads the `cellXfs` and `numFmts` of the styles part stored as `entry`.
  /// Throws `InvalidOperationError` when the part cannot be read or parsed.
  static CellFormatTable Read(ZipArchive& archive, const std::string& entry);

  /// What cell format `index` shows numbers as; none when the index names no
  /// cell format.
  std::optional<NumberFormatKind> GetKind(std::int64_t index) const;

  /// The number format of cell format `index`: its custom code when the
  /// styles define one for its id, else the built-in id; none when the index
  /// names no cell format.
  std::optional<NumberFormatCode> GetNumberFormat(std::int64_t index) const;

  /// A small number that stands for the number format of cell format
  /// `index`: two cell formats get the same slot exactly when their number
  /// formats are equal. An index that names no cell format gets the slot of
  /// General (0), so that counting cells by slot needs no more entries than
  /// the styles part defines number formats.
  std::uint32_t NumberFormatSlot(std::int64_t index) const;

  /// The number format of `slot`. REQUIRES: `slot` came from this table.
  const NumberFormatCode& SlotFormat(std::uint32_t slot) const { return slot_formats_[slot]; }

 private:
  std::vector<NumberFormatKind> kinds_;
  std::vector<NumberFormatCode> formats_;
  std::vector<std::uint32_t> slots_;  // Per cell format.
  std::vector<NumberFormatCode> slot_formats_{NumberFormatCode()};
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_CELL_FORMAT_TABLE_H_
