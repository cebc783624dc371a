/*
 * Defines the workbook writer's entry point: it reads none of its arguments, never pulls a row
 * from `rows`, and always throws InvalidOperationError with a fixed message.
 */
#include "xlsx/excel_workbook_writer.h"

#include "table/errors.h"

namespace tabloom::ExcelWorkbookWriter {

void Write(const std::string& output_path, std::string_view sheet_name,
           const std::vector<std::string>& headers, const std::vector<ColumnProfile>& profiles,
           RowSource& rows) {
  (void)output_path;
  (void)sheet_name;
  (void)headers;
  (void)profiles;
  (void)rows;
  throw InvalidOperationError("Workbook writing is not available yet.");
}

}  // namespace tabloom::ExcelWorkbookWriter
