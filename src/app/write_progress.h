// The progress line of a long write: rows written, percent and rate, shown
// in place on the console as the writer reports how far it has got.
#ifndef TABLOOM_APP_WRITE_PROGRESS_H_
#define TABLOOM_APP_WRITE_PROGRESS_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "app/console.h"

namespace tabloom {

/// Runs that write more rows than this show progress on a terminal.
inline constexpr std::int32_t kProgressRowThreshold = 100'000;

class WriteProgress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  /// Progress of a write of `total` rows on `console`, which must outlive
  /// this object.
  WriteProgress(std::int64_t total, Console& console,
                std::chrono::milliseconds interval = std::chrono::milliseconds(250),
                Clock now = std::chrono::steady_clock::now);

  /// Shows "  Writing rows: <n> of <total> (<p>%), <r> rows/s" when at least
  /// `interval` has passed since the start or the last line shown.
  void Update(std::int64_t rows_written);

 private:
  std::int64_t total_;
  Console& console_;
  std::chrono::milliseconds interval_;
  Clock now_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_shown_;
};

/// "1,234,567": digits in groups of three, for progress counts.
std::string GroupedCount(std::int64_t value);

}  // namespace tabloom

#endif  // TABLOOM_APP_WRITE_PROGRESS_H_
