#include "xlsx/reader/worksheet_reader.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "table/column_cells.h"
#include "table/concurrent_text_store.h"
#include "table/date_value_parsing.h"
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

// Most cells (data rows times headers) the sample table may hold. A sample
// workbook is small; this keeps a hostile sheet (a wide header row over many
// tiny rows) from growing the table far beyond the size of its XML.
constexpr std::size_t kMaxTableCells = 5'000'000;
// A blank cell. Kept in static storage, which starts zeroed, so that copies
// of it copy defined bytes.
constexpr SampleCell kEmptyCell{};

// Cells appended one after the other in blocks of a fixed size, so that
// growing never copies them and wastes at most part of one block.
class CellBlocks {
 public:
  void Append(const std::vector<SampleCell>& cells) {
    for (const SampleCell& cell : cells) {
      if (size_ % kBlockCells == 0) blocks_.push_back(std::make_unique<SampleCell[]>(kBlockCells));
      blocks_.back()[size_ % kBlockCells] = cell;
      ++size_;
    }
  }
  std::size_t size() const { return size_; }
  const SampleCell& operator[](std::size_t at) const {
    return blocks_[at / kBlockCells][at % kBlockCells];
  }

 private:
  static constexpr std::size_t kBlockCells = 4096;
  std::vector<std::unique_ptr<SampleCell[]>> blocks_;
  std::size_t size_ = 0;
};

// What each shared string types as, worked out once for the whole sheet by
// the first piece that cites it, however many pieces cite it: typing reads
// the whole text, which may be long. A text is filed in the table's store
// then, once. Pieces that cite a string being typed wait for it.
class SharedStringTypes {
 public:
  enum class Kind : std::uint8_t { kUntyped, kTyping, kBlank, kDate, kText };

  SharedStringTypes(const SharedStringTable& strings, ConcurrentTextStore& store)
      : strings_(strings), store_(store), kinds_(new std::atomic<Kind>[strings.size()]) {}

  // The kind of shared string `index`; `date` is set for a date, `stored`
  // for a text.
  // REQUIRES: index < the number of shared strings.
  Kind Type(std::size_t index, DateTime& date, StoredText& stored) {
    std::atomic<Kind>& kind = kinds_[index];
    Kind now = kind.load();
    if (now == Kind::kUntyped && kind.compare_exchange_strong(now, Kind::kTyping)) {
      now = Classify(index);
      kind.store(now);
      kind.notify_all();
    }
    while (now == Kind::kTyping) {
      kind.wait(Kind::kTyping);
      now = kind.load();
    }
    if (now == Kind::kDate) {
      const std::lock_guard lock(mutex_);
      date = dates_.at(index);
    } else if (now == Kind::kText) {
      const std::lock_guard lock(mutex_);
      stored = texts_.at(index);
    }
    return now;
  }

 private:
  Kind Classify(std::size_t index) {
    const std::string_view text = strings_.Get(index);
    if (IsBlank(text)) return Kind::kBlank;
    DateTime date;
    if (!DateValueParsing::TryParseDate(text, date)) {
      const StoredText stored = store_.Intern(text);
      const std::lock_guard lock(mutex_);
      texts_.emplace(index, stored);
      return Kind::kText;
    }
    const std::lock_guard lock(mutex_);
    dates_.emplace(index, date);
    return Kind::kDate;
  }

  const SharedStringTable& strings_;
  ConcurrentTextStore& store_;
  std::unique_ptr<std::atomic<Kind>[]> kinds_;
  std::mutex mutex_;
  std::unordered_map<std::size_t, DateTime> dates_;
  std::unordered_map<std::size_t, StoredText> texts_;
};

// Streams the `worksheet` element: the first `row` of its first `sheetData`
// gives the headers, every later `row` a data row. Only the kept rows are
// held, so memory follows the sample table, not the XML. `load_cell_parts`
// runs when the first `sheetData` starts, before any of its cells are typed:
// a worksheet without one fails as such, whatever the state of the parts
// that typing cells needs.
class WorksheetHandler : public XmlHandler {
 public:
  // With a `store`, the table's texts are filed there (the read in pieces,
  // whose pieces file theirs there too) rather than in a pool of its own.
  WorksheetHandler(const std::string& entry, const CellTyping::CellContext& context,
                   TextBudget& budget, std::function<void()> load_cell_parts,
                   ConcurrentTextStore* store = nullptr)
      : entry_(entry),
        context_(context),
        budget_(&budget),
        load_cell_parts_(std::move(load_cell_parts)),
        store_(store) {}

