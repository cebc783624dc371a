/*
 * Formats and throttles the progress line of a row write. The constructor reads the clock once, as
 * both the start and the last time shown. Update shows a line only after the interval has passed
 * since then, with the rate taken over the whole time since the start. GroupedCount puts commas
 * into the counts.
 */
#include "app/write_progress.h"

#include <utility>

namespace tabloom {

std::string GroupedCount(std::int64_t value) {
  const std::string digits = std::to_string(value);
  const std::size_t sign = value < 0 ? 1 : 0;
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::size_t left = digits.size() - i;
    // A comma goes before each digit with a multiple of three digits left, except at the start or
    // right after the sign. For -1234 (sign 1), the comma goes before '2', which has three digits
    // left, giving "-1,234".
    if (i > sign && left % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

WriteProgress::WriteProgress(std::int64_t total, Console& console,
                             std::chrono::milliseconds interval, Clock now)
    : total_(total),
      console_(console),
      interval_(interval),
      now_(std::move(now)),
      start_(now_()),
      last_shown_(start_) {}

void WriteProgress::Update(std::int64_t rows_written) {
  const auto now = now_();
  if (now - last_shown_ < interval_) return;
  last_shown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // Integer division rounds the percent down, and a total of zero shows 0% rather than dividing by
  // zero.
  const std::int64_t percent = total_ > 0 ? rows_written * 100 / total_ : 0;
  std::string line = "  Writing rows: " + GroupedCount(rows_written) + " of " +
                     GroupedCount(total_) + " (" + std::to_string(percent) + "%)";
  if (seconds > 0) {
    line += ", " +
            GroupedCount(static_cast<std::int64_t>(static_cast<double>(rows_written) / seconds)) +
            " rows/s";
  }
  console_.ShowProgress(line);
}

}  // namespace tabloom
