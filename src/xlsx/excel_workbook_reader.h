// Reads one worksheet of an .xlsx workbook into the sample table.
#ifndef TABLOOM_XLSX_EXCEL_WORKBOOK_READER_H_
#define TABLOOM_XLSX_EXCEL_WORKBOOK_READER_H_

#include <optional>
#include <string>
#include <string_view>

#include "table/excel_table_data.h"

namespace tabloom::ExcelWorkbookReader {

/// Reads the sheet named `sheet_name` (compared without case), or the first
/// sheet when it is absent or blank. Throws `Error` with a one-line message
/// for every workbook that cannot be read.
ExcelTableData Read(const std::string& path, const std::optional<std::string>& sheet_name);

/// As `Read`, over the bytes of a package held in memory.
ExcelTableData ReadFromBuffer(std::string_view bytes, const std::optional<std::string>& sheet_name);

}  // namespace tabloom::ExcelWorkbookReader

#endif  // TABLOOM_XLSX_EXCEL_WORKBOOK_READER_H_
