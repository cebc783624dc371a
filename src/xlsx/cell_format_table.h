// Which cell formats of a workbook's styles part display numbers as dates or
// times, so that the reader can tell a date serial from a plain number.
#ifndef TABLOOM_XLSX_CELL_FORMAT_TABLE_H_
#define TABLOOM_XLSX_CELL_FORMAT_TABLE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/zip_archive.h"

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

/// True when the number format code holds a date or time token (d, m, y, h
/// or s, either case) outside quoted text, backslash-escaped characters, the
/// characters after "_" and "*", and square-bracket sections other than
/// elapsed-time ones ([h], [mm], [ss]).
bool IsDateFormatCode(std::string_view code);

/// The kind of a number format code, from the tokens `IsDateFormatCode`
/// looks at: a date when it holds y or d, or m without h or s (months); a
/// time when it holds h, s or an elapsed-time section but no y or d (m is
/// then minutes); otherwise a number.
NumberFormatKind GetFormatCodeKind(std::string_view code);

class CellFormatTable {
 public:
  /// Reads the `cellXfs` and `numFmts` of the styles part stored as `entry`.
  /// Throws `InvalidOperationError` when the part cannot be read or parsed.
  static CellFormatTable Read(ZipArchive& archive, const std::string& entry);

  /// Whether cell format `index` shows dates or times; none when the index
  /// names no cell format.
  std::optional<bool> IsDateFormat(std::int64_t index) const;

  /// What cell format `index` shows numbers as; none when the index names no
  /// cell format.
  std::optional<NumberFormatKind> GetKind(std::int64_t index) const;

 private:
  std::vector<NumberFormatKind> kinds_;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_CELL_FORMAT_TABLE_H_
