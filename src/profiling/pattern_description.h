// The words `--explain` uses for what `--keep-patterns` learned about a
// column.
#ifndef TABLOOM_PROFILING_PATTERN_DESCRIPTION_H_
#define TABLOOM_PROFILING_PATTERN_DESCRIPTION_H_

#include <string>

#include "profiling/column_profile.h"

namespace tabloom {

/// What generation draws on for `profile`, given `by_kind`, the words for its
/// kind's own members: those words where the patterns leave the values to
/// the kind, the patterns' own otherwise, followed by the blank share when
/// some cells are left blank ("; 12.5% blank"): "2 decimals, step 0.25,
/// spread of 100 samples, 1 to 9.5", "times to 15 min, 3 values by weight",
/// "one value throughout", "always blank". A profile without patterns
/// gives `by_kind` unchanged.
std::string DescribeLearnedPatterns(const ColumnProfile& profile, std::string by_kind);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PATTERN_DESCRIPTION_H_
