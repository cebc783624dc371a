// Profiling under `--keep-patterns`: each column is learned from its cells
// first, and the profile carries `LearnedPatterns` (blank share, id role and
// the rules of the units it calls) that the generator follows.
#ifndef TABLOOM_PROFILING_PATTERN_LEARNING_H_
#define TABLOOM_PROFILING_PATTERN_LEARNING_H_

#include <cstddef>
#include <string>

#include "profiling/column_profile.h"
#include "table/sample_column.h"

namespace tabloom {

/// The profile of the column `column_name` whose cells, in row order, are
/// `column_cells`, in a table of `row_count` sample rows (a column shorter
/// than that counts its missing rows as blank). Always holds patterns.
/// Throws as `BuildColumnProfile`.
ColumnProfile LearnColumnProfile(const std::string& column_name, const SampleColumn& column_cells,
                                 std::size_t row_count);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PATTERN_LEARNING_H_
