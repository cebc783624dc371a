/*
 * Turns table values into worksheet XML: column letters, cell references, `c` elements carrying a
 * style index or value type, and whole `row` elements. WorksheetRows is built once from the output
 * columns. For each column it works out the letters, the escaped header and where that header sits
 * among the table's column names. CreateHeaderRow and CreateDataRow then append rows to a string
 * the caller owns. Number texts come from FormatNumberText, which rounds according to the column's
 * display format.
 */
#include "xlsx/worksheet_xml.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "table/number_text.h"
#include "table/unicode_text.h"
#include "xlsx/output_stylesheet.h"
#include "xlsx/xml_text_escaping.h"

namespace tabloom::ExcelWorkbookWriter {
namespace {

// The limit is counted in UTF-16 code units, the unit that TruncateUtf16 takes.
constexpr std::size_t kMaxSheetNameUnits = 31;

// Rounds to the nearest int64, with NaN giving 0 and out-of-range values clamped; 2.5 gives 2 and
// -1e300 gives the minimum.
std::int64_t RoundToInt64(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint in the default rounding mode rounds halves to even.
  const double rounded = std::nearbyint(value);
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (rounded >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (rounded <= -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

double RoundToCents(double value) {
  // The negated test also returns NaN and infinities unchanged. For 0.125, 0.125*100 is 12.5,
  // nearbyint rounds the half to even giving 12, and the result is 0.12.
  if (!(std::fabs(value) < 1e16)) return value;
  return std::nearbyint(value * 100) / 100;
}

void AppendUnsigned(std::string& out, std::uint32_t value) {
  // Any uint32 has at most ten digits, so 16 bytes are always enough for to_chars.
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Appends a whole `c` element; `row_text` is the row number's digits.
void AppendDataCell(std::string& out, const TableCellValue& value, std::string_view letters,
                    std::string_view row_text, NumberDisplayFormat format) {
  out += "<c r=\"";
  out += letters;
  out += row_text;
  out += '"';
  // A blank value gets only its reference, with no style and no value.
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
      // Non-finite reals become a text cell. The exception is the Integer format, where
      // RoundToInt64 turns NaN into 0 and clamps the infinities to the int64 limits.
      if (real != nullptr && !std::isfinite(*real) && format != NumberDisplayFormat::Integer) {
        out += " t=\"str\"><v>";
        out += FormatRealNumber(*real);
        out += "</v></c>";
        return;
      }
      int style = kPlainStyle;
      if (format == NumberDisplayFormat::Integer) style = kIntegerStyle;
      if (format == NumberDisplayFormat::Currency) style = kCurrencyStyle;
      out += " s=\"";
      // The style index is written as a single digit character.
      out.push_back(static_cast<char>('0' + style));
      out += "\"><v>";
      out += FormatNumberText(value, format);
      out += "</v></c>";
      return;
    }
    case TableCellKind::Date:
      out += " s=\"";
      out.push_back(static_cast<char>('0' + kDateStyle));
      out += "\"><v>";
      // Dates are stored as their serial number under the date style, which makes them display as
      // dates.
      out += FormatRealNumber(value.IfDate()->ToSerial());
      out += "</v></c>";
      return;
    case TableCellKind::Text:
    // An Empty value that got past IsBlank is written like text. When neither IfText nor AsString
    // yields anything, the `v` element stays empty.
    case TableCellKind::Empty: {
      out += " t=\"str\"><v>";
      // Texts are escaped in place; only other kinds make a text first.
      if (const std::string* text = value.IfText()) {
        AppendEscapedXmlText(out, *text);
      } else if (const std::optional<std::string> other = value.AsString()) {
        AppendEscapedXmlText(out, *other);
      }
      out += "</v></c>";
      return;
    }
  }
}

// Appends the opening `row` tag and returns the row number's text, written
// into `buffer`, for the cell references.
std::string_view AppendRowStart(std::string& out, std::uint32_t row_number, char (&buffer)[16]) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, row_number);
  // The view points into the caller's buffer, so it is valid only while that buffer lives.
  const std::string_view row_text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  out += "<row r=\"";
  out += row_text;
  out += "\">";
  return row_text;
}

}  // namespace

std::string GetColumnName(std::int32_t column_index) {
  std::string letters;
  // Bijective base 26: index 0 gives "A" and 25 gives "Z". For 26, m=27 and r=0 give 'A', then m=1
  // gives another 'A', making "AA". Widening to int64 keeps INT32_MAX+1 from overflowing, and
  // negative indices yield an empty string.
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
  // A blank name becomes "Sheet1"; any other name is trimmed and then cut to 31 UTF-16 units.
  if (IsBlank(name)) return "Sheet1";
  return std::string(TruncateUtf16(TrimWhiteSpace(name), kMaxSheetNameUnits));
}

std::string FormatNumberText(const TableCellValue& value, NumberDisplayFormat format) {
  const std::int64_t* integer = value.IfInteger();
  const double* real = value.IfDouble();
  // Values that are neither integer nor real fall back to their text, or to an empty string when
  // they have none.
  if (integer == nullptr && real == nullptr) return value.AsString().value_or("");
  switch (format) {
    case NumberDisplayFormat::Integer:
      // Integers pass through unchanged, and reals are rounded with halves going to even.
      return FormatWholeNumber(integer != nullptr ? *integer : RoundToInt64(*real));
    case NumberDisplayFormat::Currency:
      return FormatRealNumber(
          RoundToCents(integer != nullptr ? static_cast<double>(*integer) : *real));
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
  AppendDataCell(out, value, GetColumnName(column_index), row_text, format);
  return out;
}

WorksheetRows::WorksheetRows(const std::vector<OutputColumn>& columns,
                             const std::vector<std::string>& column_names) {
  columns_.reserve(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Column column;
    column.letters = GetColumnName(static_cast<std::int32_t>(i));
    AppendEscapedXmlText(column.escaped_header, columns[i].header);
    column.format = columns[i].format;
    // The scan runs from the end, so among duplicate names the last one wins. A header not found
    // leaves position empty, and every cell in that column is then blank.
    for (std::size_t p = column_names.size(); p-- > 0;) {
      if (column_names[p] == columns[i].header) {
        column.position = p;
        break;
      }
    }
    columns_.push_back(std::move(column));
  }
}

void WorksheetRows::CreateHeaderRow(std::string& out, std::uint32_t row_number) const {
  char buffer[16];
  const std::string_view row_text = AppendRowStart(out, row_number, buffer);
  for (const Column& column : columns_) {
    out += "<c r=\"";
    out += column.letters;
    out += row_text;
    out += "\" t=\"str\"><v>";
    out += column.escaped_header;
    out += "</v></c>";
  }
  out += "</row>";
}

void WorksheetRows::CreateDataRow(std::string& out, const TableRow& row,
                                  std::uint32_t row_number) const {
  // A single shared blank value stands in for cells the row does not have.
  static const TableCellValue kBlank;
  char buffer[16];
  const std::string_view row_text = AppendRowStart(out, row_number, buffer);
  for (const Column& column : columns_) {
    // A row shorter than the column's position also yields a blank cell rather than reading past
    // the end.
    const bool present = column.position && *column.position < row.size();
    AppendDataCell(out, present ? row[*column.position] : kBlank, column.letters, row_text,
                   column.format);
  }
  out += "</row>";
}

}  // namespace tabloom::ExcelWorkbookWriter
