#include "report/run_statistics.h"

namespace tabloom {
namespace {

std::uint64_t CombineRowHash(std::uint64_t row_hash, std::uint64_t cell_hash) {
  return (row_hash ^ cell_hash) * 0x9E3779B97F4A7C15ULL + (row_hash >> 29);
}

}  // namespace

RunStatistics::RunStatistics(std::vector<ColumnMeasure> measures, const ExcelTableData* sample)
    : measures_(std::move(measures)), sample_(sample) {
  for (const ColumnMeasure& measure : measures_) output_.push_back(measure.EmptyTally());
  if (sample_ == nullptr || sample_->columns.size() != measures_.size()) {
    sample_ = nullptr;
    return;
  }
  const std::size_t rows = sample_->RowCount();
  sample_rows_.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    std::uint64_t hash = 0;
    for (const SampleColumn& column : sample_->columns) {
      hash = CombineRowHash(hash, CellHash(column.ValueAt(row)));
    }
    sample_rows_.emplace(hash, row);
  }
}

bool RunStatistics::EqualsSampleRow(const TableRow& row, std::uint64_t hash) const {
  if (row.size() != measures_.size()) return false;
  const auto [first, last] = sample_rows_.equal_range(hash);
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
  BlockObservation observation;
  observation.rows = static_cast<std::int64_t>(rows.size());
  observation.codes.resize(measures_.size());
  observation.examples.resize(measures_.size());
  for (std::size_t column = 0; column < measures_.size(); ++column) {
    const ColumnMeasure& measure = measures_[column];
    std::vector<CellCode>& codes = observation.codes[column];
    std::vector<std::string>& examples = observation.examples[column];
    codes.reserve(rows.size());
    for (const TableRow& row : rows) {
      static const TableCellValue kBlank;
      const TableCellValue& value = column < row.size() ? row[column] : kBlank;
      codes.push_back(measure.Code(value));
      if (examples.size() < ColumnMeasure::kExamples && !value.IsBlank()) {
        examples.push_back(value.AsString().value_or(""));
      }
    }
  }
  if (sample_ != nullptr) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
      std::uint64_t hash = 0;
      for (const std::vector<CellCode>& codes : observation.codes) {
        hash = CombineRowHash(hash, codes[row].hash);
      }
      if (EqualsSampleRow(rows[row], hash)) ++observation.rows_equal_to_sample;
    }
  }
  return observation;
}

void RunStatistics::Count(BlockObservation& observation) {
  rows_ += observation.rows;
  rows_equal_to_sample_ += observation.rows_equal_to_sample;
  for (std::size_t column = 0; column < output_.size(); ++column) {
    ColumnTally& tally = output_[column];
    for (const CellCode& code : observation.codes[column]) tally.Count(code);
    for (std::string& example : observation.examples[column]) {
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
