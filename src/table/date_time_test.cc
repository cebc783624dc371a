/*
 * Tests for DateTime and Clock. They cover converting between calendar parts, 100-nanosecond
 * ticks, spreadsheet serial numbers and text, adding days, ticks and years at the calendar's
 * edges, and comparing values. They also cover how a Local kind gains a UTC offset and how
 * UtcToLocal shifts a moment. Zone-dependent cases run under ScopedTimeZone, which fixes the zone
 * for one scope, so the offsets they expect do not depend on the machine. Clock::ScopedToday pins
 * what Clock::Today returns until the guard is destroyed, and guards may nest.
 */
#include "table/date_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "table/clock.h"
#include "table/errors.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Every add, subtract or zone shift that leaves the calendar is expected to throw
// ArgumentOutOfRangeError with exactly this text, so a change to the wording breaks several tests
// at once.
constexpr std::string_view kUnrepresentable =
    "The added or subtracted value results in an un-representable DateTime. (Parameter 'value')";

// Builds a date-time from parts, with the time of day defaulting to midnight. Invalid parts throw
// from FromParts; the rejection test below relies on that.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
            int millisecond = 0) {
  return DateTime::FromParts(year, month, day, hour, minute, second, millisecond);
}

// Each case pins both directions: the parts must give these exact ticks, and the ticks must give
// back the same parts.
TEST(DateTimeTest, PartsRoundTripThroughTicks) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::int64_t ticks;
  };
  // The tick values follow from day counts times kTicksPerDay. For example, 1970-01-01 is 719,162
  // days after 0001-01-01, and 719,162 × 864,000,000,000 = 621,355,968,000,000,000. The last row
  // shows that kMaxTicks is the final tick of 9999-12-31, since 23:59:59 lies 9,999,999 ticks
  // before it.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},
      {1, 1, 2, 0, 0, 0, DateTime::kTicksPerDay},
      {1899, 12, 30, 0, 0, 0, 693'593 * DateTime::kTicksPerDay},
      {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
      {2000, 2, 29, 0, 0, 0, 630'873'792'000'000'000},
      {2024, 1, 15, 10, 30, 45, 638'409'114'450'000'000},
      {9999, 12, 31, 23, 59, 59, DateTime::kMaxTicks - 9'999'999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    const DateTime value = At(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(value.Ticks(), c.ticks);
    EXPECT_EQ(value.Year(), c.year);
    EXPECT_EQ(value.Month(), c.month);
    EXPECT_EQ(value.Day(), c.day);
    EXPECT_EQ(value.Hour(), c.hour);
    EXPECT_EQ(value.Minute(), c.minute);
    EXPECT_EQ(value.Second(), c.second);
  }
}

// Gregorian leap rule: every fourth year, except centuries, except every fourth century. An
// out-of-range month gives 0 rather than throwing, and IsValidDate accepts years 1 to 9999 only.
TEST(DateTimeTest, CalendarRules) {
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);  // Century, not leap.
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);  // Fourth century, leap.
  EXPECT_EQ(DateTime::DaysInMonth(2024, 4), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 0), 0);
  EXPECT_TRUE(DateTime::IsValidDate(9999, 12, 31));
  EXPECT_FALSE(DateTime::IsValidDate(10000, 1, 1));
  EXPECT_FALSE(DateTime::IsValidDate(0, 12, 31));
  EXPECT_FALSE(DateTime::IsValidDate(2024, 4, 31));
}

// The date check and the time check throw different messages, so each bad part must trip the right
// one. Milliseconds run from 0 to 999, and seconds may not be negative.
TEST(DateTimeTest, FromPartsRejectsImpossibleParts) {
  const auto bad_date =
      ThrowsMessage<ArgumentOutOfRangeError>(StrEq("Year, Month, and Day parameters describe an "
                                                   "un-representable DateTime."));
  EXPECT_THAT([] { At(2023, 2, 29); }, bad_date);
  EXPECT_THAT([] { At(2024, 13, 1); }, bad_date);
  EXPECT_THAT([] { At(0, 1, 1); }, bad_date);
  const auto bad_time = ThrowsMessage<ArgumentOutOfRangeError>(
      StrEq("Hour, Minute, Second, and Millisecond parameters describe an un-representable "
            "DateTime."));
  EXPECT_THAT([] { At(2024, 1, 1, 24); }, bad_time);
  EXPECT_THAT([] { At(2024, 1, 1, 0, 60); }, bad_time);
  EXPECT_THAT([] { At(2024, 1, 1, 0, 0, -1); }, bad_time);
  EXPECT_THAT([] { At(2024, 1, 1, 0, 0, 0, 1000); }, bad_time);
}

// Serial 0 is 1899-12-30, so serial 60 is 1900-02-28 counted in plain days. The serial is turned
// into whole milliseconds first, rounding half away from zero; the sign decides the day, and the
// fraction counts forward within it. For example, -1.25 is day -1 (1899-12-29) plus 0.25 of a day,
// giving 06:00. Likewise -0.5 ms rounds to -1 ms, which lands on day 0 at 00:00:00.001.
TEST(DateTimeTest, FromSerial) {
  struct Case {
    double serial;
    DateTime expected;
  };
  const Case cases[] = {
      {0, At(1899, 12, 30)},
      {1, At(1899, 12, 31)},
      {60, At(1900, 2, 28)},  // No 29 February 1900 in this convention.
      {45306, At(2024, 1, 15)},
      {45292.5, At(2024, 1, 1, 12)},
      {45292.75, At(2024, 1, 1, 18)},
      // Negative serials: the whole part counts back, the fraction forward.
      {-1.25, At(1899, 12, 29, 6)},
      {-0.5, At(1899, 12, 30, 12)},
      {-1, At(1899, 12, 29)},
      // Rounded to the nearest millisecond.
      {1 + 0.4 / 86'400'000, At(1899, 12, 31)},
      {1 + 0.6 / 86'400'000, At(1899, 12, 31, 0, 0, 0, 1)},
      {1 + 86'399'999.6 / 86'400'000, At(1900, 1, 1)},
      // Rounded from the product itself: a serial whose product with the
      // milliseconds of a day is the double just below one half rounds to 0,
      // where adding 0.5 and cutting would give 1 ms.
      {std::nextafter(0.5, 0.0) / 86'400'000, At(1899, 12, 30)},
      {-std::nextafter(0.5, 0.0) / 86'400'000, At(1899, 12, 30)},
      // Exact halves go away from zero; before day 0 the time still counts
      // forward from the start of the day.
      {0.5 / 86'400'000, At(1899, 12, 30, 0, 0, 0, 1)},
      {1.5 / 86'400'000, At(1899, 12, 30, 0, 0, 0, 2)},
      {-0.5 / 86'400'000, At(1899, 12, 30, 0, 0, 0, 1)},
      {1 + 0.5 / 86'400'000, At(1899, 12, 31, 0, 0, 0, 1)},
      {-1 - 0.5 / 86'400'000, At(1899, 12, 29, 0, 0, 0, 1)},
      // Just inside the bounds.
      {-657434.5, At(100, 1, 1, 12)},
      {2958465.5, At(9999, 12, 31, 12)},
  };
  // ASSERT stops this case on failure, so `out` is compared only when the conversion succeeded.
  // Every successful result must carry the Unspecified kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    DateTime out;
    ASSERT_TRUE(DateTime::TryFromSerial(c.serial, out));
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(out.Kind(), DateTimeKind::Unspecified);
  }
}

