// What `--keep-patterns` learns about a column beyond its kind and ranges.
// A profile holds these optionally (`ColumnProfile::Patterns`); without them
// the column generates by its kind's rule alone. Every member here is
// followed by the generator wherever it came from, a workbook or a saved
// profile, so a user can edit one by hand.
//
// Each rule keeps its own type in its own unit and one optional member
// here; the profile file stores them under the column's "patterns" object.
#ifndef TABLOOM_PROFILING_LEARNED_PATTERNS_H_
#define TABLOOM_PROFILING_LEARNED_PATTERNS_H_

#include <optional>
#include <string>

#include "profiling/date_pattern.h"
#include "profiling/number_pattern.h"

namespace tabloom {

struct LearnedPatterns {
  /// Whether this column holds the row ids. Absent: the header decides, as
  /// without learned patterns.
  std::optional<bool> id_column;
  /// The share of rows, 0 to 1, whose cell is left blank.
  double blank_share = 0;
  /// `Integer`, `Decimal` and `Currency` columns: how their values spread.
  std::optional<NumberPattern> numbers;
  /// `DateTime` columns: how their date-times spread.
  std::optional<DatePattern> dates;
};

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_LEARNED_PATTERNS_H_
