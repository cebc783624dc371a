// The statistics of a whole run, gathered while the rows are made: each
// block of rows is reduced to the codes of its cells on the thread that made
// it, and the blocks' codes are counted in block order, so nothing is read
// twice, memory does not grow with the row count and the counts are the same
// at any thread count.
#ifndef TABLOOM_REPORT_RUN_STATISTICS_H_
#define TABLOOM_REPORT_RUN_STATISTICS_H_

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "report/column_statistics.h"
#include "table/excel_table_data.h"
#include "table/row_block_source.h"

namespace tabloom {

/// One block of rows reduced to what is counted of it, on the thread that
/// made it.
struct BlockObservation {
  std::int64_t rows = 0;
  std::int64_t rows_equal_to_sample = 0;
  /// What is counted of one column's cells: a code per cell (a few bytes
  /// each, however many buckets the column's measure has), the distinct
  /// hashes that can still matter, the first present values.
  struct Column {
    std::vector<CellCode> codes;
    DistinctSketch distinct;
    std::vector<std::string> examples;
  };
  std::vector<Column> columns;
};

class RunStatistics {
 public:
  /// Counts output rows by `measures`, one per value position of the rows.
  /// With a `sample` (columns by the same positions), also counts the output
  /// rows equal to one of its rows; the sample must outlive this object.
  explicit RunStatistics(std::vector<ColumnMeasure> measures,
                         const ExcelTableData* sample = nullptr);
  RunStatistics(const RunStatistics&) = delete;
  RunStatistics& operator=(const RunStatistics&) = delete;

  /// Reduces one block's rows; safe to call from several threads at once.
  BlockObservation Observe(const std::vector<TableRow>& rows) const;

  /// Counts block `block`'s observation once the blocks before it are
  /// counted; holds it until then. Safe to call from several threads; each
  /// block is given once.
  void Add(std::int64_t block, BlockObservation observation);

  const std::vector<ColumnMeasure>& Measures() const { return measures_; }
  /// Call once every block is added.
  const std::vector<ColumnTally>& Output() const { return output_; }
  std::int64_t Rows() const { return rows_; }
  std::int64_t RowsEqualToSample() const { return rows_equal_to_sample_; }
  /// Whether rows were compared with sample rows.
  bool ComparesRows() const { return sample_ != nullptr; }

 private:
  bool EqualsSampleRow(const TableRow& row, std::uint64_t key_hash) const;
  void Count(BlockObservation& observation);

  std::vector<ColumnMeasure> measures_;
  const ExcelTableData* sample_;
  // The column whose sample values are most often distinct, and the hashes
  // of its sample values: an output row whose cell there matches none can
  // equal no sample row, which spares hashing the rest of the row.
  std::size_t key_column_ = 0;
  std::unordered_multimap<std::uint64_t, std::size_t> key_rows_;  // Cell hash to row.

  std::mutex mutex_;
  std::int64_t next_block_ = 0;
  std::map<std::int64_t, BlockObservation> waiting_;
  std::vector<ColumnTally> output_;
  // Per column, the output's distinct-hash threshold as last counted: blocks
  // drop larger hashes before they are counted. It only falls, so a block
  // that reads an older one keeps a few hashes more, never fewer.
  std::unique_ptr<std::atomic<std::uint64_t>[]> thresholds_;
  std::int64_t rows_ = 0;
  std::int64_t rows_equal_to_sample_ = 0;
};

/// The rows of another source, unchanged; every block it fills is also
/// observed and added to `statistics`.
class StatisticsGatheringSource final : public RowBlockSource {
 public:
  /// Both must outlive this object.
  StatisticsGatheringSource(const RowBlockSource& rows, RunStatistics& statistics)
      : rows_(rows), statistics_(statistics) {}

  const std::vector<std::string>& ColumnNames() const override { return rows_.ColumnNames(); }
  std::int64_t RowCount() const override { return rows_.RowCount(); }
  std::int32_t BlockRows() const override { return rows_.BlockRows(); }
  void FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const override;

 private:
  const RowBlockSource& rows_;
  RunStatistics& statistics_;
};

}  // namespace tabloom

#endif  // TABLOOM_REPORT_RUN_STATISTICS_H_
