// The sample table: one worksheet's headers and its non-blank data rows.
#ifndef TABLOOM_TABLE_EXCEL_TABLE_DATA_H_
#define TABLOOM_TABLE_EXCEL_TABLE_DATA_H_

#include <optional>
#include <string>
#include <vector>

#include "table/number_format_code.h"
#include "table/table_cell_value.h"

namespace tabloom {

/// One data row: the value under each header, by header position
/// (`row[i]` belongs to `headers[i]`; `Empty` where the sheet has no cell).
using TableRow = std::vector<TableCellValue>;

/// How a column of the sample sheet looks.
struct SampleColumnLook {
  /// The number format that most of the column's number and date cells
  /// carry (General when they carry none, or there are none).
  NumberFormatCode number_format;
  /// The sheet's width for the column, in characters, when it gives one.
  std::optional<double> width;
};

/// Built once by the reader and never changed afterwards.
///
/// Invariants: `headers` is not empty; every header is non-empty, trimmed and
/// unique without regard to case; every row has exactly `headers.size()`
/// values and at least one of them is not blank; `rows` is not empty.
struct ExcelTableData {
  std::string sheet_name;
  std::vector<std::string> headers;
  std::vector<TableRow> rows;
  /// Parallel to `headers`, or empty when the reader did not look.
  std::vector<SampleColumnLook> column_looks;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_EXCEL_TABLE_DATA_H_
