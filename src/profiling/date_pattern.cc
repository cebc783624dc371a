/*
 * Learns how a date column's sample date-times are spread, and turns that into new values and
 * text. Learn fixes the time-of-day step with TimeStepOf, then keeps either the distinct values
 * with their counts or every sample point sorted. ValueAtQuantile interpolates between those
 * points and snaps the result to the step. Format and TryParse write and read the saved text form,
 * which has a date and a time to the second.
 */
#include "profiling/date_pattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

namespace tabloom {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// Whole seconds since midnight; the integer division drops sub-second ticks.
std::int64_t SecondOfDay(DateTime date) { return date.TicksOfDay() / DateTime::kTicksPerSecond; }

bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
  // Fails without touching out when the field would run past the text; signs are not digits.
  if (pos + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  out = value;
  return true;
}

}  // namespace

std::int64_t DatePattern::TimeStepOf(std::span<const DateTime> dates) {
  // Coarsest first, so the first step that divides every time of day wins.
  static constexpr std::int64_t kSteps[] = {3600, 1800, 900, 600, 300, 60, 1};
  bool any_time = false;
  for (DateTime date : dates) any_time = any_time || SecondOfDay(date) != 0;
  // An empty span also returns 0 here.
  if (!any_time) return 0;
  for (std::int64_t step : kSteps) {
    if (std::all_of(dates.begin(), dates.end(),
                    [&](DateTime date) { return SecondOfDay(date) % step == 0; })) {
      return step;
    }
  }
  return 1;
}

DatePattern DatePattern::Learn(std::span<const DateTime> dates, std::size_t category_cap) {
  DatePattern pattern;
  pattern.time_step_seconds = TimeStepOf(dates);
  std::vector<DateTime> distinct;
  std::vector<std::int32_t> counts;
  std::unordered_map<std::int64_t, std::size_t> index_of;
  for (DateTime date : dates) {
    // Keyed by ticks, so equal instants merge; each maps to its index in distinct and counts.
    const auto [it, inserted] = index_of.try_emplace(date.Ticks(), distinct.size());
    if (inserted) {
      distinct.push_back(date);
      counts.push_back(1);
    } else {
      ++counts[it->second];
    }
  }
  const bool repeats = distinct.size() < dates.size();
  // {day 1, day 2, day 1, day 1} with cap 10 gives values {day 1, day 2} and weights {3, 1}. Four
  // different readings with no repeat fall through to points.
  if (distinct.size() == 1 || (distinct.size() <= category_cap && repeats)) {
    pattern.values = std::move(distinct);
    pattern.weights = std::move(counts);
    return pattern;
  }
  pattern.points.assign(dates.begin(), dates.end());
  std::sort(pattern.points.begin(), pattern.points.end());
  return pattern;
}

DateTime DatePattern::ValueAtQuantile(double u) const {
  // Position 0 to n-1 on the sorted points; with one point both neighbours are that point.
  const double position = std::clamp(u, 0.0, 1.0) * static_cast<double>(points.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  const std::size_t above = std::min(below + 1, points.size() - 1);
  const double fraction = position - static_cast<double>(below);
  const std::int64_t low = points[below].Ticks();
  const auto gap = static_cast<double>(points[above].Ticks() - low);
  std::int64_t ticks = low + static_cast<std::int64_t>(std::llround(fraction * gap));
  const std::int64_t unit =
      (time_step_seconds > 0 ? time_step_seconds : kSecondsPerDay) * DateTime::kTicksPerSecond;
  // Rounds half up to a multiple of unit. Points at days 1, 3 and 20 with u = 0.25 give position
  // 0.5, one day past day 1, so day 2. With u = 0.99, 16.66 days past day 3 rounds to day 20.
  ticks = (ticks + unit / 2) / unit * unit;
  // Rounding can step past either end, so the result is pulled back inside the sample.
  ticks = std::clamp(ticks, points.front().Ticks(), points.back().Ticks());
  return DateTime(ticks, points.front().Kind());
}

std::string DatePattern::Format(DateTime value) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.Year(), value.Month(),
                value.Day(), value.Hour(), value.Minute(), value.Second());
  return text;
}

bool DatePattern::TryParse(std::string_view text, DateTime& out) {
  DateTime day;
  // A shorter text is passed whole, and the date reader decides on it.
  if (!DateTime::TryParseIsoDate(text.substr(0, 10), day)) return false;
  if (text.size() == 10) {
    out = day;
    return true;
  }
  int hour = 0;
  int minute = 0;
  int second = 0;
  // Only the exact form gets through. "24:00:00", a "T" or a one-digit hour fail here, leaving out
  // unchanged.
  if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
      !ReadDigits(text, 11, 2, hour) || !ReadDigits(text, 14, 2, minute) ||
      !ReadDigits(text, 17, 2, second) || hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  out = day.AddTicks((static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) *
                     DateTime::kTicksPerSecond);
  return true;
}

}  // namespace tabloom
