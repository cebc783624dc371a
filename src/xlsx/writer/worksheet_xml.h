// The worksheet part's rows and cells as SpreadsheetML text: A1 references,
// number texts by display format, typed cells and the header and data rows
// that the workbook writer streams into the worksheet part.
#ifndef TABLOOM_XLSX_WORKSHEET_XML_H_
#define TABLOOM_XLSX_WORKSHEET_XML_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "table/excel_table_data.h"
#include "table/number_display_format.h"
#include "table/number_format_code.h"
#include "table/table_cell_value.h"
#include "xlsx/writer/excel_workbook_writer.h"

namespace tabloom::ExcelWorkbookWriter {

/// The most UTF-16 code units a cell's text may hold; spreadsheet programs
/// refuse a workbook with a longer one.
inline constexpr std::size_t kMaxCellTextUnits = 32767;

/// One flag per column: whether a text of that column was cut to
/// `kMaxCellTextUnits`.
using CutColumns = std::vector<bool>;

/// The `s` (cell format position) of a column's number cells and of its
/// date cells.
struct ColumnStyles {
  int number_style = 0;
  int date_style = 0;
};

/// The styles of the fixed stylesheet for a display format: numbers 1 for
/// `Integer`, 2 for `Currency`, else 0; dates 3.
ColumnStyles FixedColumnStyles(NumberDisplayFormat format);

/// The `cols` element that gives each column its width; "" when no column
/// has one.
std::string ColsXml(const std::vector<OutputColumn>& columns);

/// Column letters in bijective base 26: 0 gives "A", 25 "Z", 26 "AA", 701
/// "ZZ", 702 "AAA", 16383 "XFD". No upper bound. REQUIRES: column_index >= 0.
std::string GetColumnName(std::int32_t column_index);

/// `GetColumnName(column_index)` followed by the row number: (27, 15) gives
/// "AB15". REQUIRES: column_index >= 0.
std::string GetCellReference(std::int32_t column_index, std::uint32_t row_number);

/// "Sheet1" for an empty or all-white-space name; otherwise the name without
/// white space at either end, cut to 31 UTF-16 units. The cut never splits a
/// surrogate pair: it falls before the pair, leaving 30 units.
std::string TruncateSheetName(std::string_view name);

/// The `v` text of a number cell:
/// - `Integer`: an integer unchanged; a double rounded half to even, NaN as
///   0, values beyond the 64-bit range as the nearest limit; whole-number text.
/// - `Currency`: as a double, rounded half to even to cents when its
///   magnitude is below 1e16; real-number text (10.125 gives "10.12").
/// - `General`, `Date`: the whole-number or real-number text, unrounded.
/// A value that holds no number gives its `AsString`, or "" when it has none.
std::string FormatNumberText(const TableCellValue& value, NumberDisplayFormat format);

/// One `c` element for `value` at (column_index, row_number):
/// - blank (`IsBlank`): `<c r="A2"/>`;
/// - boolean: `t="b"`, `v` 1 or 0;
/// - number: `s` from `FixedColumnStyles(format)`; `v` from
///   `FormatNumberText`. A NaN or infinite double that the format does not
///   turn into a whole number is written as a text cell holding "NaN",
///   "Infinity" or "-Infinity", since a number cell cannot hold it;
/// - date: `s="3"` (the fixed date style), `v` the serial number's
///   real-number text;
/// - text: `t="str"`, `v` the escaped text, cut to its first
///   `kMaxCellTextUnits` UTF-16 units (never inside a surrogate pair);
///   `xml:space="preserve"` on the `v` when the text starts or ends with
///   white space.
/// Throws `ArgumentOutOfRangeError` for a date before 0100-01-01 (other than
/// a time on 0001-01-01), which has no serial number.
/// REQUIRES: column_index >= 0.
std::string CreateDataCell(const TableCellValue& value, std::int32_t column_index,
                           std::uint32_t row_number, NumberDisplayFormat format);

/// Writes the header row and data rows of one worksheet. The column letters,
/// escaped headers, display formats and the position of each header in the
/// rows are worked out once, so that a row costs only its cells.
class WorksheetRows {
 public:
  /// `column_names` names each position of the rows that `CreateDataRow`
  /// will get; column i takes its value from the last position whose name
  /// equals its header exactly, or is blank in every row when no position
  /// does. Column i's cells take `styles[i]`, or the fixed styles of its
  /// display format when `styles` is empty.
  /// REQUIRES: `styles` empty or as long as `columns`.
  WorksheetRows(const std::vector<OutputColumn>& columns,
                const std::vector<std::string>& column_names,
                const std::vector<ColumnStyles>& styles = {});

  /// Appends `<row r="n">` with one `t="str"` cell per header and no `s`.
  /// Headers are cut and keep white space at either end as texts do;
  /// `cut[i]` is set for each header i cut.
  /// REQUIRES: cut.size() == number of columns.
  void CreateHeaderRow(std::string& out, std::uint32_t row_number, CutColumns& cut) const;

  /// Appends `<row r="n">` with one cell per header, in header order, from
  /// `CreateDataCell` rules. Positions past the end of `row` count as blank.
  /// Sets `cut[i]` when the text of column i was cut. Throws as
  /// `CreateDataCell`. REQUIRES: cut.size() == number of columns.
  void CreateDataRow(std::string& out, const TableRow& row, std::uint32_t row_number,
                     CutColumns& cut) const;

 private:
  struct Column {
    std::string letters;
    std::string escaped_header;
    bool header_cut = false;
    // The header cell's type attribute and `v` start tag.
    const char* header_start = nullptr;
    NumberDisplayFormat format = NumberDisplayFormat::General;
    ColumnStyles styles;
    std::optional<std::size_t> position;
  };

  std::vector<Column> columns_;
};

}  // namespace tabloom::ExcelWorkbookWriter

#endif  // TABLOOM_XLSX_WORKSHEET_XML_H_
