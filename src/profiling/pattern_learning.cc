#include "profiling/pattern_learning.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "profiling/column_header_hints.h"
#include "profiling/learned_patterns.h"
#include "profiling/profile_inference.h"

namespace tabloom {

ColumnProfile LearnColumnProfile(const std::string& column_name, const SampleColumn& column_cells,
                                 std::size_t row_count) {
  const ColumnProfile profile = BuildColumnProfile(column_name, column_cells);
  const std::size_t present = column_cells.Present().size();
  const std::size_t rows = std::max(row_count, column_cells.size());
  auto patterns = std::make_shared<LearnedPatterns>();
  patterns->id_column = ColumnHeaderHints::IsIdColumn(column_name) && present > 0;
  patterns->blank_share =
      rows == 0 ? 0 : static_cast<double>(rows - present) / static_cast<double>(rows);
  return profile.With([&](ColumnProfile::Members& m) { m.patterns = std::move(patterns); });
}

}  // namespace tabloom
