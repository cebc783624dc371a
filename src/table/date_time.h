// Calendar date and time of day in ticks of 100 ns from 0001-01-01 00:00, with
// a zone marker, and its conversions to and from spreadsheet serial numbers.
#ifndef TABLOOM_TABLE_DATE_TIME_H_
#define TABLOOM_TABLE_DATE_TIME_H_

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabloom {

/// What time zone a date-time belongs to. Only the text form looks at it.
enum class DateTimeKind : std::int32_t {
  Unspecified = 0,  ///< No zone attached (dates from serial numbers).
  Local = 2,        ///< A wall-clock time of the machine's time zone.
};

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 864'000'000'000;
  /// 9999-12-31 23:59:59.9999999.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

  /// The default value, tick count 0 (0001-01-01 00:00), which means unset.
  constexpr DateTime() = default;
  /// REQUIRES: 0 <= ticks <= kMaxTicks.
  constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : value_(ticks * 2 + (kind == DateTimeKind::Local ? 1 : 0)) {}

  /// True when year/month/day names a day of the calendar (years 1 to 9999).
  static bool IsValidDate(int year, int month, int day);
  /// Days in the month (28 to 31), or 0 when `month` is not 1 to 12.
  static int DaysInMonth(int year, int month);
  /// The date-time of the given parts. Throws `ArgumentOutOfRangeError` when
  /// the day does not exist ("Year, Month, and Day parameters describe an
  /// un-representable DateTime.") or a time part is out of range ("Hour,
  /// Minute, Second, and Millisecond parameters describe an un-representable
  /// DateTime.").
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, int millisecond = 0,
                            DateTimeKind kind = DateTimeKind::Unspecified);

  /// Converts a spreadsheet serial number (serial 0 is 1899-12-30 00:00; the
  /// fraction is the time of day, counted forward even for negative serials),
  /// rounded to the millisecond. Returns false, leaving `out` unchanged,
  /// unless -657435 < serial < 2958466.
  [[nodiscard]] static bool TryFromSerial(double serial, DateTime& out);
  /// The serial number of this date-time, cut to whole milliseconds. Tick
  /// count 0 gives 0 and a time within the first day is taken on 1899-12-30.
  /// Throws `ArgumentOutOfRangeError` ("Not a legal OleAut date.") for any
  /// other value before 0100-01-01.
  double ToSerial() const;

  std::int64_t Ticks() const { return value_ >> 1; }
  DateTimeKind Kind() const {
    return (value_ & 1) != 0 ? DateTimeKind::Local : DateTimeKind::Unspecified;
  }
  bool IsUnset() const { return Ticks() == 0; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  std::int64_t TicksOfDay() const { return Ticks() % kTicksPerDay; }

  /// Midnight of the same day; the zone marker is kept.
  DateTime Date() const { return DateTime(Ticks() - TicksOfDay(), Kind()); }
  /// Throws `ArgumentOutOfRangeError` with "The added or subtracted value
  /// results in an un-representable DateTime. (Parameter 'value')" when the
  /// result leaves 0001-01-01 to 9999-12-31.
  DateTime AddDays(std::int64_t days) const;
  DateTime AddTicks(std::int64_t ticks) const;
  /// The first and last days that a spreadsheet shows a date serial as a
  /// date: 1900-01-01 (serial 1) and 9999-12-31 (serial 2958465). Every date
  /// the program makes lies between them.
  static DateTime FirstSerialDay();
  static DateTime LastSerialDay();
  /// This date-time, or `FirstSerialDay()` when it lies before that day (a
  /// later date-time always lies on or before the last day).
  DateTime ClampToSerialDays() const;
  /// `days` days later (earlier when negative), or the first or last serial
  /// day where that would pass it. Never throws.
  DateTime AddDaysWithinSerialDays(std::int64_t days) const;
  /// Same month and day `years` later (29 February becomes 28 February in a
  /// year without it). Throws as `AddDays` outside the calendar.
  DateTime AddYears(int years) const;

  /// The round-trip text form, such as 2024-01-15T00:00:00.0000000, with the
  /// machine's UTC offset (+01:00) appended for a local value.
  std::string ToRoundTripString() const;

  /// The date as yyyy-mm-dd, such as 2024-01-15; the time of day is dropped.
  std::string ToIsoDateString() const;

  /// Reads exactly yyyy-mm-dd (four, two and two ASCII digits naming a day of
  /// the calendar) as midnight of that day, an `Unspecified` value. On
  /// failure `out` is left unchanged. Never throws.
  [[nodiscard]] static bool TryParseIsoDate(std::string_view text, DateTime& out);

  /// Comparisons look at the tick count only, never at the zone marker.
  friend bool operator==(DateTime a, DateTime b) { return a.Ticks() == b.Ticks(); }
  friend std::strong_ordering operator<=>(DateTime a, DateTime b) {
    return a.Ticks() <=> b.Ticks();
  }

 private:
  // The tick count times two, plus one for a local value: one word, so that
  // a table cell holding a date is no larger than one holding a number.
  std::int64_t value_ = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_DATE_TIME_H_
