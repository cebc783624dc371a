// Writes the synthetic rows into a new .xlsx workbook with one worksheet.
#ifndef TABLOOM_XLSX_EXCEL_WORKBOOK_WRITER_H_
#define TABLOOM_XLSX_EXCEL_WORKBOOK_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "table/row_source.h"

namespace tabloom::ExcelWorkbookWriter {

/// Writes `headers` and then every row of `rows` to a new workbook at
/// `output_path`, streaming the rows to the file as they are made: one
/// worksheet named `TruncateSheetName(sheet_name)`, header i in column i,
/// each row's values taken by header name from the positions that
/// `rows.ColumnNames()` gives, and formatted by `profiles[i].DisplayFormat()`.
///
/// Throws `InvalidOperationError` with "Cannot write a workbook without
/// column headers." or "Column profiles must align with headers." before
/// anything is created. The package is built in a temporary file beside the
/// output and moved into place only when complete. A symbolic link at
/// `output_path` is followed and the file it leads to replaced; an existing
/// file the user may not write is not replaced. A file-system failure
/// throws `InvalidOperationError` naming `output_path` ("Could not create /
/// write / replace the output file '<path>': <reason>."). On any failure,
/// those of `rows` included (passed on unchanged), the temporary file is
/// removed and an existing file at `output_path` is left untouched.
void Write(const std::string& output_path, std::string_view sheet_name,
           const std::vector<std::string>& headers, const std::vector<ColumnProfile>& profiles,
           RowSource& rows);

}  // namespace tabloom::ExcelWorkbookWriter

#endif  // TABLOOM_XLSX_EXCEL_WORKBOOK_WRITER_H_
