#include "xlsx/reader/worksheet_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "table/errors.h"
#include "table/number_text.h"
#include "table/text_pool.h"
#include "table/unicode_text.h"
#include "xlsx/package/spreadsheet_ml.h"
#include "xlsx/package/xml_stream_parser.h"
#include "xlsx/reader/cell_format_table.h"
#include "xlsx/reader/header_names.h"
#include "xlsx/reader/sheet_data_splitter.h"

namespace tabloom {
namespace {

// The grid of a worksheet is 16384 columns wide (A to XFD).
constexpr std::size_t kMaxColumns = 16384;
// Most cells (data rows times headers) the sample table may hold. A sample
// workbook is small; this keeps a hostile sheet (a wide header row over many
// tiny rows) from growing the table far beyond the size of its XML.
constexpr std::size_t kMaxTableCells = 5'000'000;
// A blank cell. Kept in static storage, which starts zeroed, so that copies
// of it copy defined bytes.
constexpr SampleCell kEmptyCell{};

// Streams the `worksheet` element: the first `row` of its first `sheetData`
// gives the headers, every later `row` a data row. Only the kept rows are
// held, so memory follows the sample table, not the XML. `load_cell_parts`
// runs when the first `sheetData` starts, before any of its cells are typed:
// a worksheet without one fails as such, whatever the state of the parts
// that typing cells needs.
class WorksheetHandler : public XmlHandler {
 public:
  WorksheetHandler(const std::string& entry, const CellTyping::CellContext& context,
                   TextBudget& budget, std::function<void()> load_cell_parts)
      : entry_(entry),
        context_(context),
        budget_(budget),
        load_cell_parts_(std::move(load_cell_parts)) {}

  // A handler for a piece of the data rows, parsed under two wrapping
  // elements that stand for the worksheet and its `sheetData`, with the
  // headers already known. Its texts go to a pool of its own.
  WorksheetHandler(const std::string& entry, const CellTyping::CellContext& context,
                   TextBudget& budget, const std::vector<std::int64_t>& header_positions)
      : entry_(entry),
        context_(context),
        budget_(budget),
        is_piece_(true),
        is_worksheet_(true),
        has_sheet_data_(true),
        seen_row_(true),
        headers_(header_positions.size()),
        header_positions_(header_positions),
        columns_(header_positions.size()) {}

  // Whether the rows that follow may be read in pieces: the parse stands
  // directly inside the first `sheetData`, below the header row.
  bool ReadyForPieces() const { return in_sheet_data_ && depth_ == 2 && !headers_.empty(); }

  const std::vector<std::int64_t>& header_positions() const { return header_positions_; }

