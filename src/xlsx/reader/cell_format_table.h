// Which cell formats of a workbook's styles part display numbers as dates,
// times or plain numbers, so that the reader can tell a date serial from a
// number.
#ifndef TABLOOM_XLSX_CELL_FORMAT_TABLE_H_
#define TABLOOM_XLSX_CELL_FORMAT_TABLE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/number_format_code.h"
#include "xlsx/package/zip_archive.h"

namespace tabloom {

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