// The accepted range runs from day -657434 (0100-01-01) to day 2958465 (9999-12-31), so a half day
// inside either end passes and the next whole day fails. NaN, the infinities and huge magnitudes
// must fail as well.
TEST(DateTimeTest, FromSerialOutsideTheBoundsFails) {
  const double cases[] = {
      -657435,
      -657435.5,
      2958466,
      2958466.5,
      1e300,
      -1e300,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
  };
  for (double serial : cases) {
    SCOPED_TRACE(serial);
    const DateTime before = At(2000, 1, 1);
    DateTime out = before;
    EXPECT_FALSE(DateTime::TryFromSerial(serial, out));
    // A failed TryFromSerial must leave its output argument exactly as it was.
    EXPECT_EQ(out, before);
  }
}

// ToSerial cuts the time of day to whole milliseconds. A value inside the first tick-day of the
// calendar maps onto day 0 instead of being refused.
TEST(DateTimeTest, ToSerial) {
  struct Case {
    DateTime value;
    double serial;
  };
  const Case cases[] = {
      {DateTime(), 0},
      // A time within the first day of the calendar is that time on day 0.
      {DateTime(6 * 3600 * DateTime::kTicksPerSecond), 0.25},
      {DateTime(DateTime::kTicksPerDay - 1), 86'399'999.0 / 86'400'000},
      {At(100, 1, 1), -657434},
      {At(1899, 12, 29, 6), -1.25},
      {At(1899, 12, 29), -1},
      {At(1899, 12, 30), 0},
      {At(2024, 1, 1), 45292},
      {At(2024, 1, 1, 12), 45292.5},
      {At(9999, 12, 31), 2958465},
      // The time of day is cut, not rounded, to the millisecond, also before
      // day 0 where the serial's fraction still counts forward.
      {At(2024, 1, 1).AddTicks(9'999), 45292},
      {At(1899, 12, 29, 6).AddTicks(9'999), -1.25},
      {At(1899, 12, 29, 6, 0, 0, 1).AddTicks(9'999), -108'000'001.0 / 86'400'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.ToRoundTripString());
    EXPECT_EQ(c.value.ToSerial(), c.serial);
  }
  // The zone marker plays no part.
  EXPECT_EQ(DateTime(At(2024, 1, 1).Ticks(), DateTimeKind::Local).ToSerial(), 45292);
}

// Apart from that first day, any date before 0100-01-01 has no serial and throws, including the
// last second of year 99.
TEST(DateTimeTest, ToSerialBefore0100Throws) {
  const auto not_legal = ThrowsMessage<ArgumentOutOfRangeError>(StrEq("Not a legal OleAut date."));
  EXPECT_THAT([] { (void)At(1, 1, 2).ToSerial(); }, not_legal);
  EXPECT_THAT([] { (void)At(99, 12, 31, 23, 59, 59).ToSerial(); }, not_legal);
}

// TryFromSerial rounds to the millisecond, so a round trip can only match within a small
// tolerance. 1e-9 of a day is well under one millisecond.
TEST(DateTimeTest, SerialRoundTrip) {
  const double serials[] = {1, 60, 61, 30000.125, 45306.999988425923, 60000, -1.25, -700.5};
  for (double serial : serials) {
    SCOPED_TRACE(serial);
    DateTime value;
    ASSERT_TRUE(DateTime::TryFromSerial(serial, value));
    EXPECT_NEAR(value.ToSerial(), serial, 1e-9);
  }
}

// AddDays keeps the kind and the time of day. Adding exactly up to kMaxTicks is allowed; only
// going past it throws.
TEST(DateTimeTest, AddDaysAndTicks) {
  EXPECT_EQ(At(2024, 2, 28).AddDays(1), At(2024, 2, 29));
  EXPECT_EQ(At(2024, 1, 15).AddDays(-180), At(2023, 7, 19));
  EXPECT_EQ(At(9999, 12, 30).AddDays(1), At(9999, 12, 31));
  const DateTime local(At(2024, 1, 15, 10).Ticks(), DateTimeKind::Local);
  EXPECT_EQ(local.AddDays(1).Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.AddDays(1).Hour(), 10);
  EXPECT_EQ(DateTime(DateTime::kMaxTicks - 1).AddTicks(1).Ticks(), DateTime::kMaxTicks);
}

// Each operation must detect the overflow itself and throw the shared message, even when the day
// or year count alone is at the limit of its integer type, rather than wrap around.
TEST(DateTimeTest, AddingPastTheCalendarThrows) {
  const auto unrepresentable =
      ThrowsMessage<ArgumentOutOfRangeError>(StrEq(std::string(kUnrepresentable)));
  EXPECT_THAT([] { (void)At(9999, 12, 31).AddDays(1); }, unrepresentable);
  EXPECT_THAT([] { (void)At(1, 1, 1).AddDays(-1); }, unrepresentable);
  EXPECT_THAT([] { (void)At(2024, 1, 1).AddDays(std::numeric_limits<std::int64_t>::max()); },
              unrepresentable);
  EXPECT_THAT([] { (void)At(2024, 1, 1).AddDays(std::numeric_limits<std::int64_t>::min()); },
              unrepresentable);
  EXPECT_THAT([] { (void)DateTime(DateTime::kMaxTicks).AddTicks(1); }, unrepresentable);
  EXPECT_THAT([] { (void)At(9999, 1, 1).AddYears(1); }, unrepresentable);
  EXPECT_THAT([] { (void)At(1, 6, 1).AddYears(-1); }, unrepresentable);
  // Must not overflow the year arithmetic on the way to the error.
  EXPECT_THAT([] { (void)At(2024, 1, 1).AddYears(std::numeric_limits<int>::max()); },
              unrepresentable);
  EXPECT_THAT([] { (void)At(2024, 1, 1).AddYears(std::numeric_limits<int>::min()); },
              unrepresentable);
}

// Every date made stays on a day a spreadsheet shows as a date, so that its
// serial is neither negative nor refused.
TEST(DateTimeTest, AddingWithinSerialDaysStopsAtTheirEnds) {
  // Unlike AddDays, AddDaysWithinSerialDays never throws. It clamps the result into the days from
  // 1900-01-01 to 9999-12-31.
  struct Case {
    DateTime from;
    std::int64_t days;
    DateTime expected;
  };
  constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
  // For example, 1900-03-01 minus 180 days would be 1899-09-02, so the result clamps to
  // 1900-01-01. From year 50, +180 days stays below the range and clamps, while +700,000 days
  // lands inside it at 1966-07-16.
  const Case cases[] = {
      {At(2024, 1, 15), -180, At(2023, 7, 19)},  {At(1900, 3, 1), -180, At(1900, 1, 1)},
      {At(9999, 10, 1), 180, At(9999, 12, 31)},  {At(9999, 12, 31), 1, At(9999, 12, 31)},
      {At(50, 1, 1), 180, At(1900, 1, 1)},       {At(50, 1, 1), 700'000, At(1966, 7, 16)},
      {At(2024, 1, 1), kHuge, At(9999, 12, 31)}, {At(2024, 1, 1), -kHuge - 1, At(1900, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.ToIsoDateString() + " + " + std::to_string(c.days));
    EXPECT_EQ(c.from.AddDaysWithinSerialDays(c.days), c.expected);
    // Whatever the input, the clamped result must have a serial of at least 1, so the spreadsheet
    // shows it as a date.
    EXPECT_GE(c.from.AddDaysWithinSerialDays(c.days).ToSerial(), 1.0);
  }
  // Day 0 (1899-12-30) is below the range and rises to 1900-01-01, while a late hour on the last
  // day is kept as it is.
  EXPECT_EQ(At(1899, 12, 30).ClampToSerialDays(), At(1900, 1, 1));
  EXPECT_EQ(At(9999, 12, 31, 23).ClampToSerialDays(), At(9999, 12, 31, 23));
  EXPECT_EQ(DateTime::LastSerialDay().ToSerial(), 2958465.0);
  const DateTime local(At(1800, 1, 1).Ticks(), DateTimeKind::Local);
  EXPECT_EQ(local.AddDaysWithinSerialDays(1).Kind(), DateTimeKind::Local);
}

// When the target year has no 29 February, AddYears falls back to the 28th. The time of day and
// the kind carry over unchanged.
TEST(DateTimeTest, AddYearsKeepsTheDayWhereItExists) {
  EXPECT_EQ(At(2024, 2, 29, 13, 5).AddYears(1), At(2025, 2, 28, 13, 5));
  EXPECT_EQ(At(2024, 2, 29).AddYears(-1), At(2023, 2, 28));
  EXPECT_EQ(At(2024, 2, 29).AddYears(4), At(2028, 2, 29));
  EXPECT_EQ(At(2024, 3, 31).AddYears(-24), At(2000, 3, 31));
  EXPECT_EQ(At(1, 1, 1).AddYears(9998), At(9999, 1, 1));
  EXPECT_EQ(DateTime(At(2024, 5, 1).Ticks(), DateTimeKind::Local).AddYears(1).Kind(),
            DateTimeKind::Local);
}

// Equality and ordering look only at ticks, so an Unspecified and a Local value at the same tick
// are equal. A default DateTime reports itself as unset, and Date() drops the time of day.
TEST(DateTimeTest, ComparisonsIgnoreTheZoneMarker) {
  const DateTime unspecified = At(2024, 1, 15);
  const DateTime local(unspecified.Ticks(), DateTimeKind::Local);
  EXPECT_EQ(unspecified, local);
  EXPECT_LT(unspecified, local.AddTicks(1));
  EXPECT_TRUE(DateTime().IsUnset());
  EXPECT_EQ(At(2024, 1, 15, 10, 30).Date(), At(2024, 1, 15));
}

// The machine zone is set away from UTC here to show it has no effect: an Unspecified value prints
// seven fraction digits with no offset.
TEST(DateTimeTest, RoundTripStringOfAnUnspecifiedValueHasNoOffset) {
  ScopedTimeZone zone("Asia/Tokyo");
  EXPECT_EQ(At(2024, 1, 15).ToRoundTripString(), "2024-01-15T00:00:00.0000000");
  EXPECT_EQ(At(2024, 1, 15, 10, 30, 45).AddTicks(1'234'567).ToRoundTripString(),
            "2024-01-15T10:30:45.1234567");
  EXPECT_EQ(DateTime().ToRoundTripString(), "0001-01-01T00:00:00.0000000");
  EXPECT_EQ(DateTime(DateTime::kMaxTicks).ToRoundTripString(), "9999-12-31T23:59:59.9999999");
}

// A Local value prints the offset in force at that wall-clock moment in the scoped zone, so the
// same zone can give two offsets across a daylight-saving change. Half-hour zones are covered too.
TEST(DateTimeTest, RoundTripStringOfALocalValueHasTheOffsetAtThatMoment) {
  struct Case {
    const char* zone;
    DateTime wall;
    std::string_view text;
  };
  const Case cases[] = {
      {"UTC", At(2024, 1, 15), "2024-01-15T00:00:00.0000000+00:00"},
      {"Europe/Amsterdam", At(2024, 1, 15), "2024-01-15T00:00:00.0000000+01:00"},
      {"Europe/Amsterdam", At(2024, 7, 15, 8), "2024-07-15T08:00:00.0000000+02:00"},
      {"America/New_York", At(2024, 1, 15), "2024-01-15T00:00:00.0000000-05:00"},
      {"Asia/Kolkata", At(2024, 1, 15), "2024-01-15T00:00:00.0000000+05:30"},
      {"America/St_Johns", At(2024, 1, 15), "2024-01-15T00:00:00.0000000-03:30"},
      {"America/St_Johns", At(2024, 7, 15), "2024-07-15T00:00:00.0000000-02:30"},
      {"Europe/Berlin", At(2024, 1, 15, 23, 59, 59), "2024-01-15T23:59:59.0000000+01:00"},
      {"Europe/Berlin", At(2024, 7, 15, 12), "2024-07-15T12:00:00.0000000+02:00"},
      // The last hour before and the hour after the clocks went forward on 31 March 2024.
      {"Europe/Berlin", At(2024, 3, 31, 1, 59, 59), "2024-03-31T01:59:59.0000000+01:00"},
      {"Europe/Berlin", At(2024, 3, 31, 3), "2024-03-31T03:00:00.0000000+02:00"},
      // One second before 1970-01-01 00:00 UTC: the moment numbered -1 on the
      // Unix clock, which is also the platform's error value.
      {"Europe/Berlin", At(1970, 1, 1, 0, 59, 59), "1970-01-01T00:59:59.0000000+01:00"},
      {"America/St_Johns", At(1969, 12, 31, 20, 29, 59), "1969-12-31T20:29:59.0000000-03:30"},
      {"UTC", At(1969, 12, 31, 23, 59, 59), "1969-12-31T23:59:59.0000000+00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    ScopedTimeZone zone(c.zone);
    // The wall time is reinterpreted as Local on the same ticks, so only the appended offset can
    // differ from the plain string.
    EXPECT_EQ(DateTime(c.wall.Ticks(), DateTimeKind::Local).ToRoundTripString(), c.text);
  }
}

// The shift depends on the moment. Across the spring-forward change, 01:00 UTC becomes 03:00
// local, and no 02:xx result exists. Shifting kMaxTicks east past the calendar end throws the
// shared message.
TEST(ClockTest, UtcToLocalShiftsByTheOffsetAtThatMoment) {
  ScopedTimeZone zone("Europe/Amsterdam");
  const DateTime winter = Clock::UtcToLocal(At(2024, 1, 15, 10));
  EXPECT_EQ(winter, At(2024, 1, 15, 11));
  EXPECT_EQ(winter.Kind(), DateTimeKind::Local);
  EXPECT_EQ(Clock::UtcToLocal(At(2024, 7, 15, 10)), At(2024, 7, 15, 12));
  // The clocks went forward at 01:00 UTC on 31 March 2024.
  EXPECT_EQ(Clock::UtcToLocal(At(2024, 3, 31, 0, 59)), At(2024, 3, 31, 1, 59));
  EXPECT_EQ(Clock::UtcToLocal(At(2024, 3, 31, 1)), At(2024, 3, 31, 3));
  EXPECT_THAT([] { (void)Clock::UtcToLocal(DateTime(DateTime::kMaxTicks)); },
              ThrowsMessage<ArgumentOutOfRangeError>(StrEq(std::string(kUnrepresentable))));
}

// Today returns a Local midnight. ScopedToday keeps only the date of the time it is given (13:45
// is dropped). An inner guard overrides the outer one, and leaving each scope restores the
// previous value.
TEST(ClockTest, ScopedTodayFixesTodayAsALocalMidnight) {
  const DateTime real_today = Clock::Today();
  EXPECT_EQ(real_today.Kind(), DateTimeKind::Local);
  EXPECT_EQ(real_today.TicksOfDay(), 0);
  {
    Clock::ScopedToday outer(At(2024, 6, 15, 13, 45));
    EXPECT_EQ(Clock::Today(), At(2024, 6, 15));
    EXPECT_EQ(Clock::Today().Kind(), DateTimeKind::Local);
    {
      Clock::ScopedToday inner(At(2020, 2, 29));
      EXPECT_EQ(Clock::Today(), At(2020, 2, 29));
    }
    EXPECT_EQ(Clock::Today(), At(2024, 6, 15));
  }
  // With no guard left, Today reads the real clock again, so two calls agree and the result is no
  // earlier than the value read before.
  EXPECT_EQ(Clock::Today(), Clock::Today());  // Back to the real clock.
  EXPECT_GE(Clock::Today(), real_today);
}

// TryParseIsoDate accepts exactly yyyy-MM-dd with ASCII digits and a real calendar day.
// ToIsoDateString writes the same form and drops any time of day.
TEST(DateTimeTest, IsoDateText) {
  struct Case {
    const char* text;
    int year, month, day;
  };
  const Case accepted[] = {
      {"2024-02-29", 2024, 2, 29}, {"0001-01-01", 1, 1, 1}, {"9999-12-31", 9999, 12, 31}};
  for (const Case& c : accepted) {
    SCOPED_TRACE(c.text);
    DateTime date;
    ASSERT_TRUE(DateTime::TryParseIsoDate(c.text, date));
    EXPECT_EQ(date, DateTime::FromParts(c.year, c.month, c.day));
    EXPECT_EQ(date.ToIsoDateString(), c.text);
  }
  // Only the one exact form, and only days of the calendar.
  for (const char* text :
       {"2023-02-29", "2024-13-01", "2024-00-10", "0000-01-01", "2024-1-05", "2024/01/05",
        " 2024-01-05", "2024-01-05T00:00", "２０２４-01-05", "+024-01-05", ""}) {
    SCOPED_TRACE(text);
    DateTime date = DateTime::FromParts(2000, 1, 1);
    EXPECT_FALSE(DateTime::TryParseIsoDate(text, date));
    // As with TryFromSerial, a rejected text must leave the output value untouched.
    EXPECT_EQ(date, DateTime::FromParts(2000, 1, 1));
  }
  EXPECT_EQ(DateTime::FromParts(2024, 3, 5, 17, 30).ToIsoDateString(), "2024-03-05");
}

}  // namespace
}  // namespace tabloom