  // Appends the rows a piece handler read, as if this handler had read them:
  // its texts are interned here in the order they first appear.
  void Absorb(WorksheetHandler& piece) {
    AbsorbNotes(piece);
    if (piece.row_count_ == 0) return;
    if ((row_count_ + piece.row_count_) * headers_.size() > kMaxTableCells) ThrowTooManyCells();
    std::vector<TextId> ids(piece.texts_->size());
    for (std::size_t i = 0; i < ids.size(); ++i)
      ids[i] = Intern(piece.texts_->Get(static_cast<TextId>(i)));
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      std::vector<SampleCell>& column = columns_[i];
      for (const SampleCell& cell : piece.columns_[i]) {
        if (const TextId* id = std::get_if<TextId>(&cell)) {
          column.emplace_back(ids[static_cast<std::size_t>(*id)]);
        } else {
          column.push_back(cell);
        }
      }
    }
    row_count_ += piece.row_count_;
    if (!piece.format_counts_.empty()) {
      format_counts_.resize(headers_.size());
      for (std::size_t i = 0; i < piece.format_counts_.size(); ++i) {
        for (const auto& [style, count] : piece.format_counts_[i])
          format_counts_[i][style] += count;
      }
    }
  }

  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    ++depth_;
    const bool main = SpreadsheetMl::IsMainNamespace(name.uri);
    if (depth_ == 1) {
      is_worksheet_ = is_piece_ || (main && name.local == "worksheet");
    } else if (depth_ == 2 && is_piece_) {
      in_sheet_data_ = true;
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
      if (in_row_) StartRow(attributes);
    } else if (depth_ == 4) {
      in_cell_ = in_row_ && main && name.local == "c";
      if (in_cell_) StartCell(attributes);
    } else if (in_cell_) {
      in_value_ = depth_ == 5 && main && name.local == "v";
      if (depth_ == 5 && main && name.local == "f") cell_has_formula_ = true;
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

  // Checks the sheet's shape and hands over the table. `warnings` gets what
  // looks misread first, so that it is shown even when the read fails.
  ExcelTableData Finish(std::string sheet_name, std::vector<std::string>& warnings) {
    NoteMisreadings(warnings);
    if (!has_sheet_data_) throw InvalidOperationError("The worksheet has no row data.");
    if (!seen_row_) throw InvalidOperationError("The worksheet is empty.");
    if (headers_.empty()) throw InvalidOperationError("The first row must contain column headers.");
    if (row_count_ == 0) {
      throw InvalidOperationError(
          "No data rows were found below the header row. Add at least one sample row.");
    }
    // The looks read the cells (the steps of times), before they move.
    std::vector<SampleColumnLook> looks = ColumnLooks();
    std::vector<SampleColumn> columns;
    columns.reserve(columns_.size());
    for (std::vector<SampleCell>& cells : columns_) columns.emplace_back(texts_, std::move(cells));
    return ExcelTableData{std::move(sheet_name), std::move(headers_), std::move(columns),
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
      const NumberFormatCode& format = looks[i].number_format;
      const NumberFormatKind kind = format.custom_code.empty()
                                        ? GetBuiltInFormatKind(format.builtin_id)
                                        : GetFormatCodeKind(format.custom_code);
      if (!format.IsGeneral() && kind == NumberFormatKind::kTime) {
        looks[i].time_step_seconds = TimeStep(columns_[i]);
      }
    }
    return looks;
  }

  // Takes over what a piece of rows noted beyond its rows: its formula cells
  // without a result and its row numbers, which count on from this
  // handler's where the piece's rows carry none.
  void AbsorbNotes(const WorksheetHandler& piece) {
    if (!piece.formulas_without_result_.empty()) {
      formulas_without_result_.resize(headers_.size());
      for (std::size_t i = 0; i < piece.formulas_without_result_.size(); ++i)
        formulas_without_result_[i] += piece.formulas_without_result_[i];
    }
    const auto absolute = [&](std::int64_t number, bool is_absolute) {
      return is_absolute ? number : row_number_ + number;
    };
    if (!several_cells_row_ && piece.several_cells_row_) {
      several_cells_row_ = RowMark{
          absolute(piece.several_cells_row_->number, piece.several_cells_row_->absolute), true};
    }
    if (piece.row_count_ > 0) {
      last_kept_row_number_ = absolute(piece.last_kept_row_number_, piece.last_kept_absolute_);
      last_kept_absolute_ = true;
    }
    row_number_ = absolute(piece.row_number_, piece.row_numbers_absolute_);
    row_numbers_absolute_ = row_numbers_absolute_ || piece.row_numbers_absolute_;
  }

  // What suggests the sheet was read other than its author meant: a title
  // taken for the header row, formulas saved without their results, and a
  // totals row taken for a sample.
  void NoteMisreadings(std::vector<std::string>& warnings) const {
    if (headers_.size() == 1 && several_cells_row_ &&
        several_cells_row_->number > header_row_number_) {
      const std::string start = std::to_string(several_cells_row_->number);
      warnings.push_back("Row " + std::to_string(header_row_number_) +
                         ", read as the header row, holds one cell (" + Shown(headers_[0]) +
                         ") but row " + start + " holds several: the table seems to start at row " +
                         start + ".");
    }
    for (std::size_t i = 0; i < formulas_without_result_.size(); ++i) {
      const std::int64_t count = formulas_without_result_[i];
      if (count == 0) continue;
      warnings.push_back("Column " + Shown(headers_[i]) + ": " + std::to_string(count) +
                         (count == 1 ? " formula cell has" : " formula cells have") +
                         " no saved result (the workbook was saved without calculating it), so "
                         "the sample lacks " +
                         (count == 1 ? "its value." : "their values."));
    }
    if (LastRowIsTotals()) {
      warnings.push_back("The last row (row " + std::to_string(last_kept_row_number_) +
                         ") looks like a totals row: it starts with " + Shown(totals_label_) +
                         " and holds the sums of the rows above, yet it is read as a sample.");
    }
  }

  // A header or text as a warning quotes it: short, on one line.
  static std::string Shown(std::string_view text) {
    constexpr std::size_t kShownUnits = 40;
    const std::string_view shown = TruncateUtf16(text, kShownUnits);
    return "'" + std::string(shown) + (shown.size() < text.size() ? "...'" : "'");
  }

  // Whether the last kept row's first text reads "Total" or "Sum" (any case,
  // a colon after it allowed) and each of its numbers is the sum of its
  // column's numbers above it, with at least one such number.
  bool LastRowIsTotals() const {
    totals_label_.clear();
    if (row_count_ < 3) return false;
    const std::size_t last = row_count_ - 1;
    for (const std::vector<SampleCell>& column : columns_) {
      const TextId* id = std::get_if<TextId>(&column[last]);
      if (id == nullptr) continue;
      std::string_view label = TrimWhiteSpace(texts_->Get(*id));
      if (label.ends_with(':')) label.remove_suffix(1);
      static constexpr std::string_view kLabels[] = {"total", "totals", "grand total", "sum"};
      if (std::none_of(std::begin(kLabels), std::end(kLabels), [&](std::string_view known) {
            return EqualsIgnoreAsciiCase(label, known);
          })) {
        return false;
      }
      totals_label_ = std::string(TrimWhiteSpace(texts_->Get(*id)));
      break;
    }
    if (totals_label_.empty()) return false;
    std::size_t sums = 0;
    for (const std::vector<SampleCell>& column : columns_) {
      const std::optional<double> total = NumberIn(column[last]);
      if (!total) continue;
      double sum = 0;
      std::size_t terms = 0;
      for (std::size_t row = 0; row < last; ++row) {
        if (const std::optional<double> x = NumberIn(column[row])) {
          sum += *x;
          ++terms;
        }
      }
      // Sums of amounts in cents differ from the stored total in the last
      // bits only.
      if (terms < 2 || std::fabs(sum - *total) > 1e-9 * std::fabs(*total) + 1e-6) return false;
      ++sums;
    }
    return sums > 0;
  }

  static std::optional<double> NumberIn(const SampleCell& cell) {
    if (const std::int64_t* integer = std::get_if<std::int64_t>(&cell))
      return static_cast<double>(*integer);
    if (const double* real = std::get_if<double>(&cell)) return *real;
    return std::nullopt;
  }

  // The coarsest step of `SampleColumnLook::time_step_seconds` that the
  // column's numbers (days) are whole multiples of.
  static std::optional<double> TimeStep(const std::vector<SampleCell>& column) {
    static constexpr double kSteps[] = {3600, 1800, 900, 600, 300, 60,   30,
                                        15,   10,   5,   1,   0.1, 0.01, 0.001};
    for (const double step : kSteps) {
      bool fits = true;
      bool any = false;
      for (const SampleCell& cell : column) {
        const std::optional<double> days = NumberIn(cell);
        if (!days) continue;
        any = true;
        const double steps = *days * 86400 / step;
        // Stored serials hold a time to far below a tenth of a millisecond.
        if (std::fabs(steps - std::round(steps)) * step > 1e-4) {
          fits = false;
          break;
        }
      }
      if (!any) return std::nullopt;
      if (fits) return step;
    }
    return std::nullopt;
  }

  [[noreturn]] static void ThrowTooManyCells() {
    throw InvalidOperationError("The worksheet holds more than " + std::to_string(kMaxTableCells) +
                                " cells under its headers, more than a sample table may have.");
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
  void StartRow(const XmlAttributes& attributes) {
    is_header_row_ = headers_.empty();
    seen_row_ = true;
    next_position_ = 0;
    // A row without a number follows the one before it.
    std::int64_t number = 0;
    const auto number_text = attributes.Get("r");
    if (number_text && TryParseInt64(*number_text, number) && number > 0) {
      row_number_ = number;
      row_numbers_absolute_ = true;
    } else {
      ++row_number_;
    }
    if (is_header_row_) header_row_number_ = row_number_;
    row_filled_cells_ = 0;
    if (!is_header_row_) row_.assign(headers_.size(), SampleCell());
  }

  void StartCell(const XmlAttributes& attributes) {
    cell_ = CellTyping::CellData();
    cell_has_formula_ = false;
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
    if (!is_header_row_ && headers_.size() == 1 && !several_cells_row_ &&
        !IsBlank(cell_.value ? *cell_.value : cell_.inner_text) && ++row_filled_cells_ == 2) {
      several_cells_row_ = RowMark{row_number_, row_numbers_absolute_};
    }
    if (is_header_row_) {
      const std::string text = CellTyping::GetHeaderText(cell_, context_);
      if (IsBlank(text)) return;
      if (header_cells_.size() == kMaxColumns) {
        throw InvalidOperationError("The header row has more than " + std::to_string(kMaxColumns) +
                                    " columns.");
      }
      const std::string_view name = TrimWhiteSpace(text);
      budget_.Add(name.size());
      header_cells_.emplace_back(position, std::string(name));
      return;
    }
    // Each header takes the value in its own column. Cells in columns without
    // a header are dropped; typing them cannot fail, so skipping it changes
    // nothing but the time spent.
    const auto [first, last] =
        std::equal_range(header_positions_.begin(), header_positions_.end(), position);
    if (first == last) return;
    const SampleCell value = TypeCell();
    // Libraries that write formulas without calculating them leave the
    // result out; the cell's value is then unknown.
    if (cell_has_formula_ && (!cell_.value || IsBlank(*cell_.value))) {
      if (formulas_without_result_.size() < headers_.size())
        formulas_without_result_.resize(headers_.size());
      for (auto it = first; it != last; ++it)
        ++formulas_without_result_[static_cast<std::size_t>(it - header_positions_.begin())];
    }
    const bool formatted = std::holds_alternative<std::int64_t>(value) ||
                           std::holds_alternative<double>(value) ||
                           std::holds_alternative<DateTime>(value);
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
      // Renaming adds at most "_" and a counter to a name.
      budget_.Add(headers_.size() * 8);
      columns_.resize(headers_.size());
      return;
    }
    // Only the header columns count: a row whose other cells hold values is
    // still blank. Blank texts never reach the table (they type as `Empty`).
    if (std::any_of(row_.begin(), row_.end(), [](const SampleCell& value) {
          return !std::holds_alternative<std::monostate>(value);
        })) {
      if ((row_count_ + 1) * headers_.size() > kMaxTableCells) ThrowTooManyCells();
      for (std::size_t i = 0; i < row_.size(); ++i) columns_[i].push_back(row_[i]);
      ++row_count_;
      last_kept_row_number_ = row_number_;
      last_kept_absolute_ = row_numbers_absolute_;
    }
  }

  // The cell's value as the table keeps it. String cells are typed once
  // per distinct text, since typing reads the whole text (a date test):
  // shared-string cells by their index, without even copying the text (a
  // crafted sheet may point thousands of cells at one long string), other
  // string cells by their interned text.
  SampleCell TypeCell() {
    if (!CellTyping::IsStringCell(cell_))
      return Keep(CellTyping::ParseTableCellValue(cell_, context_));
    const std::optional<std::size_t> index = CellTyping::SharedStringIndex(cell_, context_);
    if (index) {
      if (const auto found = shared_cells_.find(*index); found != shared_cells_.end())
        return found->second;
    }
    std::string text = CellTyping::GetCellText(cell_, context_);
    if (IsBlank(text)) return kEmptyCell;
    const TextId id = Intern(text);
    const auto slot = static_cast<std::size_t>(id);
    if (slot >= typed_texts_.size()) typed_texts_.resize(slot + 1);
    // A non-blank text never types as `Empty`, which marks "not yet typed".
    if (std::holds_alternative<std::monostate>(typed_texts_[slot])) {
      const TableCellValue value = CellTyping::ParseStringText(std::move(text));
      typed_texts_[slot] = value.IfText() != nullptr ? SampleCell(id) : Keep(value);
    }
    if (index) shared_cells_.emplace(*index, typed_texts_[slot]);
    return typed_texts_[slot];
  }

  TextId Intern(std::string_view text) {
    const std::size_t before = texts_->TextBytes();
    const TextId id = texts_->Intern(text);
    budget_.Add(texts_->TextBytes() - before);
    return id;
  }

  SampleCell Keep(const TableCellValue& value) {
    if (const std::string* text = value.IfText()) return Intern(*text);
    if (const bool* boolean = value.IfBoolean()) return *boolean;
    if (const DateTime* date = value.IfDate()) return *date;
    if (const double* real = value.IfDouble()) return *real;
    if (const std::int64_t* integer = value.IfInteger()) return *integer;
    return kEmptyCell;
  }

  const std::string& entry_;
  const CellTyping::CellContext& context_;
  TextBudget& budget_;
  std::function<void()> load_cell_parts_;
  // Reads a piece of the data rows (see the second constructor).
  bool is_piece_ = false;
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
  CellTyping::CellData cell_;
  std::vector<std::pair<std::int64_t, std::string>> header_cells_;
  std::vector<std::string> headers_;
  // The column position of each header, ascending (repeats possible when
  // two header cells name the same column).
  std::vector<std::int64_t> header_positions_;
  std::shared_ptr<TextPool> texts_ = std::make_shared<TextPool>();
  std::unordered_map<std::size_t, SampleCell> shared_cells_;
  // The value of a string cell by the id of its text; `Empty` until typed.
  std::vector<SampleCell> typed_texts_;
  std::vector<SampleCell> row_;
  std::vector<std::vector<SampleCell>> columns_;
  std::size_t row_count_ = 0;
  std::vector<ColumnWidth> column_widths_;
  // Per header: how many of its number and date cells carry each cell format.
  std::vector<std::map<std::int64_t, std::int64_t>> format_counts_;
  bool cell_has_formula_ = false;
  // Per header: formula cells without a saved result.
  std::vector<std::int64_t> formulas_without_result_;
  // The sheet's number of the current row, and whether numbering has met a
  // row's own number yet (a piece of rows starts counting from 0 without).
  std::int64_t row_number_ = 0;
  bool row_numbers_absolute_ = false;
  std::int64_t header_row_number_ = 0;
  std::int64_t last_kept_row_number_ = 0;
  bool last_kept_absolute_ = false;
  // Cells that hold something in the current row, counted while the header
  // row holds a single cell, up to the first row that holds several.
  std::int64_t row_filled_cells_ = 0;
  struct RowMark {
    std::int64_t number = 0;
    bool absolute = false;
  };
  std::optional<RowMark> several_cells_row_;
  // The label of the totals row `LastRowIsTotals` found.
  mutable std::string totals_label_;
};

}  // namespace

void TextBudget::Add(std::size_t bytes) {
  used_ += bytes;
  if (used_ > limit_) {
    throw InvalidOperationError("The workbook holds more than " +
                                std::to_string(kMaxKeptTextBytes / (1024 * 1024)) +
                                " MiB of text to keep, the limit for all text of a sample table.");
  }
}

namespace {

// Pieces of rows held at once when reading in pieces, each with its XML and
// its rows.
constexpr std::size_t kMaxPiecesInFlight = 32;

// Reads a worksheet in one parse on the calling thread.
ExcelTableData ReadWhole(ZipArchive& archive, const std::string& entry,
                         const CellTyping::CellContext& context, TextBudget& budget,
                         const std::function<void()>& load_cell_parts, std::string sheet_name,
                         std::vector<std::string>& warnings) {
  WorksheetHandler handler(entry, context, budget, load_cell_parts);
  XmlStreamParser parser(entry, handler);
  // Only what the sheet holds under its headers is kept, with limits of its
  // own, so the worksheet part may be far larger than the parts kept whole.
  archive.StreamEntry(
      entry, [&parser](std::string_view chunk) { parser.Feed(chunk); }, EntryUse::Streamed);
  parser.Finish();
  return handler.Finish(std::move(sheet_name), warnings);
}

// Takes what the splitter cuts from a worksheet: the bytes around the rows,
// and the rows up to the header row, go to the one parse of the document;
// once the headers are known, each later piece of rows is parsed on a worker
// thread of its own and its rows are taken over in order. Up to twice
// `threads` pieces (and no more than `kMaxPiecesInFlight`, which bounds the
// memory on any machine) wait or are being parsed, at most `threads` of them
// at a time, so that the workers rarely wait for the thread that inflates
// and cuts. Throws when any parse fails.
class PieceReader : public SheetDataSplitter::Sink {
 public:
  PieceReader(const std::string& entry, const CellTyping::CellContext& context,
              WorksheetHandler& handler, XmlStreamParser& parser, const TextBudget& budget,
              int threads)
      : entry_(entry),
        context_(context),
        handler_(handler),
        parser_(parser),
        window_(std::min(2 * static_cast<std::size_t>(threads), kMaxPiecesInFlight)),
        // Each piece may keep its share of the text the run may still keep.
        piece_text_limit_((TextBudget::kMaxKeptTextBytes - budget.used()) / window_),
        parsing_(
            static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(threads), window_))) {}

