#include "xlsx/reader/cell_typing.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "table/cell_value_parsing.h"
#include "table/date_time.h"
#include "table/date_value_parsing.h"
#include "table/number_text.h"
#include "table/unicode_text.h"
#include "xlsx/package/spreadsheet_ml.h"

namespace tabloom::CellTyping {
namespace {

// Days from 1899-12-30 (serial 0 of the 1900 date system) to 1904-01-01
// (serial 0 of the 1904 date system).
constexpr double k1904DateOffset = 1462.0;

bool TypeIs(const CellData& cell, std::string_view type) { return cell.type && *cell.type == type; }

// Boolean cells hold 1 or 0; some producers write the words instead, padded
// with white space or NUL characters.
std::optional<bool> TryParseBooleanText(std::string_view text) {
  if (text == "1") return true;
  if (text == "0") return false;
  std::string trimmed;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8At(text, pos);
    if (c != 0 && !IsWhiteSpace(c))
      trimmed.append(text.substr(start, pos - start));
    else if (!trimmed.empty())
      trimmed.push_back('\0');  // Inner blanks keep the word apart.
  }
  while (!trimmed.empty() && trimmed.back() == '\0') trimmed.pop_back();
  if (EqualsIgnoreAsciiCase(trimmed, "true")) return true;
  if (EqualsIgnoreAsciiCase(trimmed, "false")) return false;
  return std::nullopt;
}

bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

// The ISO 8601 text of a `t="d"` cell: a date, a date and time, or a time
// alone (on the serial epoch day, as a time-only serial would be). A stored
// date carries no zone, so a zone designator is read and ignored.
std::optional<DateTime> TryParseIsoDate(std::string_view text) {
  text = TrimWhiteSpace(text);
  std::size_t pos = 0;
  int year = 1899;
  int month = 12;
  int day = 30;
  const bool has_date = text.size() >= 10 && text[4] == '-';
  if (has_date) {
    if (!ReadDigits(text, pos, 4, year) || text[pos++] != '-' || !ReadDigits(text, pos, 2, month) ||
        pos >= text.size() || text[pos++] != '-' || !ReadDigits(text, pos, 2, day)) {
      return std::nullopt;
    }
    if (!DateTime::IsValidDate(year, month, day)) return std::nullopt;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t fraction_ticks = 0;
  if (has_date && pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) ++pos;
  if (!has_date || pos < text.size()) {
    if (!ReadDigits(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':' ||
        !ReadDigits(text, pos, 2, minute)) {
      return std::nullopt;
    }
    if (pos < text.size() && text[pos] == ':') {
      ++pos;
      if (!ReadDigits(text, pos, 2, second)) return std::nullopt;
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::int64_t scale = DateTime::kTicksPerSecond;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          scale /= 10;
          fraction_ticks += scale * (text[pos] - '0');
          ++pos;
        }
        if (pos == start) return std::nullopt;
      }
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    std::string_view zone = text.substr(pos);
    if (zone == "Z") {
      pos = text.size();
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
      int zone_hour = 0;
      int zone_minute = 0;
      std::size_t zone_pos = pos + 1;
      if (!ReadDigits(text, zone_pos, 2, zone_hour) ||
          !ReadDigits(text, ++zone_pos, 2, zone_minute)) {
        return std::nullopt;
      }
      pos = text.size();
    }
  }
  if (pos != text.size()) return std::nullopt;
  return DateTime::FromParts(year, month, day, hour, minute, second).AddTicks(fraction_ticks);
}

// What the cell's format shows numbers as: none without a styles part, or
// when the style index names no cell format. A cell without a style index
// has cell format 0.
std::optional<NumberFormatKind> GetFormatKind(const CellData& cell, const CellContext& context) {
  if (context.cell_formats == nullptr) return std::nullopt;
  std::int64_t index = 0;
  if (cell.style && !TryParseInt64(*cell.style, index)) return std::nullopt;
  return context.cell_formats->GetKind(index);
}

// Whether a number cell holds a date serial. With a styles part, the cell's
// number format decides: only a format with a date part makes a date, while
// a time of day or a duration stays the number it is (a fraction of a day,
// or days), since a clock time pinned to 1899-12-30 is no useful date.
// Without one (or when the style index names no cell format) a range rule
// guesses: cells carrying a style index from 1 (1899-12-31) to 60000
// (2064-04-08), cells without one from 30000 (1982-02-18).
bool IsDateSerial(const CellData& cell, double x, const CellContext& context) {
  if (const std::optional<NumberFormatKind> kind = GetFormatKind(cell, context))
    return *kind == NumberFormatKind::kDate;
  // IsLikelyExcelDateSerial.
  return x >= 1 && x <= 60000 && (cell.style.has_value() || x >= 30000);
}

// The date of serial `x`. Formats that show a time or a duration without a
// date show the same clock in both date systems, so only serials of date
// formats (and guessed ones) count from 1904 in a 1904 workbook.
bool TryFromCellSerial(double x, std::optional<NumberFormatKind> kind, const CellContext& context,
                       DateTime& date) {
  const bool from_1904 = context.date1904 && kind != NumberFormatKind::kTime;
  return DateTime::TryFromSerial(from_1904 ? x + k1904DateOffset : x, date);
}

// Cells whose text is read by the number rules: no type, "n", or a type the
// reader does not know.
bool IsNumberCell(const CellData& cell) {
  return !(TypeIs(cell, "b") || TypeIs(cell, "s") || TypeIs(cell, "str") ||
           TypeIs(cell, "inlineStr") || TypeIs(cell, "e") || TypeIs(cell, "d"));
}

// A date as a header shows it: yyyy-MM-dd, with " HH:mm:ss" when the time of
// day is not midnight, or HH:mm:ss alone for a time of day. Seconds are
// rounded to the nearest whole one, as spreadsheet programs display them.
std::string FormatHeaderDate(DateTime date, bool time_only) {
  const std::int64_t remainder = date.Ticks() % DateTime::kTicksPerSecond;
  std::int64_t delta = -remainder;
  if (remainder >= DateTime::kTicksPerSecond / 2 &&
      date.Ticks() - remainder <= DateTime::kMaxTicks - DateTime::kTicksPerSecond) {
    delta += DateTime::kTicksPerSecond;
  }
  date = DateTime(date.Ticks() + delta);
  char buffer[80];  // Room for any int in every field.
  if (time_only) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", date.Hour(), date.Minute(),
                  date.Second());
  } else if (date.TicksOfDay() == 0) {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.Year(), date.Month(),
                  date.Day(), date.Hour(), date.Minute(), date.Second());
  }
  return buffer;
}

}  // namespace

