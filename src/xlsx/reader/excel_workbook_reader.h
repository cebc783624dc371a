// Reads one worksheet of an .xlsx workbook into the sample table.
//
// The package is read in one streaming pass per part: relationships lead
// from the package to the workbook part and from it to the chosen worksheet,
// its shared strings and its styles. Elements are matched by namespace and
// local name, so prefixed names and the strict variant of the format read
// too. The first `row` element that holds a non-blank cell gives the headers
// (renamed where they repeat without regard to case), each keeping the
// column it stands in; rows above it without text are skipped. A number in
// a header cell whose format shows dates or times reads as that date
// (yyyy-MM-dd, with HH:mm:ss when not midnight, or the time alone for a time
// of day); other header cells read as their text. Every later row is a data
// row in which each header takes the cell of its own column. Cells in
// columns without a header are left out, and a row whose header columns are
// all blank is dropped. For each header column the reader also notes the
// number format that most of its number and date cells carry and the
// sheet's width for it (`ExcelTableData::column_looks`).
//
// Cell typing is described in cell_typing.h. The table holds each distinct
// text once, however many cells refer to it.
//
// Limits, each refused with a one-line `InvalidOperationError`: 64 MiB
// inflated per part and 256 MiB per package (ZIP bombs), 256 levels of XML
// nesting, no document type declarations (entity expansion and external
// entities), 1 MiB of text per cell or shared string, 128 MiB of text kept
// in all (shared strings, headers and the table's distinct texts), 16384
// header columns, 5,000,000 cells in the table, 65536 relationships per part.
#ifndef TABLOOM_XLSX_EXCEL_WORKBOOK_READER_H_
#define TABLOOM_XLSX_EXCEL_WORKBOOK_READER_H_

#include <optional>
#include <string>
#include <string_view>

#include "table/excel_table_data.h"
#include "xlsx/reader/read_settings.h"

namespace tabloom::ExcelWorkbookReader {

/// Reads the sheet named `sheet_name` (compared without case), or, when it
/// is absent or blank, the first sheet that is not hidden (the first sheet
/// when all are). Throws `Error` with a one-line message
/// for every workbook that cannot be read, among them "The workbook does not
/// contain a workbook part.", "The workbook has no sheets.", "Worksheet 'X'
/// was not found. Available: A, B", "Could not resolve a worksheet to
/// read.", "The worksheet has no row data.", "The worksheet is empty.", "The
/// first row must contain column headers." and "No data rows were found
/// below the header row. Add at least one sample row."
/// `settings` says how many threads parse the worksheet's rows; the result
/// is the same with any number.
ExcelTableData Read(const std::string& path, const std::optional<std::string>& sheet_name,
                    const WorksheetReader::ReadSettings& settings = {});

/// As `Read`, over the bytes of a package held in memory.
ExcelTableData ReadFromBuffer(std::string_view bytes, const std::optional<std::string>& sheet_name,
                              const WorksheetReader::ReadSettings& settings = {});

}  // namespace tabloom::ExcelWorkbookReader

#endif  // TABLOOM_XLSX_EXCEL_WORKBOOK_READER_H_