  void Outside(std::string_view bytes) override {
    TakeAll();
    parser_.Feed(bytes);
  }

  void Rows(std::string piece) override {
    if (!in_pieces_) {
      if (!handler_.ReadyForPieces()) {
        parser_.Feed(piece);
        return;
      }
      in_pieces_ = true;
      header_positions_ = handler_.header_positions();
      open_ = "<w" + parser_.NamespaceDeclarations() + "><d>";
    }
    if (pending_.size() >= window_) TakeOldest();
    pending_.push_back(std::async(std::launch::async, [this, piece = std::move(piece)] {
      const ParsingSlot slot(parsing_);
      return ParsePiece(piece);
    }));
  }

  // Takes over the rows of every piece still being read.
  void TakeAll() {
    while (!pending_.empty()) TakeOldest();
  }

 private:
  // Holds one of the `threads` places for parsing while it lives.
  class ParsingSlot {
   public:
    explicit ParsingSlot(std::counting_semaphore<>& slots) : slots_(slots) { slots_.acquire(); }
    ~ParsingSlot() { slots_.release(); }
    ParsingSlot(const ParsingSlot&) = delete;
    ParsingSlot& operator=(const ParsingSlot&) = delete;

   private:
    std::counting_semaphore<>& slots_;
  };

  // The rows of one piece, with the budget their handler counts against.
  struct PieceRows {
    std::unique_ptr<TextBudget> budget;
    std::unique_ptr<WorksheetHandler> rows;
  };

