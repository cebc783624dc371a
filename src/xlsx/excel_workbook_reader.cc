#include "xlsx/excel_workbook_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "table/cell_value_parsing.h"
#include "table/date_time.h"
#include "table/date_value_parsing.h"
#include "table/errors.h"
#include "table/number_text.h"
#include "table/unicode_text.h"
#include "xlsx/cell_format_table.h"
#include "xlsx/header_names.h"
#include "xlsx/package_relationships.h"
#include "xlsx/shared_string_table.h"
#include "xlsx/spreadsheet_ml.h"
#include "xlsx/xml_stream_parser.h"
#include "xlsx/zip_archive.h"

namespace tabloom::ExcelWorkbookReader {
namespace {

// The grid of a worksheet is 16384 columns wide (A to XFD).
constexpr std::size_t kMaxColumns = 16384;
// Most cells (data rows times headers) the sample table may hold. A sample
// workbook is small; this keeps a hostile sheet (a wide header row over many
// tiny rows) from growing the table far beyond the size of its XML.
constexpr std::size_t kMaxTableCells = 5'000'000;
// Most `sheet` elements a workbook part may list. Each costs an entry in
// memory, and a few bytes of compressed XML can list millions.
constexpr std::size_t kMaxSheets = 65'536;
// Sheet names shown when a requested sheet is not found, the rest being
// counted, and the characters shown of each (real sheet names have at most
// 31), so that the message stays one readable line.
constexpr std::size_t kMaxListedSheets = 20;
constexpr std::size_t kMaxListedNameLength = 64;

// Days from 1899-12-30 (serial 0 of the 1900 date system) to 1904-01-01
// (serial 0 of the 1904 date system).
constexpr double k1904DateOffset = 1462.0;

struct SheetEntry {
  std::optional<std::string> name;
  std::optional<std::string> relationship_id;
};

struct WorkbookInfo {
  bool has_sheets = false;
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
};

// What the reader needs of the `workbook` element: the sheets of its first
// `sheets` child and the date system.
class WorkbookHandler : public XmlHandler {
 public:
  WorkbookHandler(WorkbookInfo& info, std::string_view part_name)
      : info_(info), part_name_(part_name) {}

  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    ++depth_;
    const bool main = SpreadsheetMl::IsMainNamespace(name.uri);
    if (depth_ == 1) {
      is_workbook_ = main && name.local == "workbook";
    } else if (depth_ == 2 && is_workbook_ && main) {
      if (name.local == "sheets" && !info_.has_sheets) {
        info_.has_sheets = true;
        in_sheets_ = true;
      } else if (name.local == "workbookPr") {
        const auto date1904 = attributes.Get("date1904");
        info_.date1904 = date1904 == "1" || date1904 == "true";
      }
    } else if (depth_ == 3 && in_sheets_ && main && name.local == "sheet") {
      if (info_.sheets.size() == kMaxSheets) {
        throw InvalidOperationError("The part '" + std::string(part_name_) + "' lists more than " +
                                    std::to_string(kMaxSheets) + " sheets.");
      }
      SheetEntry sheet;
      if (auto value = attributes.Get("name")) sheet.name = std::string(*value);
      if (auto value = attributes.GetNamespaced("id", SpreadsheetMl::IsRelationshipsNamespace)) {
        sheet.relationship_id = std::string(*value);
      }
      info_.sheets.push_back(std::move(sheet));
    }
  }
  void EndElement(const XmlName&) override {
    if (--depth_ == 1) in_sheets_ = false;
  }
  void Text(std::string_view) override {}