  // A handler for a piece of the data rows, parsed under two wrapping
  // elements that stand for the worksheet and its `sheetData`, with the
  // headers already known. Its texts go to `store`, which may hold
  // `store_limit` bytes of them, and its cells number them in the order
  // they first appear in the piece. Every kept row counts its cells in
  // `cell_count`, which all pieces share.
  WorksheetHandler(const std::string& entry, const CellTyping::CellContext& context,
                   ConcurrentTextStore& store, std::size_t store_limit,
                   const std::vector<std::int64_t>& header_positions,
                   std::atomic<std::size_t>& cell_count, SharedStringTypes* shared_types)
      : entry_(entry),
        context_(context),
        store_(&store),
        store_limit_(store_limit),
        shared_cell_count_(&cell_count),
        shared_types_(shared_types),
        is_piece_(true),
        is_worksheet_(true),
        has_sheet_data_(true),
        seen_row_(true),
        width_(header_positions.size()),
        header_positions_(header_positions) {}

  // Whether the rows that follow may be read in pieces: the parse stands
  // directly inside the first `sheetData`, below the header row.
  bool ReadyForPieces() const { return in_sheet_data_ && depth_ == 2 && width_ > 0; }

  const std::vector<std::int64_t>& header_positions() const { return header_positions_; }
  // The bytes of text the store may hold, known once the headers are.
  std::size_t store_limit() const { return store_limit_; }

  // The cells the table holds so far.
  std::size_t CellCount() const { return row_count_ * width_; }
  std::size_t RowCount() const { return row_count_; }

  // Makes room for `rows` rows in every column at once (no more than the
  // cell limit allows), so that growing does not copy the columns again
  // and again.
  void ReserveRows(std::size_t rows) {
    if (width_ == 0) return;
    cells_.Reserve(std::min(rows, kMaxTableCells / width_));
  }

  // Files the texts of a piece's pool in the store, all at once, and frees
  // what only parsing the piece needed.
  // REQUIRES: a piece handler whose parse has ended.
  void FileTexts() {
    std::vector<std::string_view> texts(texts_->size());
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = texts_->Get(static_cast<TextId>(i));
    std::vector<StoredText> stored(texts.size());
    store_->InternAll(texts, pooled_hashes_, stored);
    CheckStoreLimit();
    for (LocalText& local : locals_) {
      if (local.pooled) local = {stored[local.stored.handle], false};
    }
    texts_.reset();
    local_of_pooled_ = {};
    pooled_hashes_ = {};
    text_types_ = {};
    text_dates_ = {};
    shared_cells_ = {};
  }

