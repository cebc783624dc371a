/*
 * Turns table values into SpreadsheetML row and cell text. Free helpers build A1 references, trim
 * sheet names, round numbers by display format and write one cell. WorksheetRows works out each
 * output column's letters, escaped header, styles and row position once, so CreateHeaderRow and
 * CreateDataRow only append text. Cell texts longer than a cell holds are cut, and the caller's
 * CutColumns flags record which columns lost text. The flags are only ever set, never cleared, so
 * they accumulate across calls.
 */
#include "xlsx/writer/worksheet_xml.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "table/cell_value_parsing.h"
#include "table/number_text.h"
#include "table/unicode_text.h"
#include "xlsx/package/xml_text_escaping.h"
#include "xlsx/writer/output_stylesheet.h"

namespace tabloom::ExcelWorkbookWriter {
namespace {

constexpr std::size_t kMaxSheetNameUnits = 31;

// NaN has no integer value, so it maps to 0 before rounding. Infinities and out-of-range values go
// to the saturating conversion, which the tests show clamping to the 64-bit limits.
std::int64_t RoundToInt64(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint in the default rounding mode rounds halves to even.
  return CellValueParsing::TruncateSaturating(std::nearbyint(value));
}

void AppendUnsigned(std::string& out, std::uint32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

bool IsXmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Spreadsheet programs trim white space at either end of a `v` text unless it
// is marked to be kept; the mark is written only where it matters, so that
// ordinary output does not grow.
const char* TextValueStart(std::string_view text) {
  // Only the first and last bytes are checked, against the four XML white-space characters. Inner
  // white space is never trimmed, so "a b" gets the plain form, and so does an empty text.
  const bool padded =
      !text.empty() && (IsXmlWhiteSpace(text.front()) || IsXmlWhiteSpace(text.back()));
  return padded ? " t=\"str\"><v xml:space=\"preserve\">" : " t=\"str\"><v>";
}

// `text` cut to what a cell holds; `cut` is set when anything was left out.
std::string_view CellText(std::string_view text, bool& cut) {
  // A UTF-8 text has at least as many bytes as UTF-16 units: short texts
  // need no count.
  if (text.size() <= kMaxCellTextUnits) return text;
  // Only the long path counts units. For example, 32767 two-byte letters are 65534 bytes but
  // exactly 32767 units, so nothing is dropped and cut stays unset. cut is never cleared here, so
  // the caller must start it false.
  const std::string_view kept = TruncateUtf16(text, kMaxCellTextUnits);
  if (kept.size() != text.size()) cut = true;
  return kept;
}

void AppendStyle(std::string& out, int style) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, style);
  out += " s=\"";
  out.append(buffer, result.ptr);
  out += "\"><v>";
}

// Appends a whole `c` element; `row_text` is the row number's digits. Sets
// `cut` when a text was cut to fit the cell.
void AppendDataCell(std::string& out, const TableCellValue& value, std::string_view letters,
                    std::string_view row_text, NumberDisplayFormat format, ColumnStyles styles,
                    bool& cut) {
  out += "<c r=\"";
  out += letters;
  out += row_text;
  out += '"';
  // Per the tests, IsBlank also holds for empty and all-space texts, so these become an empty c
  // element with no type and no style.
  if (value.IsBlank()) {
    out += "/>";
    return;
  }
  switch (value.Kind()) {
    case TableCellKind::Boolean:
      out += *value.IfBoolean() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
      return;
    case TableCellKind::Number: {
      const double* real = value.IfDouble();
      // A number cell cannot hold NaN or infinity. Under Integer such a value is not diverted,
      // because FormatNumberText turns NaN into 0 and infinities into the 64-bit limits. Under
      // every other format it is written as a text cell through FormatRealNumber.
      if (real != nullptr && !std::isfinite(*real) && format != NumberDisplayFormat::Integer) {
        out += " t=\"str\"><v>";
        out += FormatRealNumber(*real);
        out += "</v></c>";
        return;
      }
      AppendStyle(out, styles.number_style);
      out += FormatNumberText(value, format);
      out += "</v></c>";
      return;
    }
    case TableCellKind::Date:
      // A date takes the column's date style whatever format is, and its value is the serial's
      // real-number text, for example 45292.5 for noon.
      AppendStyle(out, styles.date_style);
      out += FormatRealNumber(value.IfDate()->ToSerial());
      out += "</v></c>";
      return;
    case TableCellKind::Text:
    case TableCellKind::Empty: {
      // Texts are escaped in place; only other kinds make a text first.
      if (const std::string* text = value.IfText()) {
        const std::string_view kept = CellText(*text, cut);
        out += TextValueStart(kept);
        AppendEscapedXmlText(out, kept);
      } else {
        // Other kinds go through their text form, which is kept in a local string so that CellText
        // can return a view into it while it is escaped.
        const std::string other = value.AsString().value_or("");
        const std::string_view kept = CellText(other, cut);
        out += TextValueStart(kept);
        AppendEscapedXmlText(out, kept);
      }
      out += "</v></c>";
      return;
    }
  }
}

// Appends the opening `row` tag and returns the row number's text, written
// into `buffer`, for the cell references.
std::string_view AppendRowStart(std::string& out, std::uint32_t row_number, char (&buffer)[16]) {
  // The returned view points into the caller's buffer, so that buffer must outlive every cell
  // reference the row builds from it.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, row_number);
  const std::string_view row_text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  out += "<row r=\"";
  out += row_text;
  out += "\">";
  return row_text;
}

}  // namespace

ColumnStyles FixedColumnStyles(NumberDisplayFormat format) {
  // Numbers default to the plain style, so a Date display format gives its number cells s=0, while
  // date cells always get 3.
  ColumnStyles styles{kPlainStyle, kDateStyle};
  if (format == NumberDisplayFormat::Integer) styles.number_style = kIntegerStyle;
  if (format == NumberDisplayFormat::Currency) styles.number_style = kCurrencyStyle;
  return styles;
}