  PieceRows ParsePiece(const std::string& piece) const {
    PieceRows result;
    result.budget = std::make_unique<TextBudget>(piece_text_limit_);
    result.rows =
        std::make_unique<WorksheetHandler>(entry_, context_, *result.budget, header_positions_);
    XmlStreamParser parser(entry_, *result.rows);
    parser.Feed(open_);
    parser.Feed(piece);
    parser.Feed("</d></w>");
    parser.Finish();
    return result;
  }

  void TakeOldest() {
    std::future<PieceRows> oldest = std::move(pending_.front());
    pending_.pop_front();
    const PieceRows piece = oldest.get();
    handler_.Absorb(*piece.rows);
  }

  const std::string& entry_;
  const CellTyping::CellContext& context_;
  WorksheetHandler& handler_;
  XmlStreamParser& parser_;
  // How many pieces may wait or be parsed at once.
  std::size_t window_;
  std::size_t piece_text_limit_;
  bool in_pieces_ = false;
  // Fixed once pieces start, read by every worker.
  std::vector<std::int64_t> header_positions_;
  std::string open_;
  std::counting_semaphore<> parsing_;
  // Declared last: destroying it waits for the workers that use the above.
  std::deque<std::future<PieceRows>> pending_;
};

ExcelTableData ReadInPieces(ZipArchive& archive, const std::string& entry,
                            const CellTyping::CellContext& context, TextBudget& budget,
                            const std::function<void()>& load_cell_parts, std::string sheet_name,
                            int threads, std::size_t piece_bytes,
                            std::vector<std::string>& warnings) {
  WorksheetHandler handler(entry, context, budget, load_cell_parts);
  XmlStreamParser parser(entry, handler);
  PieceReader pieces(entry, context, handler, parser, budget, threads);
  SheetDataSplitter splitter(piece_bytes, pieces);
  archive.StreamEntry(
      entry, [&splitter](std::string_view chunk) { splitter.Feed(chunk); }, EntryUse::Streamed);
  splitter.Finish();
  pieces.TakeAll();
  parser.Finish();
  return handler.Finish(std::move(sheet_name), warnings);
}

}  // namespace