  // Appends the rows a piece handler read, as if this handler had read them:
  // its texts take the table's ids in the order they first appear, without
  // being copied or hashed again.
  // REQUIRES: both handlers file their texts in the same store.
  void Absorb(WorksheetHandler& piece) {
    AbsorbNotes(piece);
    if (piece.row_count_ == 0) return;
    if ((row_count_ + piece.row_count_) * width_ > kMaxTableCells) ThrowTooManyCells();
    std::vector<TextId> ids(piece.locals_.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = TableId(piece.locals_[i].stored);
    cells_.PrepareToAppend(piece.row_count_);
    // Row by row, so the piece's cells are read once, in the order they lie.
    std::vector<SampleCell> row(width_);
    for (std::size_t at = 0; at < piece.rows_.size(); at += width_) {
      for (std::size_t i = 0; i < width_; ++i) {
        const SampleCell& cell = piece.rows_[at + i];
        const TextId* id = std::get_if<TextId>(&cell);
        row[i] = id != nullptr ? SampleCell(ids[static_cast<std::size_t>(*id)]) : cell;
      }
      cells_.AppendRow(row);
    }
    row_count_ += piece.row_count_;
    for (const auto& [key, count] : piece.format_counts_)
      AddFormatCount(key, count.cells, count.lowest_style);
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

  void EndElement() override {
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
    if (store_ != nullptr) {
      // The table keeps the texts; what indexed them in the store goes.
      store_->MoveStorageTo(*texts_);
      budget_->Add(texts_->TextBytes());
      id_of_handle_ = {};
    }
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
    std::vector<SampleColumn> columns = cells_.TakeColumns(texts_);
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
    if (column_widths_.size() == kMaxSheetColumns) return;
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

  // Counts the number format of a number or date cell under header
  // `index`. Counting by number format keeps one entry per format the
  // styles define, however many cell formats a sheet uses.
  void CountCellFormat(std::size_t index) {
    std::int64_t style = 0;
    if (cell_.style && !TryParseInt64(*cell_.style, style)) return;
    const std::uint32_t slot =
        context_.cell_formats != nullptr ? context_.cell_formats->NumberFormatSlot(style) : 0;
    AddFormatCount((static_cast<std::uint64_t>(index) << 32) | slot, 1, style);
  }

  void AddFormatCount(std::uint64_t key, std::int64_t cells, std::int64_t style) {
    auto [at, added] = format_counts_.try_emplace(key, FormatCount{0, style});
    at->second.cells += cells;
    if (!added) at->second.lowest_style = std::min(at->second.lowest_style, style);
  }

  // Each header's most common number format (by cell count; a tie goes to
  // the lower cell format index) and the sheet's width at its position.
  std::vector<SampleColumnLook> ColumnLooks() {
    std::sort(column_widths_.begin(), column_widths_.end(),
              [](const ColumnWidth& a, const ColumnWidth& b) { return a.min < b.min; });
    // (header, number format) in order.
    const std::map<std::uint64_t, FormatCount> counts(format_counts_.begin(), format_counts_.end());
    auto count = counts.begin();
    std::vector<SampleColumnLook> looks(width_);
    for (std::size_t i = 0; i < width_; ++i) {
      // (custom code, built-in id) -> (cells, lowest cell format index).
      std::map<std::pair<std::string, std::int32_t>, std::pair<std::int64_t, std::int64_t>> totals;
      for (; count != counts.end() && (count->first >> 32) == i; ++count) {
        const auto slot = static_cast<std::uint32_t>(count->first);
        const NumberFormatCode code = context_.cell_formats != nullptr
                                          ? context_.cell_formats->SlotFormat(slot)
                                          : NumberFormatCode();
        totals[{code.custom_code, code.custom_code.empty() ? code.builtin_id : 0}] = {
            count->second.cells, count->second.lowest_style};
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
      if (!format.IsGeneral() && GetNumberFormatKind(format) == NumberFormatKind::kTime) {
        looks[i].time_step_seconds = TimeStep(cells_.column(i));
      }
    }
    return looks;
  }

  // Takes over what a piece of rows noted beyond its rows: its formula cells
  // without a result and its row numbers, which count on from this
  // handler's where the piece's rows carry none.
  void AbsorbNotes(const WorksheetHandler& piece) {
    if (!piece.formulas_without_result_.empty()) {
      formulas_without_result_.resize(width_);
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
    if (width_ == 1 && several_cells_row_ && several_cells_row_->number > header_row_number_) {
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
    for (std::size_t i = 0; i < width_; ++i) {
      const std::span<const SampleCell> column = cells_.column(i);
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
    for (std::size_t i = 0; i < width_; ++i) {
      const std::span<const SampleCell> column = cells_.column(i);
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
  static std::optional<double> TimeStep(std::span<const SampleCell> column) {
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
    is_header_row_ = width_ == 0;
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
    if (!is_header_row_) row_.assign(width_, SampleCell());
  }

  void StartCell(const XmlAttributes& attributes) {
    cell_has_formula_ = false;
    // The fields are set in place, so that their buffers serve every cell.
    const auto set = [](std::optional<std::string>& field, std::optional<std::string_view> value) {
      if (value) {
        field.emplace(*value);
      } else {
        field.reset();
      }
    };
    set(cell_.reference, attributes.Get("r"));
    set(cell_.type, attributes.Get("t"));
    set(cell_.style, attributes.Get("s"));
    cell_.value.reset();
    cell_.inner_text.clear();
  }

  void EndCell() {
    // A cell without a reference sits in the column after the row's previous
    // cell, the first one in column A.
    const std::int64_t position = cell_.reference && !cell_.reference->empty()
                                      ? SpreadsheetMl::GetColumnIndex(cell_.reference)
                                      : next_position_;
    next_position_ = position + 1;
    if (!is_header_row_ && width_ == 1 && !several_cells_row_ &&
        !IsBlank(cell_.value ? *cell_.value : cell_.inner_text) && ++row_filled_cells_ == 2) {
      several_cells_row_ = RowMark{row_number_, row_numbers_absolute_};
    }
    if (is_header_row_) {
      const std::string text = CellTyping::GetHeaderText(cell_, context_);
      if (IsBlank(text)) return;
      if (header_cells_.size() == kMaxSheetColumns) {
        throw InvalidOperationError("The header row has more than " +
                                    std::to_string(kMaxSheetColumns) + " columns.");
      }
      const std::string_view name = TrimWhiteSpace(text);
      budget_->Add(name.size());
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
      if (formulas_without_result_.size() < width_) formulas_without_result_.resize(width_);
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
      budget_->Add(headers_.size() * 8);
      width_ = headers_.size();
      // The rest of the budget is the table's texts'.
      store_limit_ = TextBudget::kMaxKeptTextBytes - budget_->used();
      cells_ = ColumnCells(width_);
      return;
    }
    // Only the header columns count: a row whose other cells hold values is
    // still blank. Blank texts never reach the table (they type as `Empty`).
    if (std::any_of(row_.begin(), row_.end(), [](const SampleCell& value) {
          return !std::holds_alternative<std::monostate>(value);
        })) {
      if (shared_cell_count_ != nullptr) {
        // All pieces together stay within the limit, as one parse would.
        std::size_t cells = shared_cell_count_->load();
        do {
          if (cells + width_ > kMaxTableCells) ThrowTooManyCells();
        } while (!shared_cell_count_->compare_exchange_weak(cells, cells + width_));
      } else if ((row_count_ + 1) * width_ > kMaxTableCells) {
        ThrowTooManyCells();
      }
      if (is_piece_) {
        rows_.Append(row_);
      } else {
        cells_.AppendRow(row_);
      }
      ++row_count_;
      last_kept_row_number_ = row_number_;
      last_kept_absolute_ = row_numbers_absolute_;
    }
  }

  // The cell's value as the table keeps it. String cells are typed once
  // per distinct text, since typing reads the whole text (a date test):
  // shared-string cells by their index, without copying the text (a
  // crafted sheet may point thousands of cells at one long string), other
  // string cells by their interned text.
  SampleCell TypeCell() {
    if (!CellTyping::IsStringCell(cell_))
      return Keep(CellTyping::ParseTableCellValue(cell_, context_));
    if (const std::optional<std::size_t> index = CellTyping::SharedStringIndex(cell_, context_))
      return TypeSharedString(*index);
    const std::string_view text = CellTyping::GetCellText(cell_, context_, text_buffer_);
    if (IsBlank(text)) return kEmptyCell;
    const TextId id = Intern(text);
    const auto slot = static_cast<std::size_t>(id);
    if (slot >= text_types_.size()) text_types_.resize(slot + 1, kUntypedText);
    if (text_types_[slot] == kUntypedText) {
      // A non-blank string cell is a date when its text reads as one, else
      // the text.
      DateTime date;
      if (DateValueParsing::TryParseDate(text, date)) {
        text_types_[slot] = static_cast<std::uint32_t>(text_dates_.size());
        text_dates_.push_back(date);
      } else {
        text_types_[slot] = kTextType;
      }
    }
    const std::uint32_t type = text_types_[slot];
    return type == kTextType ? SampleCell(id) : SampleCell(text_dates_[type]);
  }

  SampleCell TypeSharedString(std::size_t index) {
    if (const auto found = shared_cells_.find(index); found != shared_cells_.end())
      return found->second;
    SampleCell value = kEmptyCell;
    DateTime date;
    if (shared_types_ != nullptr) {
      StoredText stored;
      switch (shared_types_->Type(index, date, stored)) {
        case SharedStringTypes::Kind::kDate: value = date; break;
        case SharedStringTypes::Kind::kText:
          CheckStoreLimit();
          locals_.push_back({stored, false});
          value = static_cast<TextId>(locals_.size() - 1);
          break;
        case SharedStringTypes::Kind::kUntyped:
        case SharedStringTypes::Kind::kTyping:
        case SharedStringTypes::Kind::kBlank: break;
      }
      shared_cells_.emplace(index, value);
      return value;
    }
    const std::string_view text = context_.shared_strings->Get(index);
    if (IsBlank(text)) {
      value = kEmptyCell;
    } else if (DateValueParsing::TryParseDate(text, date)) {
      value = date;
    } else {
      value = SharedTextId(index);
    }
    shared_cells_.emplace(index, value);
    return value;
  }

  // The table's id of shared string `index`, which types as text.
  TextId SharedTextId(std::size_t index) {
    if (const auto found = shared_cells_.find(index); found != shared_cells_.end()) {
      if (const TextId* id = std::get_if<TextId>(&found->second)) return *id;
    }
    const TextId id = Intern(context_.shared_strings->Get(index));
    shared_cells_.emplace(index, id);
    return id;
  }

  // The id of `text` in this handler's cells: in the pool for the table;
  // in a piece, the order in which the piece's texts first appear.
  TextId Intern(std::string_view text) {
    if (is_piece_) {
      // The piece's own pool finds its repeats without locking anything;
      // `FileTexts` files each of its texts in the store once at the end.
      const std::size_t hash = TextPool::Hash(text);
      const TextId id = texts_->Intern(text, hash);
      const auto pooled = static_cast<std::size_t>(id);
      if (pooled == local_of_pooled_.size()) {
        local_of_pooled_.push_back(static_cast<std::uint32_t>(locals_.size()));
        locals_.push_back({StoredText{{}, static_cast<std::uint32_t>(pooled)}, true});
        pooled_hashes_.push_back(hash);
      }
      return static_cast<TextId>(local_of_pooled_[pooled]);
    }
    if (store_ == nullptr) {
      const std::size_t before = texts_->TextBytes();
      const TextId id = texts_->Intern(text);
      budget_->Add(texts_->TextBytes() - before);
      return id;
    }
    const StoredText stored = store_->Intern(text);
    CheckStoreLimit();
    return TableId(stored);
  }

  // The store holds text for all pieces and the table together; past its
  // share of the budget the read fails as one parse would.
  void CheckStoreLimit() const {
    if (store_->TextBytes() > store_limit_) TextBudget::ThrowOverLimit();
  }

  // The table's id of a stored text, giving it the next one when it is new.
  TextId TableId(const StoredText& stored) {
    if (stored.handle >= id_of_handle_.size()) {
      id_of_handle_.resize(std::max<std::size_t>(stored.handle + 1, 2 * id_of_handle_.size()));
    }
    std::uint32_t& id = id_of_handle_[stored.handle];
    if (id == 0) id = static_cast<std::uint32_t>(texts_->AddStored(stored.text)) + 1;
    return static_cast<TextId>(id - 1);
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
  // Counts the headers and the table's texts; none in a piece.
  TextBudget* budget_ = nullptr;
  std::function<void()> load_cell_parts_;
  // Where texts are filed when reading in pieces, and the bytes it may hold.
  ConcurrentTextStore* store_ = nullptr;
  std::size_t store_limit_ = 0;
  // The cells of all pieces of the sheet, in a piece.
  std::atomic<std::size_t>* shared_cell_count_ = nullptr;
  // The types of the shared strings, in a piece of a sheet that has some.
  SharedStringTypes* shared_types_ = nullptr;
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
  // The number of headers; a piece knows only this of them.
  std::size_t width_ = 0;
  // The column position of each header, ascending (repeats possible when
  // two header cells name the same column).
  std::vector<std::int64_t> header_positions_;
  std::shared_ptr<TextPool> texts_ = std::make_shared<TextPool>();
  std::unordered_map<std::size_t, SampleCell> shared_cells_;
  // With a store, the table's id + 1 of each handle (0 for none yet).
  std::vector<std::uint32_t> id_of_handle_;
  // In a piece, the text each id of its cells stands for, in the order they
  // first appear: a stored text, or (`pooled`) a text of the piece's pool
  // whose id there stands in `stored.handle` until `FileTexts` stores it.
  struct LocalText {
    StoredText stored;
    bool pooled = false;
  };
  std::vector<LocalText> locals_;
  // The id among `locals_` and the hash of each text of the piece's pool.
  std::vector<std::uint32_t> local_of_pooled_;
  std::vector<std::size_t> pooled_hashes_;
  // What a string cell is by the id of its text: not yet typed, the text,
  // or the date `text_dates_[type]`. Four bytes a text rather than a cell.
  static constexpr std::uint32_t kUntypedText = 0xFFFFFFFF;
  static constexpr std::uint32_t kTextType = 0xFFFFFFFE;
  std::vector<std::uint32_t> text_types_;
  std::vector<DateTime> text_dates_;
  // Holds a cell's text when it cannot be read in place.
  std::string text_buffer_;
  std::vector<SampleCell> row_;
  ColumnCells cells_;
  // A piece keeps its rows one after the other, a cell per header each,
  // rather than a block per column.
  CellBlocks rows_;
  std::size_t row_count_ = 0;
  std::vector<ColumnWidth> column_widths_;
  // How many of a header's number and date cells carry a number format.
  struct FormatCount {
    std::int64_t cells = 0;
    std::int64_t lowest_style = 0;  // The lowest cell format index seen.
  };
  // By header index (high half) and number format slot (low half).
  std::unordered_map<std::uint64_t, FormatCount> format_counts_;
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
  if (used_ > limit_) ThrowOverLimit();
}

void TextBudget::ThrowOverLimit() {
  throw InvalidOperationError("The workbook holds more than " +
                              std::to_string(kMaxKeptTextBytes / (1024 * 1024)) +
                              " MiB of text to keep, the limit for all text of a sample table.");
}

namespace {

// Pieces of rows held at once when reading in pieces, each with its XML and
// its rows.
constexpr std::size_t kMaxPiecesInFlight = 32;

// The rows a part of `total` bytes holds when `bytes` of it held `rows`,
// with a little to spare.
std::size_t EstimateRows(std::size_t rows, std::uint64_t bytes, std::uint64_t total) {
  return static_cast<std::size_t>(static_cast<double>(rows) / static_cast<double>(bytes) *
                                  static_cast<double>(total) * 1.05) +
         1;
}

// XML read before the table makes room for all of a part's rows.
constexpr std::uint64_t kBytesBeforeReserving = std::uint64_t{1} << 20;

// Reads a worksheet in one parse on the calling thread.
ExcelTableData ReadWhole(ZipArchive& archive, const std::string& entry,
                         const CellTyping::CellContext& context, TextBudget& budget,
                         const std::function<void()>& load_cell_parts, std::string sheet_name,
                         std::vector<std::string>& warnings) {
  WorksheetHandler handler(entry, context, budget, load_cell_parts);
  XmlStreamParser parser(entry, handler);
  // Once the first rows show how many bytes a row takes, the table makes
  // room for the rows the whole part holds.
  const std::optional<std::uint64_t> entry_bytes = archive.RecordedSize(entry);
  std::uint64_t fed = 0;
  bool reserved = !entry_bytes;
  // Only what the sheet holds under its headers is kept, with limits of its
  // own, so the worksheet part may be far larger than the parts kept whole.
  archive.StreamEntry(
      entry,
      [&](std::string_view chunk) {
        parser.Feed(chunk);
        fed += chunk.size();
        if (!reserved && fed >= kBytesBeforeReserving && handler.RowCount() > 0) {
          reserved = true;
          handler.ReserveRows(EstimateRows(handler.RowCount(), fed, *entry_bytes));
        }
      },
      EntryUse::Streamed);
  parser.Finish();
  return handler.Finish(std::move(sheet_name), warnings);
}

// Takes what the splitter cuts from a worksheet: the bytes around the rows,
// and the rows up to the header row, go to the one parse of the document;
// once the headers are known, each later piece of rows is parsed on the
// pool and its rows are taken over in order. Up to three times `threads`
// pieces (and no more than `kMaxPiecesInFlight`, which bounds the memory on
// any machine) wait or are being parsed: rows are taken over in order, so
// one slow piece holds back those parsed after it, and with fewer the
// thread that inflates and cuts, and then the workers, would wait for it.
// With more, only the memory grows.
//
// The worker that parses the next piece in order takes it over, and any
// parsed after it, while the others go on parsing: no thread of its own
// waits for the pieces, so the threads at work are the reading thread and
// the pool's. Throws when any parse fails.
class PieceReader : public SheetDataSplitter::Sink {
 public:
  PieceReader(const std::string& entry, const CellTyping::CellContext& context,
              WorksheetHandler& handler, XmlStreamParser& parser, ConcurrentTextStore& store,
              int threads, WorkerPool& pool, WorksheetReader::PieceCounts* counts,
              std::optional<std::uint64_t> entry_bytes)
      : entry_(entry),
        context_(context),
        handler_(handler),
        parser_(parser),
        store_(store),
        window_(std::min(3 * static_cast<std::size_t>(threads), kMaxPiecesInFlight)),
        pool_(pool),
        counts_(counts),
        entry_bytes_(entry_bytes),
        slots_(window_) {}

  // Waits for the pieces still on the pool, which use this reader.
  ~PieceReader() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return finished_ == submitted_; });
    if (counts_ != nullptr) {
      counts_->most_parsing = most_parsing_;
      counts_->most_cells = cell_count_;
    }
  }
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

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
      store_limit_ = handler_.store_limit();
      cell_count_ = handler_.CellCount();
      if (context_.shared_strings != nullptr)
        shared_types_ = std::make_unique<SharedStringTypes>(*context_.shared_strings, store_);
    }
    std::size_t number = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return error_ || submitted_ - taken_ < window_; });
      if (error_) std::rethrow_exception(error_);
      number = submitted_++;
      if (counts_ != nullptr) {
        ++counts_->pieces;
        counts_->most_held = std::max(counts_->most_held, submitted_ - taken_);
      }
    }
    // Outside the lock: without workers the piece is parsed, and taken
    // over, right here.
    try {
      pool_.Submit([this, number, piece = std::move(piece)]() mutable {
        Parsed parsed;
        parsed.bytes = piece.size();
        try {
          parsed.rows = ParsePiece(piece);
        } catch (...) {
          parsed.error = std::current_exception();
        }
        KeepSpare(std::move(piece));
        Finished(number, std::move(parsed));
      });
    } catch (...) {
      // Not submitted: the piece is let go in its turn, with the error.
      Parsed failed;
      failed.error = std::current_exception();
      Finished(number, std::move(failed));
      throw;
    }
  }

  std::string SpareBuffer() override {
    const std::lock_guard lock(spare_mutex_);
    if (spare_.empty()) return {};
    std::string buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }

  // Waits until the rows of every piece read so far are taken over.
  void TakeAll() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return taken_ == submitted_; });
    if (error_) std::rethrow_exception(error_);
  }