std::string ColsXml(const std::vector<OutputColumn>& columns) {
  std::string xml;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Written as a negation so that zero, negative and NaN widths all skip the column.
    if (!(columns[i].width > 0)) continue;
    const std::string number = std::to_string(i + 1);
    xml += "<col min=\"" + number + "\" max=\"" + number + "\" width=\"" +
           FormatRealNumber(columns[i].width) + "\" customWidth=\"1\"/>";
  }
  return xml.empty() ? xml : "<cols>" + xml + "</cols>";
}

std::string GetColumnName(std::int32_t column_index) {
  std::string letters;
  // Widened to 64 bits so that adding 1 to the largest int32 cannot overflow. Each step takes the
  // last letter from (m - 1) % 26 and strips it. For index 27, m = 28 gives r = 1, 'B'; then m = 1
  // gives r = 0, 'A'; the result is "AB".
  auto m = static_cast<std::int64_t>(column_index) + 1;
  while (m > 0) {
    const std::int64_t r = (m - 1) % 26;
    letters.insert(letters.begin(), static_cast<char>('A' + r));
    m = (m - r) / 26;
  }
  return letters;
}

std::string GetCellReference(std::int32_t column_index, std::uint32_t row_number) {
  std::string reference = GetColumnName(column_index);
  AppendUnsigned(reference, row_number);
  return reference;
}

std::string TruncateSheetName(std::string_view name) {
  if (IsBlank(name)) return "Sheet1";
  return std::string(TruncateUtf16(TrimWhiteSpace(name), kMaxSheetNameUnits));
}

std::string FormatNumberText(const TableCellValue& value, NumberDisplayFormat format) {
  const std::int64_t* integer = value.IfInteger();
  const double* real = value.IfDouble();
  if (integer == nullptr && real == nullptr) return value.AsString().value_or("");
  switch (format) {
    case NumberDisplayFormat::Integer:
      // Integers pass through exactly, and only doubles are rounded, half to even: 2.5 gives 2 and
      // 3.5 gives 4.
      return FormatWholeNumber(integer != nullptr ? *integer : RoundToInt64(*real));
    case NumberDisplayFormat::Currency:
      // Integers are converted to double first, so in the tests the largest int64 comes out as
      // 9.223372036854776E+18.
      return FormatRealNumber(
          RoundToPlaces(integer != nullptr ? static_cast<double>(*integer) : *real, 2));
    case NumberDisplayFormat::General:
    case NumberDisplayFormat::Date: break;
  }
  return integer != nullptr ? FormatWholeNumber(*integer) : FormatRealNumber(*real);
}

std::string CreateDataCell(const TableCellValue& value, std::int32_t column_index,
                           std::uint32_t row_number, NumberDisplayFormat format) {
  std::string row_text;
  AppendUnsigned(row_text, row_number);
  std::string out;
  bool cut = false;
  AppendDataCell(out, value, GetColumnName(column_index), row_text, format,
                 FixedColumnStyles(format), cut);
  return out;
}

WorksheetRows::WorksheetRows(const std::vector<OutputColumn>& columns,
                             const std::vector<std::string>& column_names,
                             const std::vector<ColumnStyles>& styles) {
  // The last position of each name, found in one pass: looking each header
  // up among all names would cost headers times names.
  std::unordered_map<std::string_view, std::size_t> position_of;
  position_of.reserve(column_names.size());
  // Later positions overwrite earlier ones, so a name that appears twice resolves to its last
  // position. The keys are views into column_names, which outlives this local map.
  for (std::size_t p = 0; p < column_names.size(); ++p) position_of[column_names[p]] = p;
  columns_.reserve(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Column column;
    column.letters = GetColumnName(static_cast<std::int32_t>(i));
    // Each header is cut, escaped and given its white-space mark once here, so every header row
    // reuses the same text.
    const std::string_view header = CellText(columns[i].header, column.header_cut);
    column.header_start = TextValueStart(header);
    AppendEscapedXmlText(column.escaped_header, header);
    column.format = columns[i].format;
    column.styles = styles.empty() ? FixedColumnStyles(column.format) : styles[i];
    if (const auto found = position_of.find(columns[i].header); found != position_of.end())
      column.position = found->second;
    columns_.push_back(std::move(column));
  }
}

void WorksheetRows::CreateHeaderRow(std::string& out, std::uint32_t row_number,
                                    CutColumns& cut) const {
  char buffer[16];
  const std::string_view row_text = AppendRowStart(out, row_number, buffer);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    if (column.header_cut) cut[i] = true;
    out += "<c r=\"";
    out += column.letters;
    out += row_text;
    out += '"';
    out += column.header_start;
    out += column.escaped_header;
    out += "</v></c>";
  }
  out += "</row>";
}

void WorksheetRows::CreateDataRow(std::string& out, const TableRow& row, std::uint32_t row_number,
                                  CutColumns& cut) const {
  static const TableCellValue kBlank;
  char buffer[16];
  const std::string_view row_text = AppendRowStart(out, row_number, buffer);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    // A column with no matching name, or a row shorter than the column's position, gives a blank
    // cell.
    const bool present = column.position && *column.position < row.size();
    // Each cell gets its own flag, which is merged into cut only when set, so flags from earlier
    // rows survive.
    bool was_cut = false;
    AppendDataCell(out, present ? row[*column.position] : kBlank, column.letters, row_text,
                   column.format, column.styles, was_cut);
    if (was_cut) cut[i] = true;
  }
  out += "</row>";
}

}  // namespace tabloom::ExcelWorkbookWriter
