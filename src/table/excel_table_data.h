// The sample table: one worksheet's headers and its non-blank data rows,
// held column by column.
#ifndef TABLOOM_TABLE_EXCEL_TABLE_DATA_H_
#define TABLOOM_TABLE_EXCEL_TABLE_DATA_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "table/number_format_code.h"
#include "table/sample_column.h"
#include "table/table_cell_value.h"

namespace tabloom {

/// The columns of a worksheet's grid (A to XFD): the most headers a table or
/// a saved profile holds.
inline constexpr std::size_t kMaxSheetColumns = 16384;

/// One row of values by header position (`row[i]` belongs to `headers[i]`;
/// `Empty` where there is no value), as generated rows are handed on.
using TableRow = std::vector<TableCellValue>;

/// How a column of the sample sheet looks.
struct SampleColumnLook {
  /// The number format that most of the column's number and date cells
  /// carry (General when they carry none, or there are none).
  NumberFormatCode number_format;
  /// The sheet's width for the column, in characters, when it gives one.
  std::optional<double> width;
  /// When `number_format` shows times: the coarsest of a fixed set of steps
  /// (an hour, 30, 15, 10, 5 and 1 minutes, 30, 15, 10, 5 and 1 seconds,
  /// tenths, hundredths and thousandths of a second) that every number cell
  /// of the column is a whole multiple of, in seconds; none when no step
  /// fits.
  std::optional<double> time_step_seconds;
};

/// Built once by the reader and never changed afterwards.
///
/// Invariants: `headers` is not empty; every header is non-empty, trimmed and
/// unique without regard to case; `columns[i]` holds the values under
/// `headers[i]`, one per data row in sheet order (`Empty` where the sheet
/// has no cell); all columns have the same number of rows, at least one, and
/// no row is blank in every column. The columns share one pool of texts.
struct ExcelTableData {
  std::string sheet_name;
  std::vector<std::string> headers;
  std::vector<SampleColumn> columns;
  /// Parallel to `headers`, or empty when the reader did not look.
  std::vector<SampleColumnLook> column_looks;

  std::size_t RowCount() const { return columns.empty() ? 0 : columns.front().size(); }
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_EXCEL_TABLE_DATA_H_