 private:
  // A parsed piece: its rows, or why it failed; neither while it waits.
  struct Parsed {
    bool ready() const { return rows != nullptr || error != nullptr; }
    std::unique_ptr<WorksheetHandler> rows;
    std::size_t bytes = 0;  // Of XML.
    std::exception_ptr error;
  };

  // Counts the pieces being parsed while it lives.
  class Parsing {
   public:
    explicit Parsing(PieceReader& reader) : reader_(reader) {
      const std::size_t now = ++reader_.parsing_;
      std::size_t most = reader_.most_parsing_.load();
      while (now > most && !reader_.most_parsing_.compare_exchange_weak(most, now)) {
      }
    }
    ~Parsing() { --reader_.parsing_; }
    Parsing(const Parsing&) = delete;
    Parsing& operator=(const Parsing&) = delete;

   private:
    PieceReader& reader_;
  };

  // Keeps the buffer of a parsed piece for a later one: gathering each
  // piece in new memory would cost a page fault every few kilobytes.
  void KeepSpare(std::string buffer) {
    buffer.clear();
    const std::lock_guard lock(spare_mutex_);
    if (spare_.size() < window_) spare_.push_back(std::move(buffer));
  }

  std::unique_ptr<WorksheetHandler> ParsePiece(const std::string& piece) {
    const Parsing parsing(*this);
    auto rows =
        std::make_unique<WorksheetHandler>(entry_, context_, store_, store_limit_,
                                           header_positions_, cell_count_, shared_types_.get());
    XmlStreamParser parser(entry_, *rows);
    parser.Feed(open_);
    parser.Feed(piece);
    parser.Feed("</d></w>");
    parser.Finish();
    rows->FileTexts();
    return rows;
  }

