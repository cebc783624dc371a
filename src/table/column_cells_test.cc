#include "table/column_cells.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tabloom {
namespace {

// A different cell for every place, of every kind.
SampleCell CellAt(std::size_t row, std::size_t column) {
  switch ((row + column) % 4) {
    case 0: return static_cast<std::int64_t>(row * 100 + column);
    case 1: return static_cast<TextId>(row);
    case 2: return static_cast<double>(row) + 0.5;
    default: return SampleCell();
  }
}

// Rows appended one at a time, in pieces after making room, or after a
// reservation, through growth from the heap to a buffer of huge pages
// (3 columns of 16-byte cells pass 2 MiB at about 44,000 rows).
TEST(ColumnCellsTest, KeepsEveryCellThroughGrowth) {
  struct Case {
    const char* name;
    std::size_t rows;
    std::size_t reserve;  // 0 for none.
    std::size_t piece;    // Rows per `PrepareToAppend`, 0 for none.
  };
  const Case cases[] = {
      {"one row", 1, 0, 0},
      {"grown from nothing", 100'000, 0, 0},
      {"reserved too few", 100'000, 50'000, 0},
      {"reserved enough", 60'000, 60'000, 0},
      {"in pieces", 100'000, 0, 250},
  };
  constexpr std::size_t kWidth = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnCells cells(kWidth);
    if (c.reserve > 0) cells.Reserve(c.reserve);
    std::vector<SampleCell> row(kWidth);
    for (std::size_t r = 0; r < c.rows; ++r) {
      if (c.piece > 0 && r % c.piece == 0) cells.PrepareToAppend(c.piece);
      for (std::size_t i = 0; i < kWidth; ++i) row[i] = CellAt(r, i);
      cells.AppendRow(row);
    }
    ASSERT_EQ(cells.rows(), c.rows);
    ASSERT_EQ(cells.column(2).size(), c.rows);
    const std::vector<SampleColumn> columns = cells.TakeColumns(std::make_shared<TextPool>());
    ASSERT_EQ(columns.size(), kWidth);
    for (std::size_t i = 0; i < kWidth; ++i) {
      ASSERT_EQ(columns[i].size(), c.rows);
      for (std::size_t r = 0; r < c.rows; ++r)
        ASSERT_EQ(columns[i][r], CellAt(r, i)) << r << "," << i;
    }
    EXPECT_EQ(cells.width(), 0u);
    EXPECT_EQ(cells.rows(), 0u);
  }
}

// The columns keep the buffer their cells lie in after the builder is gone.
TEST(ColumnCellsTest, ColumnsOutliveTheBuilder) {
  std::vector<SampleColumn> columns;
  {
    ColumnCells cells(2);
    cells.AppendRow(std::vector<SampleCell>{std::int64_t{1}, 2.5});
    cells.AppendRow(std::vector<SampleCell>{std::int64_t{3}, SampleCell()});
    columns = cells.TakeColumns(std::make_shared<TextPool>());
  }
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0][1], SampleCell(std::int64_t{3}));
  EXPECT_EQ(columns[1][0], SampleCell(2.5));
}

TEST(ColumnCellsTest, NoColumnsCountsRowsOnly) {
  ColumnCells cells;
  for (int r = 0; r < 100; ++r) cells.AppendRow({});
  cells.PrepareToAppend(10);
  EXPECT_EQ(cells.rows(), 100u);
  EXPECT_TRUE(cells.TakeColumns(std::make_shared<TextPool>()).empty());
}

}  // namespace
}  // namespace tabloom
