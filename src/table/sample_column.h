// One column of the sample table: a typed value per row, texts held as ids
// into the table's shared `TextPool`.
#ifndef TABLOOM_TABLE_SAMPLE_COLUMN_H_
#define TABLOOM_TABLE_SAMPLE_COLUMN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "table/date_time.h"
#include "table/table_cell_value.h"
#include "table/text_pool.h"

namespace tabloom {

/// One cell as the table keeps it: what a `TableCellValue` holds, with a
/// text replaced by its id. Copying a cell never copies its text.
using SampleCell = std::variant<std::monostate, TextId, bool, DateTime, double, std::int64_t>;

/// An immutable column of cells that share one pool of texts.
class SampleColumn {
 public:
  /// No cells, over an empty pool.
  SampleColumn();
  /// REQUIRES: `texts` is not null and holds every text id of `cells`.
  SampleColumn(std::shared_ptr<const TextPool> texts, std::vector<SampleCell> cells);
  /// A column of `cells` that lie in memory `owner` keeps.
  /// REQUIRES: as above.
  SampleColumn(std::shared_ptr<const TextPool> texts, std::shared_ptr<const void> owner,
               std::span<const SampleCell> cells);

  /// A column holding `values`, each text interned into a new pool.
  static SampleColumn FromValues(std::span<const TableCellValue> values);

  std::size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  std::span<const SampleCell> cells() const { return cells_; }
  const SampleCell& operator[](std::size_t row) const { return cells_[row]; }

  /// The pool the texts of the cells live in; a holder of the pointer keeps
  /// every text view of this column valid.
  const std::shared_ptr<const TextPool>& texts() const { return texts_; }
  std::string_view Text(TextId id) const { return texts_->Get(id); }

  /// As `TableCellValue::IsBlank`, without looking at the text again.
  bool IsBlankAt(std::size_t row) const;
  /// The value in `row` as a `TableCellValue`; copies a held text.
  TableCellValue ValueAt(std::size_t row) const;

  /// The cells that are not blank, in order, over the same pool. A column
  /// without blank cells shares its cells with the result rather than
  /// copying them.
  SampleColumn Present() const;

 private:
  std::shared_ptr<const TextPool> texts_;
  // Keeps the cells, which columns that hold the same cells share.
  std::shared_ptr<const void> owner_;
  std::span<const SampleCell> cells_;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_SAMPLE_COLUMN_H_