  // Files piece `number` as parsed and, unless another thread is at it,
  // takes over the pieces in order for as long as the next one is parsed.
  // After a failure the pieces are only let go, in order.
  void Finished(std::size_t number, Parsed parsed) {
    std::unique_lock lock(mutex_);
    slots_[number % window_] = std::move(parsed);
    if (!taking_) {
      taking_ = true;
      while (slots_[taken_ % window_].ready()) {
        Parsed next = std::exchange(slots_[taken_ % window_], Parsed());
        const bool take = !error_;
        lock.unlock();
        std::exception_ptr error = next.error;
        if (take && !error) {
          try {
            Absorb(next);
          } catch (...) {
            error = std::current_exception();
          }
        }
        next = {};
        lock.lock();
        if (error && !error_) error_ = error;
        ++taken_;
        changed_.notify_all();
      }
      taking_ = false;
    }
    ++finished_;
    changed_.notify_all();
  }

  // Takes a piece's rows over. Once a few pieces show how many bytes a
  // row takes, the table makes room for the rows the whole part holds.
  void Absorb(const Parsed& piece) {
    handler_.Absorb(*piece.rows);
    taken_bytes_ += piece.bytes;
    taken_rows_ += piece.rows->RowCount();
    // From the pieces alone: the rows before them came with the header
    // row and whatever precedes it, in bytes that were not counted.
    if (++taken_pieces_ == kPiecesBeforeReserving && entry_bytes_ && taken_bytes_ > 0)
      handler_.ReserveRows(EstimateRows(taken_rows_, taken_bytes_, *entry_bytes_));
  }

