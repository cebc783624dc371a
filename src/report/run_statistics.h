// The statistics of a whole run, gathered while the rows are made: each
// block of rows is counted on the thread that made it, while its cells are
// still in the cache, into counts that thread reuses from block to block.
// Every count is a sum, a union of marked values or the earliest rows'
// values, so merging them in any order gives the counts of all rows: the
// same at any thread count, with nothing read twice and memory that does
// not grow with the row count.
#ifndef TABLOOM_REPORT_RUN_STATISTICS_H_
#define TABLOOM_REPORT_RUN_STATISTICS_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "report/column_statistics.h"
#include "table/excel_table_data.h"
#include "table/row_block_source.h"

namespace tabloom {

class RunStatistics {
 public:
  /// Counts output rows by `measures`, one per value position of the rows.
  /// With a `sample` (columns by the same positions), also counts the output
  /// rows equal to one of its rows; the sample must outlive this object.
  explicit RunStatistics(std::vector<ColumnMeasure> measures,
                         const ExcelTableData* sample = nullptr);
  ~RunStatistics();
  RunStatistics(const RunStatistics&) = delete;
  RunStatistics& operator=(const RunStatistics&) = delete;

  /// Counts `rows`, the rows of the run from `first_row` on. Safe to call
  /// from several threads at once; each row is given once.
  void Observe(std::int64_t first_row, const std::vector<TableRow>& rows);

  const std::vector<ColumnMeasure>& Measures() const { return measures_; }
  /// The counts of the rows observed so far. Not to be called while rows
  /// are observed.
  const std::vector<ColumnTally>& Output() const;
  std::int64_t Rows() const;
  std::int64_t RowsEqualToSample() const;
  /// Whether rows were compared with sample rows.
  bool ComparesRows() const { return sample_ != nullptr; }

 private:
  // What one thread counts between merges.
  struct Counts;

  bool EqualsSampleRow(const TableRow& row) const;
  std::unique_ptr<Counts> NewCounts() const;
  // Folds the counts that no thread holds into the merged ones.
  void MergeIdle() const;

  std::vector<ColumnMeasure> measures_;
  const ExcelTableData* sample_;
  // The column whose sample values are most often distinct, the hashes of
  // its sample values, and a bitmap of their top bits: an output row whose
  // cell there matches none can equal no sample row, which spares looking
  // at the rest of the row.
  std::size_t key_column_ = 0;
  std::vector<std::pair<std::uint64_t, std::size_t>> key_rows_;  // Sorted by hash.
  std::vector<std::uint64_t> key_filter_;

  // Per column, the lowest ceiling of the distinct hashes that any thread's
  // counts have reached: every thread drops hashes from there up at once.
  std::unique_ptr<std::atomic<std::uint64_t>[]> ceilings_;

  mutable std::mutex mutex_;
  mutable std::vector<std::unique_ptr<Counts>> idle_;
  mutable std::unique_ptr<Counts> merged_;
};

/// The rows of another source, unchanged; every block it fills is also
/// counted by `statistics`.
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
