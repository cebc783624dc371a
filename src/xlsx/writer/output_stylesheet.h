// The stylesheet of an output workbook: one font, the two required fills,
// one empty border, the "Normal" cell style and the cell formats that cells
// choose by position. Position 0 shows values as typed; every other
// position shows numbers in one number format. The fixed stylesheet has
// 1 whole numbers, 2 currency, 3 dates; one built from the sample's formats
// holds exactly the formats its columns use.
#ifndef TABLOOM_XLSX_OUTPUT_STYLESHEET_H_
#define TABLOOM_XLSX_OUTPUT_STYLESHEET_H_

#include <string>
#include <string_view>
#include <vector>

#include "table/number_format_code.h"
#include "xlsx/package/zip_writer.h"
#include "xlsx/writer/excel_workbook_writer.h"

namespace tabloom::ExcelWorkbookWriter {

/// Name of the styles part inside the package.
inline constexpr std::string_view kStylesPartName = "xl/styles.xml";

/// Positions in the fixed stylesheet's `cellXfs`, written as a cell's `s`.
inline constexpr int kPlainStyle = 0;
inline constexpr int kIntegerStyle = 1;
inline constexpr int kCurrencyStyle = 2;
inline constexpr int kDateStyle = 3;

class OutputStylesheet {
 public:
  /// Only the plain cell format, at position 0.
  OutputStylesheet();

  /// The plain format and then `IntegerNumberFormat`, `CurrencyNumberFormat`
  /// and `DateNumberFormat`, at `kIntegerStyle`, `kCurrencyStyle` and
  /// `kDateStyle`.
  static OutputStylesheet Fixed();

  /// The position of the cell format that shows `format`, added at the end
  /// when no cell format shows it yet. General is position 0.
  int Add(const NumberFormatCode& format);

  /// The styles part's XML. Custom codes get the ids from 164 up, in the
  /// order they were added.
  std::string Xml() const;

 private:
  std::vector<NumberFormatCode> formats_;  // By position; [0] is General.
};

/// Adds the styles part, `kStylesPartName` holding `stylesheet.Xml()`, to
/// `package`. The caller lists it in the content types and relates it from
/// the workbook part.
void AddStylesheet(ZipWriter& package, const OutputStylesheet& stylesheet);

}  // namespace tabloom::ExcelWorkbookWriter

#endif  // TABLOOM_XLSX_OUTPUT_STYLESHEET_H_
