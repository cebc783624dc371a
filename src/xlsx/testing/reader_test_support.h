// Helpers for the reader's tests: small packages built in memory, so that a
// test states the exact XML it feeds the reader, and the fixture folder.
#ifndef TABLOOM_XLSX_READER_TEST_SUPPORT_H_
#define TABLOOM_XLSX_READER_TEST_SUPPORT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table/table_cell_value.h"

namespace tabloom::test_support {

/// A ZIP archive holding `entries` (name, content), deflated, in order.
std::string BuildZip(const std::vector<std::pair<std::string, std::string>>& entries);

/// The parts of a one-sheet workbook; the XML of each is wrapped in its root
/// element with the transitional namespaces.
struct WorkbookSpec {
  /// The content of `sheetData` (the `row` elements).
  std::string sheet_data;
  /// When set, the children of `worksheet` in place of the `sheetData` built
  /// from `sheet_data`.
  std::optional<std::string> worksheet;
  /// `Relationship` elements of the workbook part listed before the ones the
  /// other fields make.
  std::string extra_relationships;
  /// The children of `workbook` before `sheets`, e.g. a `workbookPr`.
  std::string workbook_properties;
  /// The `sheet` elements; by default one sheet "Data" with r:id rId1.
  std::string sheets = R"(<sheet name="Data" sheetId="1" r:id="rId1"/>)";
  /// The `si` items of a shared-string part, when there is one.
  std::optional<std::string> shared_strings;
  /// The children of `styleSheet` of a styles part, when there is one.
  std::optional<std::string> styles;
};

/// The package bytes of `spec`.
std::string BuildWorkbook(const WorkbookSpec& spec);

/// The path of a file in testdata/reader.
std::string ReaderFixture(const std::string& name);

/// Short constructors of expected cell values.
TableCellValue Int(std::int64_t value);
TableCellValue Real(double value);
TableCellValue Text(std::string value);
TableCellValue Bool(bool value);
/// A date of unspecified zone, as serial numbers give.
TableCellValue Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
/// A local date, as date texts give.
TableCellValue LocalDate(int year, int month, int day);
inline const TableCellValue kEmpty;

/// Expects `actual` to equal `expected`, zone marker of a date included
/// (equality of cell values ignores it).
void ExpectSameValue(const TableCellValue& actual, const TableCellValue& expected);

}  // namespace tabloom::test_support

#endif  // TABLOOM_XLSX_READER_TEST_SUPPORT_H_
