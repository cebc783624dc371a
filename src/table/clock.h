// The local clock and time zone: today's date and UTC offsets. Tests can fix
// "today" so that date rules do not depend on the day they run.
#ifndef TABLOOM_TABLE_CLOCK_H_
#define TABLOOM_TABLE_CLOCK_H_

#include <cstdint>
#include <optional>

#include "table/date_time.h"

namespace tabloom::Clock {

/// Today's local date at midnight, a `Local` date-time.
DateTime Today();

/// Offset from UTC, in minutes, of the machine's time zone at the local
/// wall-clock time `local`.
std::int64_t LocalUtcOffsetMinutes(DateTime local);

/// The local wall-clock time of the UTC moment `utc`, a `Local` date-time.
/// Throws `ArgumentOutOfRangeError` when the result leaves the calendar.
DateTime UtcToLocal(DateTime utc);

/// Makes `Today()` return midnight of `today`'s date, as a `Local` value,
/// until the guard goes out of scope. Guards nest.
class ScopedToday {
 public:
  explicit ScopedToday(DateTime today);
  ~ScopedToday();
  ScopedToday(const ScopedToday&) = delete;
  ScopedToday& operator=(const ScopedToday&) = delete;

 private:
  std::optional<DateTime> previous_;
};

}  // namespace tabloom::Clock

#endif  // TABLOOM_TABLE_CLOCK_H_