 private:
  WorkbookInfo& info_;
  std::string_view part_name_;
  int depth_ = 0;
  bool is_workbook_ = false;
  bool in_sheets_ = false;
};

// One `c` element as read from the stream.
struct CellData {
  std::optional<std::string> reference;
  std::optional<std::string> type;
  std::optional<std::string> style;
  std::optional<std::string> value;  // The text of the `v` child.
  std::string inner_text;            // All leaf text of the cell.
};

// The parts of the workbook that typing a cell depends on.
struct CellContext {
  const SharedStringTable* shared_strings = nullptr;
  const CellFormatTable* cell_formats = nullptr;
  bool date1904 = false;
};

bool TypeIs(const CellData& cell, std::string_view type) { return cell.type && *cell.type == type; }

std::string GetCellText(const CellData& cell, const CellContext& context) {
  if (TypeIs(cell, "s") && context.shared_strings != nullptr) {
    std::int32_t index = 0;
    // An index outside the items falls back to the digits below.
    if (TryParseInt32(cell.inner_text, index) && index >= 0 &&
        static_cast<std::size_t>(index) < context.shared_strings->size()) {
      return std::string(context.shared_strings->Get(static_cast<std::size_t>(index)));
    }
  } else if (TypeIs(cell, "inlineStr")) {
    return SpreadsheetMl::DecodeEscapes(cell.inner_text);
  }
  return SpreadsheetMl::DecodeEscapes(cell.value ? *cell.value : cell.inner_text);
}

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

TableCellValue ParseTableCellValue(const CellData& cell, const CellContext& context) {
  std::string text = GetCellText(cell, context);
  if (IsBlank(text)) return TableCellValue();
  DateTime date;
  if (TypeIs(cell, "b")) {
    if (const std::optional<bool> value = TryParseBooleanText(text))
      return TableCellValue::FromBoolean(*value);
  } else if (TypeIs(cell, "str") || TypeIs(cell, "inlineStr") || TypeIs(cell, "s")) {
    if (DateValueParsing::TryParseDate(text, date)) return TableCellValue::FromDate(date);
    return TableCellValue::FromText(std::move(text));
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

// Streams the `worksheet` element: the first `row` of its first `sheetData`
// gives the headers, every later `row` a data row. Only the kept rows are
// held, so memory follows the sample table, not the XML. `load_cell_parts`
// runs when the first `sheetData` starts, before any of its cells are typed:
// a worksheet without one fails as such, whatever the state of the parts
// that typing cells needs.
class WorksheetHandler : public XmlHandler {
 public:
  WorksheetHandler(const std::string& entry, const CellContext& context,
                   std::function<void()> load_cell_parts)
      : entry_(entry), context_(context), load_cell_parts_(std::move(load_cell_parts)) {}

  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    ++depth_;
    const bool main = SpreadsheetMl::IsMainNamespace(name.uri);
    if (depth_ == 1) {
      is_worksheet_ = main && name.local == "worksheet";
    } else if (depth_ == 2) {
      in_cols_ = is_worksheet_ && main && name.local == "cols";
      in_sheet_data_ = is_worksheet_ && !has_sheet_data_ && main && name.local == "sheetData";
      if (in_sheet_data_) {
        has_sheet_data_ = true;
        load_cell_parts_();
      }
    } else if (depth_ == 3) {
      if (in_cols_ && main && name.local == "col") ReadColumnWidth(attributes);
      in_row_ = in_sheet_data_ && main && name.local == "row";
      if (in_row_) StartRow();
    } else if (depth_ == 4) {
      in_cell_ = in_row_ && main && name.local == "c";
      if (in_cell_) StartCell(attributes);
    } else if (in_cell_) {
      in_value_ = depth_ == 5 && main && name.local == "v";
      if (in_value_) cell_.value.emplace();
      // The phonetic reading of an inline string is not shown in the cell.
      if (skip_depth_ == 0 && SpreadsheetMl::IsPhoneticElement(name)) skip_depth_ = depth_;
    }
    leaf_open_ = in_cell_ && depth_ > 4 && skip_depth_ == 0;
    leaf_.clear();
  }

  void EndElement(const XmlName&) override {
    if (leaf_open_) {
      cell_.inner_text += leaf_;
      CheckLength(cell_.inner_text.size());
    }
    leaf_open_ = false;
    if (depth_ == skip_depth_) skip_depth_ = 0;
    if (depth_ == 5) in_value_ = false;
    if (depth_ == 4 && in_cell_) {
      EndCell();
      in_cell_ = false;
    } else if (depth_ == 3 && in_row_) {
      EndRow();
      in_row_ = false;
    } else if (depth_ == 2) {
      in_sheet_data_ = false;
      in_cols_ = false;
    }
    --depth_;
  }

  void Text(std::string_view text) override {
    if (!leaf_open_) return;
    leaf_ += text;
    if (in_value_) *cell_.value += text;
    CheckLength(cell_.inner_text.size() + leaf_.size());
  }

  // Checks the sheet's shape and hands over the table.
  ExcelTableData Finish(std::string sheet_name) {
    if (!has_sheet_data_) throw InvalidOperationError("The worksheet has no row data.");
    if (!seen_row_) throw InvalidOperationError("The worksheet is empty.");
    if (headers_.empty()) throw InvalidOperationError("The first row must contain column headers.");
    if (rows_.empty()) {
      throw InvalidOperationError(
          "No data rows were found below the header row. Add at least one sample row.");
    }
    std::vector<SampleColumnLook> looks = ColumnLooks();
    return ExcelTableData{std::move(sheet_name), std::move(headers_), std::move(rows_),
                          std::move(looks)};
  }

 private:
  struct ColumnWidth {
    std::int64_t min = 0;  // 0-based column positions, inclusive.
    std::int64_t max = 0;
    double width = 0;
  };

  // A `col` element: the width of the columns from `min` to `max` (1-based).
  // Hidden columns give none. A sheet has at most one per column; more are
  // ignored.
  void ReadColumnWidth(const XmlAttributes& attributes) {
    if (column_widths_.size() == kMaxColumns) return;
    std::int64_t min = 0;
    std::int64_t max = 0;
    double width = 0;
    const auto min_text = attributes.Get("min");
    const auto max_text = attributes.Get("max");
    const auto width_text = attributes.Get("width");
    const auto hidden = attributes.Get("hidden");
    if (hidden == "1" || hidden == "true") return;
    if (!min_text || !max_text || !width_text || !TryParseInt64(*min_text, min) ||
        !TryParseInt64(*max_text, max) || !TryParseInvariantDouble(*width_text, width) || min < 1 ||
        max < min || !(width > 0 && width <= 255)) {
      return;
    }
    column_widths_.push_back({min - 1, max - 1, width});
  }

  // Counts the cell format of a number or date cell under header `index`.
  void CountCellFormat(std::size_t index) {
    std::int64_t style = 0;
    if (cell_.style && !TryParseInt64(*cell_.style, style)) return;
    if (format_counts_.size() < headers_.size()) format_counts_.resize(headers_.size());
    ++format_counts_[index][style];
  }

  // Each header's most common number format (by cell count; a tie goes to
  // the lower cell format index) and the sheet's width at its position.
  std::vector<SampleColumnLook> ColumnLooks() {
    std::sort(column_widths_.begin(), column_widths_.end(),
              [](const ColumnWidth& a, const ColumnWidth& b) { return a.min < b.min; });
    format_counts_.resize(headers_.size());
    std::vector<SampleColumnLook> looks(headers_.size());
    for (std::size_t i = 0; i < headers_.size(); ++i) {
      // Cell formats that share a number format count together: (custom
      // code, built-in id) -> (cells, lowest cell format index).
      std::map<std::pair<std::string, std::int32_t>, std::pair<std::int64_t, std::int64_t>> totals;
      for (const auto& [style, count] : format_counts_[i]) {
        std::optional<NumberFormatCode> format;
        if (context_.cell_formats != nullptr)
          format = context_.cell_formats->GetNumberFormat(style);
        const NumberFormatCode code = format.value_or(NumberFormatCode());
        auto& total = totals[{code.custom_code, code.custom_code.empty() ? code.builtin_id : 0}];
        if (total.first == 0) total.second = style;
        total.first += count;
      }
      std::pair<std::int64_t, std::int64_t> best = {0, 0};
      for (const auto& [key, total] : totals) {
        if (total.first > best.first || (total.first == best.first && total.second < best.second)) {
          best = total;
          looks[i].number_format = NumberFormatCode{key.second, key.first};
        }
      }
      const std::int64_t position = header_positions_[i];
      auto after =
          std::upper_bound(column_widths_.begin(), column_widths_.end(), position,
                           [](std::int64_t p, const ColumnWidth& width) { return p < width.min; });
      if (after != column_widths_.begin() && std::prev(after)->max >= position) {
        looks[i].width = std::prev(after)->width;
      }
    }
    return looks;
  }

  void CheckLength(std::size_t length) const {
    if (length > SpreadsheetMl::kMaxCellTextBytes) {
      throw InvalidOperationError("A cell in '" + entry_ + "' holds more than " +
                                  std::to_string(SpreadsheetMl::kMaxCellTextBytes) +
                                  " bytes of text.");
    }
  }

  // Rows before the header row that hold no text (a resized or formatted
  // first row, as spreadsheet programs write above a table that starts
  // lower down) are skipped: the header row is the first row with a header.
  void StartRow() {
    is_header_row_ = headers_.empty();
    seen_row_ = true;
    next_position_ = 0;
    if (!is_header_row_) row_.assign(headers_.size(), TableCellValue());
  }

  void StartCell(const XmlAttributes& attributes) {
    cell_ = CellData();
    const auto copy = [](std::optional<std::string_view> value) {
      return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    cell_.reference = copy(attributes.Get("r"));
    cell_.type = copy(attributes.Get("t"));
    cell_.style = copy(attributes.Get("s"));
  }

  void EndCell() {
    // A cell without a reference sits in the column after the row's previous
    // cell, the first one in column A.
    const std::int64_t position = cell_.reference && !cell_.reference->empty()
                                      ? SpreadsheetMl::GetColumnIndex(cell_.reference)
                                      : next_position_;
    next_position_ = position + 1;
    if (is_header_row_) {
      const std::string text = GetHeaderText(cell_, context_);
      if (IsBlank(text)) return;
      if (header_cells_.size() == kMaxColumns) {
        throw InvalidOperationError("The header row has more than " + std::to_string(kMaxColumns) +
                                    " columns.");
      }
      header_cells_.emplace_back(position, std::string(TrimWhiteSpace(text)));
      return;
    }
    // Each header takes the value in its own column. Cells in columns without
    // a header are dropped; typing them cannot fail, so skipping it changes
    // nothing but the time spent.
    const auto [first, last] =
        std::equal_range(header_positions_.begin(), header_positions_.end(), position);
    if (first == last) return;
    const TableCellValue value = ParseTableCellValue(cell_, context_);
    const bool formatted =
        value.Kind() == TableCellKind::Number || value.Kind() == TableCellKind::Date;
    for (auto it = first; it != last; ++it) {
      const auto index = static_cast<std::size_t>(it - header_positions_.begin());
      row_[index] = value;
      if (formatted) CountCellFormat(index);
    }
  }

  void EndRow() {
    if (is_header_row_) {
      std::stable_sort(header_cells_.begin(), header_cells_.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      std::vector<std::string> names;
      names.reserve(header_cells_.size());
      header_positions_.reserve(header_cells_.size());
      for (auto& [position, name] : header_cells_) {
        header_positions_.push_back(position);
        names.push_back(std::move(name));
      }
      header_cells_.clear();
      headers_ = HeaderNames::MakeUnique(std::move(names));
      return;
    }
    // Only the header columns count: a row whose other cells hold values is
    // still blank.
    if (std::any_of(row_.begin(), row_.end(),
                    [](const TableCellValue& value) { return !value.IsBlank(); })) {
      if ((rows_.size() + 1) * headers_.size() > kMaxTableCells) {
        throw InvalidOperationError("The worksheet holds more than " +
                                    std::to_string(kMaxTableCells) +
                                    " cells under its headers, more than a sample table may have.");
      }
      rows_.push_back(std::move(row_));
    }
    row_.clear();
  }

  const std::string& entry_;
  const CellContext& context_;
  std::function<void()> load_cell_parts_;
  int depth_ = 0;
  bool is_worksheet_ = false;
  bool has_sheet_data_ = false;
  bool in_sheet_data_ = false;
  bool in_cols_ = false;
  bool in_row_ = false;
  bool in_cell_ = false;
  bool in_value_ = false;
  bool leaf_open_ = false;
  // The depth of the phonetic element of a cell being skipped, or 0.
  int skip_depth_ = 0;
  bool seen_row_ = false;
  bool is_header_row_ = false;
  // The column of a cell without a reference in the current row.
  std::int64_t next_position_ = 0;
  std::string leaf_;
  CellData cell_;
  std::vector<std::pair<std::int64_t, std::string>> header_cells_;
  std::vector<std::string> headers_;
  // The column position of each header, ascending (repeats possible when
  // two header cells name the same column).
  std::vector<std::int64_t> header_positions_;
  TableRow row_;
  std::vector<TableRow> rows_;
  std::vector<ColumnWidth> column_widths_;
  // Per header: how many of its number and date cells carry each cell format.
  std::vector<std::map<std::int64_t, std::int64_t>> format_counts_;
};

void StreamPart(ZipArchive& archive, const std::string& entry, XmlHandler& handler,
                EntryUse use = EntryUse::Kept) {
  XmlStreamParser parser(entry, handler);
  archive.StreamEntry(
      entry, [&parser](std::string_view chunk) { parser.Feed(chunk); }, use);
  parser.Finish();
}

const SheetEntry& ResolveSheet(const WorkbookInfo& workbook,
                               const std::optional<std::string>& sheet_name) {
  if (!workbook.has_sheets || workbook.sheets.empty())
    throw InvalidOperationError("The workbook has no sheets.");
  if (!sheet_name || IsBlank(*sheet_name)) return workbook.sheets.front();
  for (const SheetEntry& sheet : workbook.sheets) {
    if (sheet.name && EqualsIgnoreCase(*sheet.name, *sheet_name)) return sheet;
  }
  std::string available;
  const std::size_t listed = std::min(workbook.sheets.size(), kMaxListedSheets);
  for (std::size_t i = 0; i < listed; ++i) {
    if (i > 0) available += ", ";
    const std::optional<std::string>& listed_name = workbook.sheets[i].name;
    const std::string_view name = listed_name ? std::string_view(*listed_name) : "?";
    const std::string_view shown = TruncateUtf16(name, kMaxListedNameLength);
    available += shown;
    if (shown.size() < name.size()) available += "...";
  }
  if (workbook.sheets.size() > listed) {
    available += " and " + std::to_string(workbook.sheets.size() - listed) + " more";
  }
  throw InvalidOperationError("Worksheet '" + *sheet_name +
                              "' was not found. Available: " + available);
}

// The stored entry of the part that an internal relationship of
// `source_part` leads to. Throws when it leads outside the package or to a
// part the package does not hold.
std::string FindTargetEntry(ZipArchive& archive, std::string_view source_part,
                            const Relationship& relationship) {
  if (relationship.external) {
    throw InvalidOperationError("The relationship '" + relationship.id + "' of '" +
                                std::string(source_part) + "' points outside the package.");
  }
  const std::string part = PackageRelationships::ResolveTarget(source_part, relationship.target);
  std::optional<std::string> entry = archive.FindEntry(part);
  if (!entry) {
    throw InvalidOperationError("The part '" + part + "' that '" + std::string(source_part) +
                                "' refers to is missing from the package.");
  }
  return *entry;
}

// The first relationship of type `kind` that leads to a part of the package;
// an external one names no part.
const Relationship* FindByType(const std::vector<Relationship>& relationships,
                               std::string_view kind) {
  for (const Relationship& relationship : relationships) {
    if (!relationship.external && SpreadsheetMl::IsRelationshipType(relationship.type, kind))
      return &relationship;
  }
  return nullptr;
}

ExcelTableData ReadPackage(ZipArchive& archive, const std::optional<std::string>& sheet_name) {
  // The workbook part is the package's officeDocument relationship target.
  const std::vector<Relationship> package_relationships = PackageRelationships::Read(archive, "");
  const Relationship* office_document = FindByType(package_relationships, "officeDocument");
  if (office_document == nullptr) {
    throw InvalidOperationError("The workbook does not contain a workbook part.");
  }
  const std::string workbook_part =
      PackageRelationships::ResolveTarget("", office_document->target);
  const std::optional<std::string> workbook_entry = archive.FindEntry(workbook_part);
  if (!workbook_entry)
    throw InvalidOperationError("The workbook does not contain a workbook part.");

  WorkbookInfo workbook;
  WorkbookHandler workbook_handler(workbook, *workbook_entry);
  StreamPart(archive, *workbook_entry, workbook_handler);

  const SheetEntry& sheet = ResolveSheet(workbook, sheet_name);
  if (!sheet.relationship_id || sheet.relationship_id->empty()) {
    throw InvalidOperationError("Could not resolve a worksheet to read.");
  }
  const std::vector<Relationship> relationships =
      PackageRelationships::Read(archive, *workbook_entry);
  const auto found =
      std::find_if(relationships.begin(), relationships.end(),
                   [&sheet](const Relationship& r) { return r.id == *sheet.relationship_id; });
  const std::string shown_name = sheet.name.value_or("?");
  if (found == relationships.end()) {
    throw InvalidOperationError("The relationship '" + *sheet.relationship_id + "' of sheet '" +
                                shown_name + "' does not exist in '" + *workbook_entry + "'.");
  }
  if (!SpreadsheetMl::IsRelationshipType(found->type, "worksheet")) {
    throw InvalidOperationError("Sheet '" + shown_name +
                                "' is not a worksheet (its relationship type is '" + found->type +
                                "').");
  }
  const std::string worksheet_entry = FindTargetEntry(archive, *workbook_entry, *found);

  CellContext context;
  context.date1904 = workbook.date1904;
  std::optional<SharedStringTable> shared_strings;
  std::optional<CellFormatTable> cell_formats;
  // Read while the worksheet streams, once it is known to hold row data.
  const auto load_cell_parts = [&] {
    if (const Relationship* relationship = FindByType(relationships, "sharedStrings")) {
      shared_strings = SharedStringTable::Read(
          archive, FindTargetEntry(archive, *workbook_entry, *relationship));
      context.shared_strings = &*shared_strings;
    }
    if (const Relationship* relationship = FindByType(relationships, "styles")) {
      cell_formats =
          CellFormatTable::Read(archive, FindTargetEntry(archive, *workbook_entry, *relationship));
      context.cell_formats = &*cell_formats;
    }
  };

  WorksheetHandler worksheet_handler(worksheet_entry, context, load_cell_parts);
  // Only what the sheet holds under its headers is kept, with limits of its
  // own, so the worksheet part may be far larger than the parts kept whole.
  StreamPart(archive, worksheet_entry, worksheet_handler, EntryUse::Streamed);

  // A blank requested name still names the table of a sheet without a name.
  std::string table_name = sheet.name ? *sheet.name : sheet_name.value_or("Sheet1");
  return worksheet_handler.Finish(std::move(table_name));
}

}  // namespace

ExcelTableData Read(const std::string& path, const std::optional<std::string>& sheet_name) {
  ZipArchive archive = ZipArchive::OpenFile(path);
  return ReadPackage(archive, sheet_name);
}

ExcelTableData ReadFromBuffer(std::string_view bytes,
                              const std::optional<std::string>& sheet_name) {
  ZipArchive archive = ZipArchive::OpenBuffer(bytes);
  return ReadPackage(archive, sheet_name);
}

}  // namespace tabloom::ExcelWorkbookReader
