// Cell typing: what value a worksheet cell stands for, from its type
// attribute, its text and the parts of the workbook it refers to (shared
// strings, cell formats, the date system). A pure function of one raw cell
// and its context, so it is tested without building a workbook.
//
// Booleans (1/0 or the words), shared and inline strings and formula strings
// (dates when the text reads as one), ISO 8601 `t="d"` cells as dates, error
// cells as text, and numbers. A number is a date when its cell format shows
// dates or times; in a workbook without a styles part (or when the style
// index names no cell format) a range rule guesses: a number from 1 to 60000
// in a cell with a style index, or from 30000 to 60000 (1982 to 2064) in one
// without. The 1904 date system is honoured for date formats (a time or
// duration format shows the same clock in both systems), and `_xHHHH_`
// escapes in texts are decoded.
#ifndef TABLOOM_XLSX_CELL_TYPING_H_
#define TABLOOM_XLSX_CELL_TYPING_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "table/table_cell_value.h"
#include "xlsx/reader/cell_format_table.h"
#include "xlsx/reader/shared_string_table.h"

namespace tabloom::CellTyping {

/// One `c` element as read from the stream.
struct CellData {
  std::optional<std::string> reference;
  std::optional<std::string> type;
  std::optional<std::string> style;
  std::optional<std::string> value;  // The text of the `v` child.
  std::string inner_text;            // All leaf text of the cell.
};

/// The parts of the workbook that typing a cell depends on.
struct CellContext {
  const SharedStringTable* shared_strings = nullptr;
  const CellFormatTable* cell_formats = nullptr;
  bool date1904 = false;
};

/// The cell's text: the shared string its index names (an index outside the
/// table gives the digits themselves), the inline string, or the `v` text
/// (the whole inner text without a `v`), with `_xHHHH_` escapes decoded.
std::string GetCellText(const CellData& cell, const CellContext& context);

/// `GetCellText` without a copy where the text can be read in place: the
/// view is into `cell`, the shared strings or, when escapes were decoded,
/// `buffer`.
std::string_view GetCellText(const CellData& cell, const CellContext& context, std::string& buffer);

/// The index of the shared string an "s" cell names, when the table holds
/// it. Such a cell's value depends on nothing else, so a caller may type it
/// once per index.
std::optional<std::size_t> SharedStringIndex(const CellData& cell, const CellContext& context);

/// The text of a header cell as a spreadsheet program shows it: a number in
/// a cell whose format shows dates or times is that date or time
/// (yyyy-MM-dd, with HH:mm:ss when not midnight, or the time alone for a
/// time of day); any other cell gives its text.
std::string GetHeaderText(const CellData& cell, const CellContext& context);

/// Whether the cell holds a string (shared, inline or formula string), whose
/// value depends on its text alone.
bool IsStringCell(const CellData& cell);

/// The value of a string cell with text `text`: `Empty` when the text is
/// blank, a local date when `DateValueParsing::TryParseDate` reads it, else
/// the text as it is.
TableCellValue ParseStringText(std::string text);

/// The typed value of a data cell; `Empty` when its text is blank. Never
/// throws but for lack of memory.
TableCellValue ParseTableCellValue(const CellData& cell, const CellContext& context);

}  // namespace tabloom::CellTyping

#endif  // TABLOOM_XLSX_CELL_TYPING_H_
