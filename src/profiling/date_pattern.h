// How a date column's values are spread, learned from its cells: the
// granularity of its times of day (none for plain dates), and either the few
// date-times it holds with their counts or the sorted sample date-times whose
// piecewise-linear quantile function new values are drawn from. Clustered
// dates stay clustered, a span shorter than a day stays that span, and the
// last sample date can appear.
#ifndef TABLOOM_PROFILING_DATE_PATTERN_H_
#define TABLOOM_PROFILING_DATE_PATTERN_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/pattern_quantiles.h"
#include "table/date_time.h"

namespace tabloom {

struct DatePattern {
  /// Times of day are kept to a multiple of this many seconds (1, 60, 900,
  /// 3600, ...); 0 for plain dates at midnight.
  std::int64_t time_step_seconds = 0;
  /// Drawn by weight when not empty: the distinct date-times, in order of
  /// first appearance, and how many sample cells held each.
  std::vector<DateTime> values;
  std::vector<std::int32_t> weights;
  /// Otherwise: the sample date-times in ascending order, duplicates kept.
  std::vector<DateTime> points;

  /// The pattern of `dates` (at least one), in a column whose category cap
  /// is `category_cap`: values by weight when no more than `category_cap`
  /// distinct date-times occur and one of them repeats (or only one occurs);
  /// sorted points otherwise.
  static DatePattern Learn(std::span<const DateTime> dates, std::size_t category_cap);

  /// The coarsest of 1 hour, 30, 15, 10, 5 and 1 minutes and 1 second that
  /// every time of day of `dates` is a multiple of (sub-second parts
  /// ignored); 0 when all are at midnight.
  static std::int64_t TimeStepOf(std::span<const DateTime> dates);

  /// The date-time at quantile `u` (0 to 1) of the points, interpolated
  /// between neighbouring sorted points, rounded to the nearest time step
  /// (or day) and kept within the first and last point. REQUIRES: `points`
  /// is not empty.
  DateTime ValueAtQuantile(double u) const;

  /// "yyyy-mm-dd hh:mm:ss", the form of saved profiles.
  static std::string Format(DateTime value);
  /// Reads `Format`'s form, or a plain "yyyy-mm-dd" as midnight. On failure
  /// `out` is left unchanged. Never throws.
  [[nodiscard]] static bool TryParse(std::string_view text, DateTime& out);
};

/// A date pattern's values by quantile, worked out once, as
/// `NumberQuantiles` does for numbers.
using DateQuantiles = PatternQuantiles<DatePattern, DateTime>;

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_DATE_PATTERN_H_
