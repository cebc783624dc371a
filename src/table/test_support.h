// Test-only helpers for the table model: a fixed machine time zone, so that
// local offsets and conversions do not depend on where the tests run, and
// readable failure output for date-times and cell values.
#ifndef TABLOOM_TABLE_TEST_SUPPORT_H_
#define TABLOOM_TABLE_TEST_SUPPORT_H_

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "table/date_time.h"
#include "table/table_cell_value.h"

namespace tabloom {

/// Prints the round-trip form and the zone marker in test failures.
inline void PrintTo(const DateTime& value, std::ostream* os) {
  *os << value.ToRoundTripString()
      << (value.Kind() == DateTimeKind::Local ? " (local)" : " (unspecified)");
}

/// Prints the kind and the text form in test failures.
inline void PrintTo(const TableCellValue& value, std::ostream* os) {
  *os << "kind " << static_cast<int>(value.Kind()) << ": "
      << value.AsString().value_or("(no text)");
}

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

#endif  // TABLOOM_TABLE_TEST_SUPPORT_H_
