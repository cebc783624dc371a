// Test-only helper: runs a test under a fixed machine time zone, so that
// local offsets and conversions do not depend on where the tests run.
#ifndef TABLOOM_TABLE_SCOPED_TIME_ZONE_H_
#define TABLOOM_TABLE_SCOPED_TIME_ZONE_H_

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tabloom {

/// Sets the TZ variable to `zone` (an Olson name such as "Europe/Amsterdam"
/// or a POSIX rule such as "UTC") and restores the previous setting when it
/// goes out of scope. Guards nest.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) previous_ = previous;
    Set(zone);
  }
  ~ScopedTimeZone() { Set(previous_ ? previous_->c_str() : nullptr); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  static void Set(const char* zone) {
    if (zone != nullptr) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  std::optional<std::string> previous_;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_SCOPED_TIME_ZONE_H_
