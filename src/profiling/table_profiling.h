// Profiling a whole sample table: one profile per header, each column
// inferred (profile_inference.h) or, with `--keep-patterns`, learned from its
// cells (pattern_learning.h) and then linked across the table.
#ifndef TABLOOM_PROFILING_TABLE_PROFILING_H_
#define TABLOOM_PROFILING_TABLE_PROFILING_H_

#include <vector>

#include "profiling/column_profile.h"
#include "profiling/profiling_options.h"
#include "table/excel_table_data.h"
#include "table/worker_pool.h"

namespace tabloom {

/// One profile per header of `table`, in header order, each made by
/// `BuildColumnProfile` from the header and the column under it (a missing
/// column counts as no cells). Throws
/// `ArgumentOutOfRangeError` ("The added or subtracted value results in an
/// un-representable DateTime. (Parameter 'value')") only when widening a flat
/// date range would leave the calendar; nothing else in a table makes it fail.
/// With `pool`, columns are profiled on its workers; the result and the
/// error are the same. With `options.keep_patterns` each column is learned
/// by `LearnColumnProfile` instead.
std::vector<ColumnProfile> BuildProfiles(const ExcelTableData& table, WorkerPool* pool = nullptr,
                                         const ProfilingOptions& options = {});

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_TABLE_PROFILING_H_
