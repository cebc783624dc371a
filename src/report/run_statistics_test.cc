/*
 * Tests that RunStatistics, fed through a StatisticsGatheringSource wrapping a row source, gives
 * the same tallies however its blocks arrive. The small sources keep every expected count
 * traceable by hand. Each FillBlock on the wrapper fills a block from the source and counts it
 * into the statistics. The statistics then report rows, histogram bins, category buckets, first
 * examples, a distinct-count sketch and, when given the sample table, how many rows equal a sample
 * row. Blocks are filled forward, backward and from several threads at once.
 */
#include "report/run_statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace tabloom {
namespace {

using ::testing::ElementsAre;

TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }

// Rows i = 0..count-1 of (i % 7, "t" + i % 3), three rows a block.
class CountingSource final : public RowBlockSource {
 public:
  explicit CountingSource(std::int64_t count) : count_(count) {}
  const std::vector<std::string>& ColumnNames() const override { return names_; }
  std::int64_t RowCount() const override { return count_; }
  std::int32_t BlockRows() const override { return 3; }
  void FillBlock(std::int64_t block, std::vector<TableRow>& rows) const override {
    rows.clear();
    // Block b holds rows 3b to 3b + 2, cut at count_, so with 20 rows block 6 holds only rows 18
    // and 19.
    for (std::int64_t i = block * 3; i < std::min(count_, block * 3 + 3); ++i) {
      rows.push_back({Int(i % 7), Text("t" + std::to_string(i % 3))});
    }
  }

 private:
  std::vector<std::string> names_ = {"N", "T"};
  std::int64_t count_;
};

ExcelTableData Sample() {
  ExcelTableData table;
  table.sheet_name = "S";
  table.headers = {"N", "T"};
  table.columns = {SampleColumn::FromValues({{Int(1), Int(2), TableCellValue::FromDouble(3)}}),
                   SampleColumn::FromValues({{Text("t1"), Text("t0"), Text("t0")}})};
  return table;
}

// Column N is profiled as integers 0 to 6 and column T as categories, each measured against its
// own column of the sample table.
std::vector<ColumnMeasure> Measures(const ExcelTableData& table) {
  const ColumnProfile number = ColumnProfile("N").With([](ColumnProfile::Members& m) {
    m.kind = ColumnDataKind::Integer;
    m.integer_min = 0;
    m.integer_max = 6;
  });
  const ColumnProfile text = ColumnProfile("T").With(
      [](ColumnProfile::Members& m) { m.kind = ColumnDataKind::Categorical; });
  return {ColumnMeasure::FromSample(number, table.columns[0], 20),
          ColumnMeasure::FromSample(text, table.columns[1], 20)};
}

TEST(RunStatisticsTest, BlocksCountedInAnyOrderGiveTheSameCounts) {
  const ExcelTableData table = Sample();
  // Twenty rows make seven blocks, the last of two rows.
  const CountingSource source(20);
  RunStatistics forward(Measures(table), &table);
  RunStatistics backward(Measures(table), &table);
  const StatisticsGatheringSource forward_source(source, forward);
  const StatisticsGatheringSource backward_source(source, backward);
  std::vector<TableRow> rows;
  for (std::int64_t block = 0; block < 7; ++block) forward_source.FillBlock(block, rows);
  for (std::int64_t block = 6; block >= 0; --block) backward_source.FillBlock(block, rows);

  for (const RunStatistics* statistics : {&forward, &backward}) {
    EXPECT_EQ(statistics->Rows(), 20);
    const std::vector<ColumnTally>& output = statistics->Output();
    // Among i % 7 for i below 20, the values 0 to 5 occur three times each (5 at rows 5, 12 and
    // 19) and 6 only twice (rows 6 and 13).
    EXPECT_THAT(output[0].bins, ElementsAre(3, 3, 3, 3, 3, 3, 2, 0, 0, 0, 0, 0));
    // Rows with i % 3 equal to 1 or 0 number seven each, and those equal to 2 number six.
    EXPECT_THAT(output[1].buckets, ElementsAre(7, 7, 6));  // t1, t0, then t2 as other
    // The first values of the run, not of the block that came first.
    EXPECT_THAT(output[1].examples, ElementsAre("t0", "t1", "t2", "t0"));
    // i % 7 takes exactly seven values, and the estimate must be exactly 7.
    EXPECT_DOUBLE_EQ(output[0].distinct.Estimate(), 7);
    // The sample rows are (1, t1), (2, t0) and (3.0, t0); 3.0 equals 3.
    std::int64_t expected = 0;
    // Only rows 1, 3 and 9 match, so expected is 3: (1, t1) needs i = 1 mod 21, (2, t0) first
    // occurs at 9, and (3, t0) at 3, and each next occurrence lies past 19.
    for (std::int64_t i = 0; i < 20; ++i) {
      const std::int64_t n = i % 7;
      const std::int64_t t = i % 3;
      if ((n == 1 && t == 1) || (n == 2 && t == 0) || (n == 3 && t == 0)) ++expected;
    }
    EXPECT_EQ(statistics->RowsEqualToSample(), expected);
    EXPECT_GT(expected, 0);
  }
}