std::optional<std::size_t> SharedStringIndex(const CellData& cell, const CellContext& context) {
  if (!TypeIs(cell, "s") || context.shared_strings == nullptr) return std::nullopt;
  std::int32_t index = 0;
  if (TryParseInt32(cell.inner_text, index) && index >= 0 &&
      static_cast<std::size_t>(index) < context.shared_strings->size()) {
    return static_cast<std::size_t>(index);
  }
  return std::nullopt;
}

std::string GetCellText(const CellData& cell, const CellContext& context) {
  std::string buffer;
  return std::string(GetCellText(cell, context, buffer));
}

std::string_view GetCellText(const CellData& cell, const CellContext& context,
                             std::string& buffer) {
  if (TypeIs(cell, "s") && context.shared_strings != nullptr) {
    // An index outside the items falls back to the digits below.
    if (const std::optional<std::size_t> index = SharedStringIndex(cell, context))
      return context.shared_strings->Get(*index);
  }
  const std::string_view raw =
      TypeIs(cell, "inlineStr") || !cell.value ? std::string_view(cell.inner_text) : *cell.value;
  if (raw.find("_x") == std::string_view::npos) return raw;
  buffer = SpreadsheetMl::DecodeEscapes(raw);
  return buffer;
}

// The text of a header cell as a spreadsheet program shows it: a number in a
// cell whose format shows dates or times is that date or time; any other
// cell gives its text (a plain number its stored digits, such as 2024).
// Only the cell format decides; without one a number header stays a number.
std::string GetHeaderText(const CellData& cell, const CellContext& context) {
  std::string text = GetCellText(cell, context);
  if (!IsNumberCell(cell)) return text;
  const std::optional<NumberFormatKind> kind = GetFormatKind(cell, context);
  if (!kind || *kind == NumberFormatKind::kNumber) return text;
  double x = 0;
  DateTime date;
  if (!TryParseInvariantDouble(text, x) || !TryFromCellSerial(x, kind, context, date)) {
    return text;
  }
  // A time of day is a serial below 1; a longer duration shows with its day.
  return FormatHeaderDate(date, *kind == NumberFormatKind::kTime && x >= 0 && x < 1);
}

bool IsStringCell(const CellData& cell) {
  return TypeIs(cell, "str") || TypeIs(cell, "inlineStr") || TypeIs(cell, "s");
}

TableCellValue ParseStringText(std::string text) {
  if (IsBlank(text)) return TableCellValue();
  if (DateTime date; DateValueParsing::TryParseDate(text, date))
    return TableCellValue::FromDate(date);
  return TableCellValue::FromText(std::move(text));
}

TableCellValue ParseTableCellValue(const CellData& cell, const CellContext& context) {
  if (IsStringCell(cell)) return ParseStringText(GetCellText(cell, context));
  std::string text = GetCellText(cell, context);
  if (IsBlank(text)) return TableCellValue();
  DateTime date;
  if (TypeIs(cell, "b")) {
    if (const std::optional<bool> value = TryParseBooleanText(text))
      return TableCellValue::FromBoolean(*value);
  } else if (TypeIs(cell, "e")) {
    return TableCellValue::FromText(std::move(text));
  } else if (TypeIs(cell, "d")) {
    if (const std::optional<DateTime> iso = TryParseIsoDate(text))
      return TableCellValue::FromDate(*iso);
  }
  double x = 0;
  if (TryParseInvariantDouble(text, x)) {
    if (IsDateSerial(cell, x, context) &&
        TryFromCellSerial(x, GetFormatKind(cell, context), context, date)) {
      return TableCellValue::FromDate(date);
    }
    if (CellValueParsing::IsWholeNumber(x) && CellValueParsing::IsInInt64Range(x)) {
      return TableCellValue::FromInteger(CellValueParsing::TruncateSaturating(x));
    }
    return TableCellValue::FromDouble(x);
  }
  if (DateValueParsing::TryParseDate(text, date)) return TableCellValue::FromDate(date);
  return TableCellValue::FromText(std::move(text));
}

}  // namespace tabloom::CellTyping
