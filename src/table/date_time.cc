/*
 * Implements DateTime's calendar arithmetic on day counts from 0001-01-01. DaysFromCivil and
 * CivilFromDays convert between civil dates and day numbers through 400-year eras, and every part
 * accessor derives its field from Ticks() alone. Serial conversions pivot on 1899-12-30 and keep a
 * negative serial's fraction as a forward-counted time of day. Adding days, ticks or years checks
 * the bounds before any arithmetic that could overflow and throws ArgumentOutOfRangeError, except
 * AddDaysWithinSerialDays, which clamps instead.
 */
#include "table/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "table/clock.h"
#include "table/errors.h"

namespace tabloom {
namespace {

constexpr std::int64_t kMillisPerDay = 86'400'000;
constexpr std::int64_t kDaysTo1899 = 693'593;     // 0001-01-01 to 1899-12-30
constexpr std::int64_t kDaysTo1970 = 719'162;     // 0001-01-01 to 1970-01-01
constexpr std::int64_t kDaysTo0100 = 36'159;      // 0001-01-01 to 0100-01-01
constexpr std::int64_t kDaysTo10000 = 3'652'059;  // 0001-01-01 to 10000-01-01
constexpr std::int64_t kSerialEpochTicks = kDaysTo1899 * DateTime::kTicksPerDay;

constexpr const char* kUnrepresentable =
    "The added or subtracted value results in an un-representable DateTime. "
    "(Parameter 'value')";

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Years are counted from March, so February and its leap day end the year. January and February
  // therefore belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // An era is 400 years, 146097 days. Subtracting 399 first makes the division floor for negative
  // years.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // Day within the March-based year, where the 153/5 step yields the 31/30 month lengths. March 1
  // gives 0 and April 1 gives 31.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468 + kDaysTo1970;
}

struct CivilDate {
  int year;
  int month;
  int day;
};

CivilDate CivilFromDays(std::int64_t days_since_0001) {
  const std::int64_t z = days_since_0001 - kDaysTo1970 + 719468;
  // Floor division into eras, as in DaysFromCivil.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t day_of_era = z - era * 146097;
  // Year within the era, after removing the leap days that the 4-, 100- and 400-year cycles add.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February move on to the civil year after the March-based one.
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

// 1900 is not a leap year, but 2000 is.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond, DateTimeKind kind) {
  if (!IsValidDate(year, month, day)) {
    throw ArgumentOutOfRangeError(
        "Year, Month, and Day parameters describe an un-representable DateTime.");
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999) {
    throw ArgumentOutOfRangeError(
        "Hour, Minute, Second, and Millisecond parameters describe an un-representable "
        "DateTime.");
  }
  const std::int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay +
                             ((hour * 60 + minute) * 60 + second) * kTicksPerSecond +
                             millisecond * kTicksPerMillisecond;
  return DateTime(ticks, kind);
}

bool DateTime::TryFromSerial(double serial, DateTime& out) {
  // Written as a negated test so that NaN is rejected too.
  if (!(serial < 2958466.0 && serial > -657435.0)) return false;
  // Rounded as it stands, halves away from zero: adding 0.5 before cutting
  // would itself round just-below-half products below 1 ms up to the half.
  auto millis = static_cast<std::int64_t>(std::round(serial * static_cast<double>(kMillisPerDay)));
  // Negative serials count the time of day forward from the start of the day.
  if (millis < 0) millis -= (millis % kMillisPerDay) * 2;
  // For serial -1.25, millis is -108000000 and its remainder within a day is -21600000. The line
  // above makes it -64800000, which is 06:00 on 1899-12-29. This line then adds the days from
  // 0001-01-01.
  millis += kDaysTo1899 * kMillisPerDay;
  // Checked after rounding: a serial just under 2958466 can round onto 10000-01-01.
  if (millis < 0 || millis >= kDaysTo10000 * kMillisPerDay) return false;
  out = DateTime(millis * kTicksPerMillisecond);
  return true;
}

double DateTime::ToSerial() const {
  // Tick count 0, the unset value, maps to serial 0 rather than to a date in year 1.
  if (Ticks() == 0) return 0.0;
  std::int64_t ticks = Ticks();
  // A time with no date part is placed on 1899-12-30, serial 0.
  if (ticks < kTicksPerDay) ticks += kSerialEpochTicks;
  if (ticks < kDaysTo0100 * kTicksPerDay) {
    throw ArgumentOutOfRangeError("Not a legal OleAut date.");
  }
  // Floor, not truncation: before day 0 a truncated count would move the
  // moment forward, which the forward-counting fraction shows as one
  // millisecond more than the time of day holds.
  const std::int64_t offset = ticks - kSerialEpochTicks;
  std::int64_t millis = offset / kTicksPerMillisecond;
  // Makes the division floor: an offset of -1 tick gives millis -1, not 0.
  if (offset % kTicksPerMillisecond < 0) --millis;
  if (millis < 0) {
    const std::int64_t fraction = millis % kMillisPerDay;
    // Undoes TryFromSerial's folding. For millis -64800000 the fraction is -64800000, so millis
    // becomes -108000000, which is serial -1.25.
    if (fraction != 0) millis -= (kMillisPerDay + fraction) * 2;
  }
  return static_cast<double>(millis) / static_cast<double>(kMillisPerDay);
}

int DateTime::Year() const { return CivilFromDays(Ticks() / kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(Ticks() / kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(Ticks() / kTicksPerDay).day; }
// TicksOfDay is never negative for a valid value, so these divisions need no flooring.
int DateTime::Hour() const { return static_cast<int>(TicksOfDay() / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const {
  return static_cast<int>(TicksOfDay() / (60 * kTicksPerSecond) % 60);
}
int DateTime::Second() const { return static_cast<int>(TicksOfDay() / kTicksPerSecond % 60); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  // Compared against the room left rather than summed, so the test itself cannot overflow.
  if ((ticks > 0 && ticks > kMaxTicks - Ticks()) || (ticks < 0 && ticks < -Ticks())) {
    throw ArgumentOutOfRangeError(kUnrepresentable);
  }
  return DateTime(Ticks() + ticks, Kind());
}

DateTime DateTime::AddDays(std::int64_t days) const {
  // A coarse bound that keeps days * kTicksPerDay within int64. AddTicks then checks the exact
  // range.
  if (days > kDaysTo10000 || days < -kDaysTo10000) throw ArgumentOutOfRangeError(kUnrepresentable);
  return AddTicks(days * kTicksPerDay);
}

DateTime DateTime::FirstSerialDay() { return DateTime(DaysFromCivil(1900, 1, 1) * kTicksPerDay); }

DateTime DateTime::LastSerialDay() { return DateTime(DaysFromCivil(9999, 12, 31) * kTicksPerDay); }

DateTime DateTime::ClampToSerialDays() const {
  const DateTime first = FirstSerialDay();
  // Only the lower end is clamped, and the kind is kept.
  return *this < first ? DateTime(first.Ticks(), Kind()) : *this;
}

DateTime DateTime::AddDaysWithinSerialDays(std::int64_t days) const {
  const std::int64_t first_day = FirstSerialDay().Ticks() / kTicksPerDay;
  const std::int64_t last_day = LastSerialDay().Ticks() / kTicksPerDay;
  const std::int64_t day = Ticks() / kTicksPerDay;
  // Both ends are checked in days, before any product could overflow.
  if (days < first_day - day) return DateTime(first_day * kTicksPerDay, Kind());
  if (days > last_day - day) return DateTime(last_day * kTicksPerDay, Kind());
  return DateTime(Ticks() + days * kTicksPerDay, Kind()).ClampToSerialDays();
}

DateTime DateTime::AddYears(int years) const {
  const CivilDate date = CivilFromDays(Ticks() / kTicksPerDay);
  // Checked before adding: `date.year + years` overflows int for huge `years`.
  if (years < 1 - date.year || years > 9999 - date.year) {
    throw ArgumentOutOfRangeError(kUnrepresentable);
  }
  const int year = date.year + years;
  // 2024-02-29 plus one year gives 2025-02-28, and the time of day is carried over unchanged.
  const int day = std::min(date.day, DaysInMonth(year, date.month));
  return DateTime(DaysFromCivil(year, date.month, day) * kTicksPerDay + TicksOfDay(), Kind());
}

std::string DateTime::ToRoundTripString() const {
  const CivilDate date = CivilFromDays(Ticks() / kTicksPerDay);
  // The ticks below one second, printed as seven digits.
  const std::int64_t fraction = TicksOfDay() % kTicksPerSecond;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", date.year,
                date.month, date.day, Hour(), Minute(), Second(), static_cast<long long>(fraction));
  std::string text = buffer;
  if (Kind() == DateTimeKind::Local) {
    // The offset is looked up at this wall-clock time, so it follows daylight saving for that
    // date.
    const std::int64_t offset = Clock::LocalUtcOffsetMinutes(*this);
    const std::int64_t magnitude = std::llabs(offset);
    // An offset of -330 prints as -05:30. llabs keeps the hour and minute fields positive.
    std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", offset < 0 ? '-' : '+',
                  static_cast<long long>(magnitude / 60), static_cast<long long>(magnitude % 60));
    text += buffer;
  }
  return text;
}

std::string DateTime::ToIsoDateString() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year(), Month(), Day());
  return text;
}

bool DateTime::TryParseIsoDate(std::string_view text, DateTime& out) {
  // Length and dashes are checked first, so the digit reads below stay inside the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto number = [&](std::size_t start, std::size_t length, int& value) {
    value = 0;
    for (std::size_t i = start; i < start + length; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      value = value * 10 + (text[i] - '0');
    }
    return true;
  };
  int year = 0;
  int month = 0;
  int day = 0;
  // Rejects days such as 2023-02-29 here, before FromParts, which would throw.
  if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) ||
      !IsValidDate(year, month, day)) {
    return false;
  }
  out = FromParts(year, month, day);
  return true;
}

}  // namespace tabloom
