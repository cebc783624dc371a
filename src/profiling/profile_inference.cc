#include "profiling/profile_inference.h"

#include "table/errors.h"

namespace tabloom {

std::vector<ColumnProfile> BuildProfiles(const ExcelTableData& table) {
  (void)table;
  throw InvalidOperationError("Column profiling is not available yet.");
}

}  // namespace tabloom
