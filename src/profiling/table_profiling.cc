#include "profiling/table_profiling.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "profiling/pattern_learning.h"
#include "profiling/profile_inference.h"
#include "profiling/text_pattern_learning.h"
#include "table/errors.h"

namespace tabloom {

std::vector<ColumnProfile> BuildProfiles(const ExcelTableData& table, WorkerPool* pool,
                                         const ProfilingOptions& options) {
  // Columns are profiled apart, each into its own place, so the profiles
  // and the first error do not depend on how many threads share the work.
  std::vector<std::optional<ColumnProfile>> built(table.headers.size());
  const SampleColumn no_cells;
  const auto build = [&](std::size_t column) {
    const SampleColumn& cells = column < table.columns.size() ? table.columns[column] : no_cells;
    try {
      built[column] = options.keep_patterns
                          ? LearnColumnProfile(table.headers[column], cells, table.RowCount())
                          : BuildColumnProfile(table.headers[column], cells);
    } catch (const Error& error) {
      // Name the column whose cells led there.
      throw InvalidOperationError("Column " + std::to_string(column + 1) + " ('" +
                                  table.headers[column] + "'): " + error.what());
    }
  };
  if (pool != nullptr) {
    pool->ForEachIndex(built.size(), build);
  } else {
    for (std::size_t column = 0; column < built.size(); ++column) build(column);
  }
  std::vector<ColumnProfile> profiles;
  profiles.reserve(built.size());
  for (std::optional<ColumnProfile>& profile : built) profiles.push_back(std::move(*profile));
  if (options.keep_patterns) profiles = LinkPersonColumns(table, std::move(profiles));
  return profiles;
}

}  // namespace tabloom