// Rows 0..count-1 of one whole number each, 1000 rows a block.
class IdSource final : public RowBlockSource {
 public:
  explicit IdSource(std::int64_t count) : count_(count) {}
  const std::vector<std::string>& ColumnNames() const override { return names_; }
  std::int64_t RowCount() const override { return count_; }
  std::int32_t BlockRows() const override { return 1000; }
  void FillBlock(std::int64_t block, std::vector<TableRow>& rows) const override {
    rows.clear();
    // With 50,000 rows, blocks 0 to 49 each hold 1000 consecutive ids.
    for (std::int64_t i = block * 1000; i < std::min(count_, (block + 1) * 1000); ++i) {
      rows.push_back({Int(i)});
    }
  }

 private:
  std::vector<std::string> names_ = {"Id"};
  std::int64_t count_;
};

// Counts that other threads' full sketches let drop most hashes early; the
// estimate must be the one that counting every hash gives, in any order and
// on any number of threads.
TEST(RunStatisticsTest, DistinctValuesBeyondTheSketchAreEstimatedAlikeInAnyOrder) {
  const ColumnProfile id = ColumnProfile("Id").With([](ColumnProfile::Members& m) {
    m.kind = ColumnDataKind::Integer;
    m.integer_max = 100'000;
  });
  const IdSource source(50'000);
  DistinctSketch every;
  for (std::int64_t i = 0; i < 50'000; ++i) every.Add(CellHash(Int(i)));
  EXPECT_NEAR(every.Estimate(), 50'000, 50'000 * 0.05);
  for (const int threads : {1, 4}) {
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, forward " << forward);
      std::vector<ColumnMeasure> measures;
      measures.push_back(ColumnMeasure::FromProfile(id, 50'000));
      RunStatistics statistics(std::move(measures));
      const StatisticsGatheringSource gathering(source, statistics);
      // The shared counter hands each block number to one thread only, and with four threads the
      // blocks reach the statistics interleaved.
      std::atomic<std::int64_t> next{0};
      auto work = [&] {
        std::vector<TableRow> rows;
        for (std::int64_t i = next++; i < 50; i = next++) {
          gathering.FillBlock(forward ? i : 49 - i, rows);
        }
      };
      std::vector<std::thread> workers;
      for (int t = 0; t < threads; ++t) workers.emplace_back(work);
      for (std::thread& worker : workers) worker.join();
      EXPECT_EQ(statistics.Rows(), 50'000);
      EXPECT_FALSE(statistics.Output()[0].distinct.IsExact());
      // Equality is exact, so neither block order nor thread count may move the estimate by any
      // amount.
      EXPECT_DOUBLE_EQ(statistics.Output()[0].distinct.Estimate(), every.Estimate());
    }
  }
}

TEST(RunStatisticsTest, WithoutASampleNoRowsAreCompared) {
  const ExcelTableData table = Sample();
  RunStatistics statistics(Measures(table));
  EXPECT_FALSE(statistics.ComparesRows());
  // Four rows give block 0 (rows 0 to 2) and block 1 (row 3 alone).
  const CountingSource source(4);
  const StatisticsGatheringSource gathering(source, statistics);
  std::vector<TableRow> rows;
  // Block 1 arrives first, and its row 3 is (3, t0), so t0 is the only example.
  gathering.FillBlock(1, rows);
  EXPECT_EQ(statistics.Rows(), 1);
  // Examples and counts taken before the earlier block still give way to it.
  EXPECT_THAT(statistics.Output()[1].examples, ElementsAre("t0"));
  gathering.FillBlock(0, rows);
  EXPECT_EQ(statistics.Rows(), 4);
  // Once block 0 arrives, its rows 0 to 2 take their place ahead of row 3.
  EXPECT_THAT(statistics.Output()[1].examples, ElementsAre("t0", "t1", "t2", "t0"));
  EXPECT_EQ(statistics.RowsEqualToSample(), 0);
  // The wrapper reports the wrapped source's row count and block size.
  EXPECT_EQ(gathering.RowCount(), 4);
  EXPECT_EQ(gathering.BlockRows(), 3);
}

}  // namespace
}  // namespace tabloom
