#include "xlsx/excel_workbook_reader.h"

#include "table/errors.h"

namespace tabloom::ExcelWorkbookReader {

ExcelTableData Read(const std::string& path, const std::optional<std::string>& sheet_name) {
  (void)path;
  (void)sheet_name;
  throw InvalidOperationError("Workbook reading is not available yet.");
}

ExcelTableData ReadFromBuffer(std::string_view bytes, const std::optional<std::string>& sheet_name) {
  (void)bytes;
  (void)sheet_name;
  throw InvalidOperationError("Workbook reading is not available yet.");
}

}  // namespace tabloom::ExcelWorkbookReader