ExcelTableData WorksheetReader::Read(ZipArchive& archive, const std::string& entry,
                                     const CellTyping::CellContext& context, TextBudget& budget,
                                     const std::function<void()>& load_cell_parts,
                                     std::string sheet_name, const ReadSettings& settings) {
  // The warnings of the reading that stands are passed on, after it ended
  // and whether or not it failed.
  std::vector<std::string> warnings;
  const auto pass_on = [&] {
    if (settings.on_warning) {
      for (const std::string& warning : warnings) settings.on_warning(warning);
    }
  };
  if (settings.threads > 1) {
    const TextBudget budget_before = budget;
    const std::uint64_t inflated_before = archive.InflatedTotal();
    try {
      ExcelTableData table =
          ReadInPieces(archive, entry, context, budget, load_cell_parts, sheet_name,
                       settings.threads, settings.piece_bytes, warnings);
      pass_on();
      return table;
    } catch (const std::exception&) {
      if (!settings.read_whole_on_failure) {
        pass_on();
        throw;
      }
      // Read in one parse instead: what it gives, table or error, stands.
      budget = budget_before;
      archive.RestoreInflatedTotal(inflated_before);
      warnings.clear();
    }
  }
  try {
    ExcelTableData table = ReadWhole(archive, entry, context, budget, load_cell_parts,
                                     std::move(sheet_name), warnings);
    pass_on();
    return table;
  } catch (const std::exception&) {
    pass_on();
    throw;
  }
}

}  // namespace tabloom
