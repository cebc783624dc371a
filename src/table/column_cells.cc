/*
 * Grows the one buffer behind ColumnCells. Each reallocation lays every column out again at the
 * new stride. TakeColumns hands the buffer to SampleColumn views and resets the builder.
 */
#include "table/column_cells.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "table/memory_pages.h"

namespace tabloom {

// Cells are copied as bytes into memory that holds no objects yet.
static_assert(std::is_trivially_copyable_v<SampleCell>);

void ColumnCells::Reserve(std::size_t rows) {
  if (rows <= capacity_) return;
  // With no columns only the capacity is counted, and no buffer is ever allocated.
  if (width_ > 0) {
    std::shared_ptr<std::byte[]> buffer = AllocateLargeBuffer(width_ * rows * sizeof(SampleCell));
    auto* const cells = reinterpret_cast<SampleCell*>(buffer.get());
    // Column i moves to its new start i * rows, because the stride is the capacity.
    for (std::size_t i = 0; i < width_; ++i)
      std::uninitialized_copy_n(Column(i), rows_, cells + i * rows);
    buffer_ = std::move(buffer);
  }
  capacity_ = rows;
}

void ColumnCells::MakeRoom(std::size_t rows) {
  // Asking for 101 rows with capacity 100 reserves 150.
  if (rows > capacity_) Reserve(std::max(rows, capacity_ + capacity_ / 2));
}

void ColumnCells::PrepareToAppend(std::size_t more) {
  MakeRoom(rows_ + more);
  for (std::size_t i = 0; i < width_; ++i)
    MapPagesForWriting(Column(i) + rows_, more * sizeof(SampleCell));
}

std::vector<SampleColumn> ColumnCells::TakeColumns(const std::shared_ptr<const TextPool>& texts) {
  std::vector<SampleColumn> columns;
  columns.reserve(width_);
  for (std::size_t i = 0; i < width_; ++i)
    columns.emplace_back(texts, buffer_, std::span<const SampleCell>(Column(i), rows_));
  *this = ColumnCells();
  return columns;
}

}  // namespace tabloom
