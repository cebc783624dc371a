// The cells of a sample table's columns while the table is read: every
// column in one buffer, each a fixed stride after the one before, so that a
// large table is one allocation (of huge pages, where the system has them)
// rather than a growing array per column.
#ifndef TABLOOM_TABLE_COLUMN_CELLS_H_
#define TABLOOM_TABLE_COLUMN_CELLS_H_

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "table/sample_column.h"
#include "table/text_pool.h"

namespace tabloom {

class ColumnCells {
 public:
  /// `width` empty columns.
  explicit ColumnCells(std::size_t width = 0) : width_(width) {}
  // Moved, never copied: a copy would write into the same buffer.
  ColumnCells(ColumnCells&&) = default;
  ColumnCells& operator=(ColumnCells&&) = default;

  std::size_t width() const { return width_; }
  std::size_t rows() const { return rows_; }

  /// Makes room for `rows` rows in every column, so that appending up to
  /// them copies nothing. Room never used is never written.
  void Reserve(std::size_t rows);

  /// Makes room for `more` rows after those held and maps their pages for
  /// writing at once (see `MapPagesForWriting`).
  void PrepareToAppend(std::size_t more);

  /// Appends a row: `cells[i]` goes to column i.
  /// REQUIRES: `cells.size()` == `width()`.
  void AppendRow(std::span<const SampleCell> cells) {
    if (rows_ == capacity_) MakeRoom(rows_ + 1);
    for (std::size_t i = 0; i < cells.size(); ++i) ::new (Column(i) + rows_) SampleCell(cells[i]);
    ++rows_;
  }

  /// The cells of column `i` so far.
  std::span<const SampleCell> column(std::size_t i) const { return {Column(i), rows_}; }

  /// The columns, over `texts`, sharing this buffer; leaves no columns
  /// behind.
  std::vector<SampleColumn> TakeColumns(const std::shared_ptr<const TextPool>& texts);

 private:
  // Room for `rows` rows, growing by half at least, so that appending row
  // by row copies each cell a bounded number of times.
  void MakeRoom(std::size_t rows);

  SampleCell* Column(std::size_t i) const {
    return reinterpret_cast<SampleCell*>(buffer_.get()) + i * capacity_;
  }

  std::size_t width_ = 0;
  std::size_t rows_ = 0;
  // Rows each column has room for: column i starts at cell i * capacity_.
  std::size_t capacity_ = 0;
  std::shared_ptr<std::byte[]> buffer_;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_COLUMN_CELLS_H_
