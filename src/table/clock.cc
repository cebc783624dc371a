/*
 * Reads the machine's local clock and time zone through the C time functions and turns the results
 * into tick-based DateTime values. A process-wide optional date replaces the real date in Today
 * while a ScopedToday guard lives. Each guard saves the value it found and puts it back when
 * destroyed.
 */
#include "table/clock.h"

#include <ctime>

#include "table/errors.h"

namespace tabloom::Clock {
namespace {

constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

std::optional<DateTime>& TodayOverride() {
  static std::optional<DateTime> today;
  return today;
}

}  // namespace

DateTime Today() {
  // The override's own time of day and kind are dropped: a guard built from an Unspecified
  // afternoon still yields Local midnight.
  if (TodayOverride()) return DateTime(TodayOverride()->Date().Ticks(), DateTimeKind::Local);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DateTime(
      DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).Ticks(),
      DateTimeKind::Local);
}

std::int64_t LocalUtcOffsetMinutes(DateTime local) {
  std::tm wall{};
  wall.tm_year = local.Year() - 1900;
  wall.tm_mon = local.Month() - 1;
  wall.tm_mday = local.Day();
  wall.tm_hour = local.Hour();
  wall.tm_min = local.Minute();
  wall.tm_sec = local.Second();
  // -1 lets mktime decide whether daylight saving applies at this wall-clock time.
  wall.tm_isdst = -1;
  // mktime sets the weekday only when it succeeds. Its error value -1 is also
  // the valid moment one second before 1970-01-01 00:00 UTC, so it cannot
  // tell a failure by itself.
  wall.tm_wday = -1;
  const std::time_t moment = std::mktime(&wall);
  std::tm resolved{};
  // When the time cannot be resolved, the offset is reported as 0, that is, UTC.
  if (wall.tm_wday < 0 || localtime_r(&moment, &resolved) == nullptr) return 0;
  // tm_gmtoff is in seconds east of UTC, so 19800 gives 330 minutes.
  return resolved.tm_gmtoff / 60;
}

DateTime UtcToLocal(DateTime utc) {
  // Whole seconds since 1970 are used only to look up the offset. The result keeps the sub-second
  // ticks of utc.
  const std::time_t moment =
      static_cast<std::time_t>((utc.Ticks() - kUnixEpochTicks) / DateTime::kTicksPerSecond);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return DateTime(utc.Ticks(), DateTimeKind::Local);
  const std::int64_t shifted = utc.Ticks() + local.tm_gmtoff * DateTime::kTicksPerSecond;
  if (shifted < 0 || shifted > DateTime::kMaxTicks) {
    throw ArgumentOutOfRangeError(
        "The added or subtracted value results in an un-representable DateTime. "
        "(Parameter 'value')");
  }
  return DateTime(shifted, DateTimeKind::Local);
}

ScopedToday::ScopedToday(DateTime today) : previous_(TodayOverride()) { TodayOverride() = today; }

ScopedToday::~ScopedToday() { TodayOverride() = previous_; }

}  // namespace tabloom::Clock
