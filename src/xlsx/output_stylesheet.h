// The one fixed stylesheet of every output workbook: one font, the two
// required fills, one empty border and four cell formats, which cells choose
// by position: 0 plain, 1 whole numbers, 2 currency, 3 dates.
#ifndef TABLOOM_XLSX_OUTPUT_STYLESHEET_H_
#define TABLOOM_XLSX_OUTPUT_STYLESHEET_H_

#include <string_view>

#include "xlsx/zip_writer.h"

namespace tabloom::ExcelWorkbookWriter {

/// Name of the styles part inside the package.
inline constexpr std::string_view kStylesPartName = "xl/styles.xml";

/// Positions in `cellXfs`, written as a cell's `s` attribute.
inline constexpr int kPlainStyle = 0;
inline constexpr int kIntegerStyle = 1;
inline constexpr int kCurrencyStyle = 2;
inline constexpr int kDateStyle = 3;

/// The styles part's XML, the same for every workbook.
std::string_view OutputStylesheetXml();

/// Adds the styles part, `kStylesPartName` holding `OutputStylesheetXml()`,
/// to `package`. The caller lists it in the content types and relates it from
/// the workbook part.
void AddStylesheet(ZipWriter& package);

}  // namespace tabloom::ExcelWorkbookWriter

#endif  // TABLOOM_XLSX_OUTPUT_STYLESHEET_H_
