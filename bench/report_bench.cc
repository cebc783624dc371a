// Google Benchmark micro-benchmarks of what --report costs per cell: blocks
// of 4096 customers-like rows counted by the measures of a 12-row sample,
// all ten columns together (with the check for rows equal to a sample row)
// and each kind of column alone. Sixteen different blocks are counted in
// turn, so that values repeat only as they would in some 65,000 rows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "profiling/column_profile.h"
#include "report/column_statistics.h"
#include "report/run_statistics.h"
#include "table/date_time.h"
#include "table/excel_table_data.h"
#include "table/sample_column.h"

namespace {

using tabloom::ColumnDataKind;
using tabloom::ColumnProfile;
using tabloom::DateTime;
using tabloom::TableCellValue;
using tabloom::TableRow;

// Column count of the customer rows; `Profile` indexes its kind table with a column below this.
constexpr int kColumns = 10;
constexpr int kBlockRows = 4096;
// Sixteen blocks of 4,096 rows give 65,536 distinct rows before the benchmark loop starts reusing
// the first block.
constexpr int kBlocks = 16;

const char* const kStates[] = {"NY", "CA", "TX", "FL", "WA", "IL", "MA", "CO", "GA"};
const char* const kStatuses[] = {"Active", "Pending", "Inactive", "Closed"};

// Row `i` of the bench sample's shapes: id, name, e-mail, state, amount,
// date, status, phone, address, boolean.
TableRow CustomerRow(std::int64_t i, std::mt19937_64& random) {
  // Returns a draw in [0, count). Every call advances `random`, so the order of the draws below
  // fixes every value.
  auto pick = [&random](std::uint64_t count) { return random() % count; };
  // Ids are 13 + i, so sample rows made with i from -12 to -1 get ids 1 to 12, and block rows
  // continue from 13, the next_sequential_value the profiles set. Amounts run 10.00 to 2499.99 and
  // dates 0 to 364 days after the first of 2023, inside the profiles' bounds.
  return {TableCellValue::FromInteger(13 + i),
          TableCellValue::FromText("test " + std::to_string(13 + i)),
          TableCellValue::FromText("ava.thompson" + std::to_string(1000 + pick(99000)) +
                                   "@example.com"),
          TableCellValue::FromText(kStates[pick(9)]),
          TableCellValue::FromDouble(static_cast<double>(1000 + pick(249000)) / 100),
          TableCellValue::FromDate(
              DateTime::FromParts(2023, 1, 1).AddDays(static_cast<std::int64_t>(pick(365)))),
          TableCellValue::FromText(kStatuses[pick(4)]),
          TableCellValue::FromText("(" + std::to_string(200 + pick(799)) + ") " +
                                   std::to_string(200 + pick(799)) + "-" +
                                   std::to_string(1000 + pick(9000))),
          TableCellValue::FromText(std::to_string(1 + pick(9998)) + " Main St"),
          TableCellValue::FromBoolean(pick(10) < 7)};
}

ColumnProfile Profile(std::size_t column) {
  // Kind of each of the ten columns, in CustomerRow's order; `column` must be below kColumns.
  static const ColumnDataKind kKinds[kColumns] = {ColumnDataKind::SequentialInteger,
                                                  ColumnDataKind::PersonName,
                                                  ColumnDataKind::Email,
                                                  ColumnDataKind::UsState,
                                                  ColumnDataKind::Currency,
                                                  ColumnDataKind::DateTime,
                                                  ColumnDataKind::Categorical,
                                                  ColumnDataKind::Phone,
                                                  ColumnDataKind::Address,
                                                  ColumnDataKind::Boolean};
  // The header is "C" plus the column index, the same text BM_CountBlock gives the table's
  // headers. Only `kind` differs between columns; the bounds are shared.
  return ColumnProfile("C" + std::to_string(column)).With([&](ColumnProfile::Members& m) {
    m.kind = kKinds[column];
    m.next_sequential_value = 13;
    m.decimal_min = 10;
    m.decimal_max = 2500;
    m.date_min = DateTime::FromParts(2023, 1, 1);
    m.date_max = DateTime::FromParts(2024, 1, 1);
  });
}

// Counts blocks of `columns` (all, or one) of the rows.
void BM_CountBlock(benchmark::State& state, std::vector<std::size_t> columns) {
  // The fixed seed 7 makes every run draw the same sample and the same blocks.
  std::mt19937_64 random(7);
  std::vector<std::vector<TableCellValue>> sample(columns.size());
  // Twelve sample rows with ids 1 to 12 are drawn first, so block rows use later draws of the same
  // generator. Only the chosen columns are kept: sample[c] holds the values of column columns[c].
  for (std::int64_t i = -12; i < 0; ++i) {
    const TableRow row = CustomerRow(i, random);
    for (std::size_t c = 0; c < columns.size(); ++c) sample[c].push_back(row[columns[c]]);
  }
  tabloom::ExcelTableData table;
  std::vector<tabloom::ColumnMeasure> measures;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    table.headers.push_back("C" + std::to_string(columns[c]));
    table.columns.push_back(tabloom::SampleColumn::FromValues(sample[c]));
    // Each measure is built from its column's profile and the sample column just pushed, so
    // measures[c], table.columns[c] and columns[c] stay aligned.
    measures.push_back(
        tabloom::ColumnMeasure::FromSample(Profile(columns[c]), table.columns[c], 1'048'575));
  }
  std::vector<std::vector<TableRow>> blocks(kBlocks);
  // Row i goes to block i / 4096: rows 0 to 4095 fill block 0, and rows 61,440 to 65,535 fill
  // block 15.
  for (std::int64_t i = 0; i < kBlocks * kBlockRows; ++i) {
    const TableRow row = CustomerRow(i, random);
    TableRow kept;
    for (const std::size_t column : columns) kept.push_back(row[column]);
    blocks[static_cast<std::size_t>(i / kBlockRows)].push_back(std::move(kept));
  }
  // One column alone would too often equal a sample row.
  tabloom::RunStatistics statistics(std::move(measures), columns.size() > 1 ? &table : nullptr);
  // Starting row of the block being observed; it keeps growing while the block chosen cycles.
  std::int64_t first_row = 0;
  for (auto _ : state) {
    // first_row / 4096 % 16 picks the block. On the seventeenth iteration first_row is 65,536, so
    // block 0 is observed again under a new starting row.
    statistics.Observe(first_row,
                       blocks[static_cast<std::size_t>(first_row / kBlockRows % kBlocks)]);
    first_row += kBlockRows;
  }
  // Items are cells, block rows times columns, so the one-column figures and the ten-column figure
  // compare per cell.
  state.SetItemsProcessed(state.iterations() * kBlockRows *
                          static_cast<std::int64_t>(columns.size()));
}
// All ten columns together; this is the only case that passes the sample table to RunStatistics.
BENCHMARK_CAPTURE(BM_CountBlock, all_columns, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
// This and the captures after it count one column alone, each named after its field.
BENCHMARK_CAPTURE(BM_CountBlock, id, {0});
BENCHMARK_CAPTURE(BM_CountBlock, name, {1});
BENCHMARK_CAPTURE(BM_CountBlock, email, {2});
BENCHMARK_CAPTURE(BM_CountBlock, state, {3});
BENCHMARK_CAPTURE(BM_CountBlock, amount, {4});
BENCHMARK_CAPTURE(BM_CountBlock, date, {5});
BENCHMARK_CAPTURE(BM_CountBlock, status, {6});
BENCHMARK_CAPTURE(BM_CountBlock, phone, {7});
BENCHMARK_CAPTURE(BM_CountBlock, address, {8});
BENCHMARK_CAPTURE(BM_CountBlock, boolean, {9});

}  // namespace

BENCHMARK_MAIN();
