#include "report/run_statistics.h"

#include <unordered_set>

namespace tabloom {

RunStatistics::RunStatistics(std::vector<ColumnMeasure> measures, const ExcelTableData* sample)
    : measures_(std::move(measures)), sample_(sample) {
  for (const ColumnMeasure& measure : measures_) output_.push_back(measure.EmptyTally());
  thresholds_ = std::make_unique<std::atomic<std::uint64_t>[]>(measures_.size());
  for (std::size_t i = 0; i < measures_.size(); ++i) thresholds_[i] = UINT64_MAX;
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
    if (hashes.size() > most_distinct) {
      most_distinct = hashes.size();
      key_column_ = column;
    }
  }
  const SampleColumn& key = sample_->columns[key_column_];
  key_rows_.reserve(key.size());
  for (std::size_t row = 0; row < key.size(); ++row)
    key_rows_.emplace(CellHash(key.ValueAt(row)), row);
}

bool RunStatistics::EqualsSampleRow(const TableRow& row, std::uint64_t key_hash) const {
  if (row.size() != measures_.size()) return false;
  const auto [first, last] = key_rows_.equal_range(key_hash);
  for (auto it = first; it != last; ++it) {
    bool same = true;
    for (std::size_t column = 0; same && column < row.size(); ++column) {
      same = SameCellValue(row[column], sample_->columns[column].ValueAt(it->second));
    }
    if (same) return true;
  }
  return false;
}

BlockObservation RunStatistics::Observe(const std::vector<TableRow>& rows) const {
  static const TableCellValue kBlank;
  BlockObservation observation;
  observation.rows = static_cast<std::int64_t>(rows.size());
  observation.columns.resize(measures_.size());
  // Column by column, so that each pass touches one measure and one column.
  std::vector<std::uint64_t> key_hashes(sample_ != nullptr ? rows.size() : 0);
  for (std::size_t column = 0; column < measures_.size(); ++column) {
    const ColumnMeasure& measure = measures_[column];
    BlockObservation::Column& counted = observation.columns[column];
    counted.codes.reserve(rows.size());
    counted.distinct.SetCeiling(thresholds_[column].load());
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const TableCellValue& value = column < rows[row].size() ? rows[row][column] : kBlank;
      const CellCode code = measure.Code(value);
      counted.codes.push_back(code);
      if (code.state != CellCode::State::Blank) {
        counted.distinct.Add(code.hash);
        if (counted.examples.size() < ColumnMeasure::kExamples) {
          counted.examples.push_back(value.AsString().value_or(""));
        }
      }
      if (!key_hashes.empty() && column == key_column_) key_hashes[row] = code.hash;
    }
  }
  for (std::size_t row = 0; row < key_hashes.size(); ++row) {
    if (EqualsSampleRow(rows[row], key_hashes[row])) ++observation.rows_equal_to_sample;
  }
  return observation;
}

void RunStatistics::Count(BlockObservation& observation) {
  rows_ += observation.rows;
  rows_equal_to_sample_ += observation.rows_equal_to_sample;
  for (std::size_t column = 0; column < output_.size(); ++column) {
    ColumnTally& tally = output_[column];
    BlockObservation::Column& block = observation.columns[column];
    for (const CellCode& code : block.codes) tally.CountAllButDistinct(code);
    tally.distinct.Merge(block.distinct);
    thresholds_[column] = tally.distinct.Threshold();
    for (std::string& example : block.examples) {
      if (tally.examples.size() < ColumnMeasure::kExamples) {
        tally.examples.push_back(std::move(example));
      }
    }
  }
}

void RunStatistics::Add(std::int64_t block, BlockObservation observation) {
  const std::lock_guard lock(mutex_);
  if (block != next_block_) {
    waiting_.emplace(block, std::move(observation));
    return;
  }
  Count(observation);
  ++next_block_;
  for (auto next = waiting_.find(next_block_); next != waiting_.end();
       next = waiting_.find(next_block_)) {
    Count(next->second);
    waiting_.erase(next);
    ++next_block_;
  }
}

void StatisticsGatheringSource::FillBlock(std::int64_t block_index,
                                          std::vector<TableRow>& rows) const {
  rows_.FillBlock(block_index, rows);
  statistics_.Add(block_index, statistics_.Observe(rows));
}

}  // namespace tabloom
