// Writes the synthetic rows into a new .xlsx workbook with one worksheet.
#ifndef TABLOOM_XLSX_EXCEL_WORKBOOK_WRITER_H_
#define TABLOOM_XLSX_EXCEL_WORKBOOK_WRITER_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/number_display_format.h"
#include "table/number_format_code.h"
#include "table/row_block_source.h"
#include "xlsx/package/byte_sink.h"

namespace tabloom::ExcelWorkbookWriter {

/// The number formats of the fixed stylesheet.
NumberFormatCode IntegerNumberFormat();   ///< Built-in 1: "0".
NumberFormatCode CurrencyNumberFormat();  ///< "$#,##0.00".
NumberFormatCode DateNumberFormat();      ///< "yyyy-mm-dd".

/// One column of the written sheet: its header, how its numbers show and
/// how wide it is.
struct OutputColumn {
  std::string header;
  NumberDisplayFormat format = NumberDisplayFormat::General;
  /// Width in characters of the default font; 0 leaves the reader's
  /// default width.
  double width = 0;
  /// The number formats of the column's number and date cells. When no
  /// column sets one, the workbook has the fixed stylesheet and `format`
  /// chooses; otherwise the stylesheet holds the formats the columns use,
  /// a missing one standing for the fixed format of `format` (numbers) or
  /// `DateNumberFormat` (dates).
  std::optional<NumberFormatCode> number_format = std::nullopt;
  std::optional<NumberFormatCode> date_format = std::nullopt;
};

/// What a finished `Write` tells its caller.
struct WriteSummary {
  /// The headers of the columns in which a text (the header's own included)
  /// was longer than a cell holds and was cut, in column order.
  std::vector<std::string> cut_columns;
};

struct WriteOptions {
  /// Worker threads that format and deflate row blocks. At least 1.
  int threads = 1;
  /// Called on the calling thread each time blocks have been handed to the
  /// sink, with the number of data rows written so far.
  std::function<void(std::int64_t rows_written)> on_rows_written;
};

/// Writes a whole workbook to `sink`: one worksheet named
/// `TruncateSheetName(sheet_name)`, column i headed `columns[i].header`,
/// then every row of `rows`, each cell taken by header name from the
/// positions that `rows.ColumnNames()` gives and formatted by
/// `columns[i].format`, column widths and number formats as `OutputColumn`
/// states. Texts longer than a cell holds are cut (see `CreateDataCell`) and
/// their columns named in the result.
///
/// Blocks of rows are made, formatted and deflated on `options.threads`
/// workers and appended in block order, so the bytes are the same at any
/// thread count; memory stays bounded whatever the row and thread counts.
///
/// Throws `InvalidOperationError` with "Cannot write a workbook without
/// column headers." before anything is written. Errors of `rows` and of
/// `sink` pass through unchanged; of several failing blocks, the error of the
/// lowest is reported.
WriteSummary Write(ByteSink& sink, std::string_view sheet_name,
                   const std::vector<OutputColumn>& columns, const RowBlockSource& rows,
                   const WriteOptions& options = {});

/// As above, written to a new workbook at `output_path`.
///
/// The package is built in an `AtomicOutputFile` and moved into place only
/// when complete; its errors (a target that is not a regular file or is
/// read-only, file-system failures) pass unchanged. On any failure, those of
/// `rows` included (passed on unchanged), the temporary file is removed and
/// an existing file at `output_path` is left untouched.
WriteSummary Write(const std::string& output_path, std::string_view sheet_name,
                   const std::vector<OutputColumn>& columns, const RowBlockSource& rows,
                   const WriteOptions& options = {});

}  // namespace tabloom::ExcelWorkbookWriter

#endif  // TABLOOM_XLSX_EXCEL_WORKBOOK_WRITER_H_
