/*
 * Gathers output statistics while blocks of rows are made, optionally counting rows that equal a
 * sample row. Observe borrows an idle Counts from the shared pool, or makes one, counts a block
 * into it, publishes lowered distinct-value ceilings through per-column atomics, and returns it to
 * the pool. The first call of Output, Rows or RowsEqualToSample merges every pooled Counts into
 * one under the mutex. Sample-row matching narrows candidates by hashes of the most-distinct
 * sample column before comparing whole rows.
 */
#include "report/run_statistics.h"

#include <algorithm>
#include <unordered_set>

namespace tabloom {
namespace {

// 12 bits give a 4096-bit filter held in 64 words.
constexpr int kKeyFilterBits = 12;

// Uses the hash's top 12 bits as the filter position.
std::size_t KeyFilterBit(std::uint64_t hash) {
  return static_cast<std::size_t>(hash >> (64 - kKeyFilterBits));
}

using Example = std::pair<std::int64_t, std::string>;  // Row, value as text.

// Keeps the `ColumnMeasure::kExamples` earliest of `kept` and `more`.
void KeepEarliest(std::vector<Example>& kept, std::vector<Example>& more) {
  // Sorting by row number leaves the earliest first, so the cut keeps the earliest at most
  // kExamples.
  for (Example& example : more) kept.push_back(std::move(example));
  std::sort(kept.begin(), kept.end(),
            [](const Example& a, const Example& b) { return a.first < b.first; });
  if (kept.size() > ColumnMeasure::kExamples) kept.resize(ColumnMeasure::kExamples);
}

}  // namespace

struct RunStatistics::Counts {
  std::vector<ColumnTally> tallies;
  // Per column, the earliest present values seen.
  std::vector<std::vector<Example>> examples;
  std::int64_t rows = 0;
  std::int64_t rows_equal_to_sample = 0;
};

// Every ceiling starts at the largest value, so the first block lowers it freely.
RunStatistics::RunStatistics(std::vector<ColumnMeasure> measures, const ExcelTableData* sample)
    : measures_(std::move(measures)), sample_(sample) {
  ceilings_ = std::make_unique<std::atomic<std::uint64_t>[]>(measures_.size());
  for (std::size_t i = 0; i < measures_.size(); ++i) ceilings_[i] = UINT64_MAX;
  // Without a sample, or with one whose column count differs, matching is switched off and
  // ComparesRows reports false.
  if (sample_ == nullptr || sample_->columns.size() != measures_.size()) {
    sample_ = nullptr;
    return;
  }
  std::size_t most_distinct = 0;
  for (std::size_t column = 0; column < sample_->columns.size(); ++column) {
    std::unordered_set<std::uint64_t> hashes;
    const SampleColumn& cells = sample_->columns[column];
    for (std::size_t row = 0; row < cells.size(); ++row)
      hashes.insert(CellHash(cells.ValueAt(row)));
    // Strict comparison keeps the first column on a tie in distinct count.
    if (hashes.size() > most_distinct) {
      most_distinct = hashes.size();
      key_column_ = column;
    }
  }
  const SampleColumn& key = sample_->columns[key_column_];
  // The filter gets one bit per top-12-bit hash prefix present in the key column.
  key_filter_.assign((std::size_t{1} << kKeyFilterBits) / 64, 0);
  for (std::size_t row = 0; row < key.size(); ++row) {
    const std::uint64_t hash = CellHash(key.ValueAt(row));
    key_rows_.emplace_back(hash, row);
    key_filter_[KeyFilterBit(hash) / 64] |= std::uint64_t{1} << (KeyFilterBit(hash) % 64);
  }
  // Sorted pairs let lower_bound find all sample rows sharing a hash.
  std::sort(key_rows_.begin(), key_rows_.end());
}

RunStatistics::~RunStatistics() = default;

std::unique_ptr<RunStatistics::Counts> RunStatistics::NewCounts() const {
  auto counts = std::make_unique<Counts>();
  for (const ColumnMeasure& measure : measures_) counts->tallies.push_back(measure.EmptyTally());
  counts->examples.resize(measures_.size());
  return counts;
}

bool RunStatistics::EqualsSampleRow(const TableRow& row) const {
  // A row of another width cannot match; otherwise a clear filter bit rules it out before any
  // search.
  if (row.size() != measures_.size()) return false;
  const std::uint64_t hash = CellHash(row[key_column_]);
  const std::size_t bit = KeyFilterBit(hash);
  if ((key_filter_[bit / 64] >> (bit % 64) & 1) == 0) return false;
  auto it =
      std::lower_bound(key_rows_.begin(), key_rows_.end(), std::make_pair(hash, std::size_t{0}));
  // Rows with the same key hash are checked cell by cell, so a hash collision never counts as a
  // match.
  for (; it != key_rows_.end() && it->first == hash; ++it) {
    bool same = true;
    for (std::size_t column = 0; same && column < row.size(); ++column) {
      same = SameCellValue(row[column], sample_->columns[column].ValueAt(it->second));
    }
    if (same) return true;
  }
  return false;
}

void RunStatistics::Observe(std::int64_t first_row, const std::vector<TableRow>& rows) {
  static const TableCellValue kBlank;
  std::unique_ptr<Counts> counts;
  {
    const std::lock_guard lock(mutex_);
    // Taking a pooled Counts under the lock lets a thread reuse its tallies and allocations from
    // block to block.
    if (!idle_.empty()) {
      counts = std::move(idle_.back());
      idle_.pop_back();
    }
  }
  if (!counts) counts = NewCounts();
  const std::size_t columns = measures_.size();
  for (std::size_t column = 0; column < columns; ++column) {
    // Adopts the lowest ceiling other threads have reached before counting, so this tally drops
    // the same hashes.
    counts->tallies[column].distinct.LowerCeiling(ceilings_[column].load());
  }
  // Row by row, in the order the rows lie in memory.
  for (const TableRow& row : rows) {
    for (std::size_t column = 0; column < columns; ++column) {
      // A row shorter than the measures counts its missing cells as blank.
      measures_[column].Count(column < row.size() ? row[column] : kBlank, counts->tallies[column]);
    }
  }
  for (std::size_t column = 0; column < columns; ++column) {
    const std::uint64_t ceiling = counts->tallies[column].distinct.Ceiling();
    std::uint64_t shared = ceilings_[column].load();
    // Lowers the shared ceiling only; if another thread lowered it meanwhile,
    // compare_exchange_weak reloads `shared` and the loop stops once it is at or below this
    // ceiling.
    while (ceiling < shared && !ceilings_[column].compare_exchange_weak(shared, ceiling)) {
    }
  }
  // Only the first present values of each column are kept; a block that
  // starts after them all is not looked at for more.
  for (std::size_t column = 0; column < columns; ++column) {
    std::vector<Example>& kept = counts->examples[column];
    // Full and all earlier than this block's first row, so none of its rows could be kept.
    if (kept.size() == ColumnMeasure::kExamples && kept.back().first < first_row) continue;
    std::vector<Example> found;
    for (std::size_t row = 0; row < rows.size() && found.size() < ColumnMeasure::kExamples; ++row) {
      if (column < rows[row].size() && !rows[row][column].IsBlank()) {
        // Each example remembers its run row, e.g. block row 4 of a block starting at row 3000 is
        // row 3004.
        found.emplace_back(first_row + static_cast<std::int64_t>(row),
                           rows[row][column].AsString().value_or(""));
      }
    }
    KeepEarliest(kept, found);
  }
  if (sample_ != nullptr) {
    for (const TableRow& row : rows) {
      if (EqualsSampleRow(row)) ++counts->rows_equal_to_sample;
    }
  }
  // The lock is taken only to return the Counts, after all counting.
  counts->rows += static_cast<std::int64_t>(rows.size());
  const std::lock_guard lock(mutex_);
  idle_.push_back(std::move(counts));
}

void RunStatistics::MergeIdle() const {
  const std::lock_guard lock(mutex_);
  // The merged Counts is made on first use and kept, so later calls only fold in what was returned
  // since.
  if (!merged_) merged_ = NewCounts();
  for (std::unique_ptr<Counts>& counts : idle_) {
    merged_->rows += counts->rows;
    merged_->rows_equal_to_sample += counts->rows_equal_to_sample;
    for (std::size_t column = 0; column < measures_.size(); ++column) {
      merged_->tallies[column].Merge(counts->tallies[column]);
      KeepEarliest(merged_->examples[column], counts->examples[column]);
    }
  }
  idle_.clear();
  for (std::size_t column = 0; column < measures_.size(); ++column) {
    // The tallies' example texts are rebuilt from the merged row-ordered list on every merge.
    std::vector<std::string>& examples = merged_->tallies[column].examples;
    examples.clear();
    for (const Example& example : merged_->examples[column]) examples.push_back(example.second);
  }
}

const std::vector<ColumnTally>& RunStatistics::Output() const {
  MergeIdle();
  return merged_->tallies;
}

std::int64_t RunStatistics::Rows() const {
  MergeIdle();
  return merged_->rows;
}

std::int64_t RunStatistics::RowsEqualToSample() const {
  MergeIdle();
  return merged_->rows_equal_to_sample;
}

void StatisticsGatheringSource::FillBlock(std::int64_t block_index,
                                          std::vector<TableRow>& rows) const {
  rows_.FillBlock(block_index, rows);
  // A block's first row is its index times the rows a block holds, e.g. block 3 of 1000-row blocks
  // starts at row 3000.
  statistics_.Observe(block_index * rows_.BlockRows(), rows);
}

}  // namespace tabloom
