// Profile inference: one profile per column, from the types of its cells,
// then refined by the header's wording and the shapes of its texts.
#ifndef TABLOOM_PROFILING_PROFILE_INFERENCE_H_
#define TABLOOM_PROFILING_PROFILE_INFERENCE_H_

#include <vector>

#include "profiling/column_profile.h"
#include "table/excel_table_data.h"

namespace tabloom {

/// One profile per header of `table`, in header order. Throws
/// `ArgumentOutOfRangeError` only when widening a flat date range would
/// leave the calendar.
std::vector<ColumnProfile> BuildProfiles(const ExcelTableData& table);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PROFILE_INFERENCE_H_