  const std::string& entry_;
  const CellTyping::CellContext& context_;
  WorksheetHandler& handler_;
  XmlStreamParser& parser_;
  ConcurrentTextStore& store_;
  // How many pieces may wait, be parsed or be taken over at once.
  std::size_t window_;
  WorkerPool& pool_;
  WorksheetReader::PieceCounts* counts_;
  bool in_pieces_ = false;
  // Fixed once pieces start, read by every worker.
  std::size_t store_limit_ = 0;
  std::vector<std::int64_t> header_positions_;
  std::string open_;
  // The cells of the table and of every piece parsed so far.
  std::atomic<std::size_t> cell_count_ = 0;
  std::unique_ptr<SharedStringTypes> shared_types_;
  std::atomic<std::size_t> parsing_ = 0;
  std::atomic<std::size_t> most_parsing_ = 0;
  // The recorded size of the worksheet part, and what the pieces taken
  // over so far held; only the thread taking pieces over uses these.
  static constexpr std::size_t kPiecesBeforeReserving = 4;
  std::optional<std::uint64_t> entry_bytes_;
  std::size_t taken_bytes_ = 0;
  std::size_t taken_rows_ = 0;
  std::size_t taken_pieces_ = 0;
  // Under `mutex_`: pieces are numbered from 0 as they are submitted; those
  // below `taken_` are taken over (or let go), parsed ones wait in `slots_`
  // (by number modulo the window), and `finished_` have left the pool.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t submitted_ = 0;
  std::size_t taken_ = 0;
  std::size_t finished_ = 0;
  std::vector<Parsed> slots_;
  // Whether a thread is taking pieces over.
  bool taking_ = false;
  std::exception_ptr error_;
  // Buffers of parsed pieces, for the pieces still to come.
  std::mutex spare_mutex_;
  std::vector<std::string> spare_;
};

ExcelTableData ReadInPieces(ZipArchive& archive, const std::string& entry,
                            const CellTyping::CellContext& context, TextBudget& budget,
                            const std::function<void()>& load_cell_parts, std::string sheet_name,
                            const WorksheetReader::ReadSettings& settings,
                            std::vector<std::string>& warnings) {
  std::optional<WorkerPool> own_pool;
  if (settings.pool == nullptr) own_pool.emplace(settings.threads);
  WorkerPool& pool = settings.pool != nullptr ? *settings.pool : *own_pool;
  // The table and every piece file their texts in one store, each distinct
  // text once, and the table takes its storage over at the end.
  ConcurrentTextStore store;
  WorksheetHandler handler(entry, context, budget, load_cell_parts, &store);
  XmlStreamParser parser(entry, handler);
  PieceReader pieces(entry, context, handler, parser, store, settings.threads, pool,
                     settings.counts, archive.RecordedSize(entry));
  SheetDataSplitter splitter(settings.piece_bytes, pieces);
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
      ExcelTableData table = ReadInPieces(archive, entry, context, budget, load_cell_parts,
                                          sheet_name, settings, warnings);
      pass_on();
      return table;
    } catch (const std::exception&) {
      if (!settings.read_whole_on_failure) {
        pass_on();
        throw;
      }
      // Read in one parse instead: what it gives, table or error, stands.
#ifdef __GLIBC__
      // The workers freed what the pieces held into their own arenas;
      // hand it back so that the one parse does not add to it.
      malloc_trim(0);
#endif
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
