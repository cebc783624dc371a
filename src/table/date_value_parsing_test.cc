/*
 * Checks `TryParseDate` against accepted texts grouped by the kind of reader that handles them,
 * then against texts that must fail, very long inputs and randomly mutated ones. The fixture fixes
 * the machine zone and "today", so offset conversion and missing dates or years give known values.
 * Accepted cases go through `ExpectDate`, which compares the whole date-time and its kind. Failing
 * cases start from a set date-time, so they prove that failure resets `out` to the unset default.
 */
#include "table/date_value_parsing.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "table/clock.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using DateValueParsing::TryParseDate;

// Fixes the zone to UTC, so that moments with an offset convert to a known
// local time, and "today" to Saturday 2024-06-15.
class DateValueParsingTest : public ::testing::Test {
 protected:
  // UTC makes conversion a plain subtraction of the offset: 10:30+01:00 becomes 09:30.
  ScopedTimeZone zone_{"UTC"};
  // Supplies the date for a time alone and the year for texts such as "Jan 5"; 2024 being a leap
  // year lets "Feb 29" pass.
  Clock::ScopedToday today_{DateTime::FromParts(2024, 6, 15)};
};

// Time fields default to zero, so a date-only case lists just year, month and day.
struct Case {
  std::string_view text;
  int year;
  int month;
  int day;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// ASSERT_TRUE leaves only this helper, so the caller's loop goes on to the next case. Comparing
// with all seven parts means a stray time part fails too. The kind is checked because even "Z"
// inputs must come back as Local.
void ExpectDate(const Case& c) {
  SCOPED_TRACE(std::string(c.text));
  DateTime out;
  ASSERT_TRUE(TryParseDate(c.text, out));
  EXPECT_EQ(out,
            DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond));
  EXPECT_EQ(out.Kind(), DateTimeKind::Local);
}

// Besides one case per exact pattern, covers the leap day and both ends of the calendar,
// 0001-01-01 and 9999-12-31T23:59:59.
TEST_F(DateValueParsingTest, FixedPatterns) {
  const Case cases[] = {
      {"2024-01-15", 2024, 1, 15},
      {"2024/01/15", 2024, 1, 15},
      {"01/05/2024", 2024, 1, 5},
      {"1/5/2024", 2024, 1, 5},
      // US order first: 03/04 is 4 March, but 13 cannot be a month.
      {"03/04/2024", 2024, 3, 4},
      {"13/04/2024", 2024, 4, 13},
      {"31/12/2024", 2024, 12, 31},
      {"31/1/2024", 2024, 1, 31},
      {"12-31-2024", 2024, 12, 31},
      {"31-12-2024", 2024, 12, 31},
      {"Jan 5, 2024", 2024, 1, 5},
      {"January 5, 2024", 2024, 1, 5},
      {"SEPTEMBER 30, 2024", 2024, 9, 30},
      {"dec 25, 2023", 2023, 12, 25},
      {"2024-01-15T10:30:00", 2024, 1, 15, 10, 30, 0},
      {"2024-01-15T10:30:45.123", 2024, 1, 15, 10, 30, 45, 123},
      {"2024-01-15 10:30:00", 2024, 1, 15, 10, 30, 0},
      {"2024-02-29", 2024, 2, 29},
      {"0001-01-01", 1, 1, 1},
      {"9999-12-31T23:59:59", 9999, 12, 31, 23, 59, 59},
  };
  for (const Case& c : cases) ExpectDate(c);
}

// U+00A0, U+3000 and U+2003 are Unicode spaces, so trimming and the gaps between elements must
// accept more than ASCII blanks.
TEST_F(DateValueParsingTest, WhiteSpaceAroundAndBetweenElements) {
  const Case cases[] = {
      {"  2024-01-15\t", 2024, 1, 15}, {"\u00a02024-01-15\u3000", 2024, 1, 15},
      {"2024 - 01 - 15", 2024, 1, 15}, {"Jan  5 ,  2024", 2024, 1, 5},
      {"Jan 5,2024", 2024, 1, 5},      {"2024-01-15\u2003 10:30:00", 2024, 1, 15, 10, 30, 0},
  };
  for (const Case& c : cases) ExpectDate(c);
}

// "1.5.2024" is day first, so 1 May. Two-digit years split at 30: "01-05-29" is 2029, "01-05-30"
// is 1930.
TEST_F(DateValueParsingTest, FreeFormDates) {
  const Case cases[] = {
      {"2024-1-5", 2024, 1, 5},         {"2024.01.15", 2024, 1, 15},
      {"1-5-2024", 2024, 1, 5},         {"1.5.2024", 2024, 5, 1},
      {"1/5/24", 2024, 1, 5},           {"01-05-29", 2029, 1, 5},
      {"01-05-30", 1930, 1, 5},         {"12/31/99", 1999, 12, 31},
      {"5 January 2024", 2024, 1, 5},   {"5 Jan. 2024", 2024, 1, 5},
      {"5 January, 2024", 2024, 1, 5},  {"January 5 2024", 2024, 1, 5},
      {"Jan. 5, 2024", 2024, 1, 5},     {"Sept 3, 2024", 2024, 9, 3},
      {"5-Jan-2024", 2024, 1, 5},       {"05-jan-24", 2024, 1, 5},
      {"5/Jan/2024", 2024, 1, 5},       {"5.Jan.2024", 2024, 1, 5},
      {"March 2024", 2024, 3, 1},       {"Monday, January 15, 2024", 2024, 1, 15},
      {"Mon Jan 15 2024", 2024, 1, 15}, {"Mon., 15 Jan 2024", 2024, 1, 15},
  };
  for (const Case& c : cases) ExpectDate(c);
}

TEST_F(DateValueParsingTest, DatesWithTimes) {
  const Case cases[] = {
      {"2024-01-15T10:30", 2024, 1, 15, 10, 30},
      {"2024-01-15 9:05", 2024, 1, 15, 9, 5},
      {"2024-01-15t10:30:00", 2024, 1, 15, 10, 30},
      {"Jan 5, 2024 10:30 AM", 2024, 1, 5, 10, 30},
      {"Jan 5, 2024, 10:30 PM", 2024, 1, 5, 22, 30},
      {"1/5/2024 12:00 AM", 2024, 1, 5, 0, 0},
      {"1/5/2024 12:00 PM", 2024, 1, 5, 12, 0},
      {"1/5/2024 3 p.m.", 2024, 1, 5, 15, 0},
      {"1/5/2024 3pm", 2024, 1, 5, 15, 0},
      {"5 January 2024 23:59:59", 2024, 1, 5, 23, 59, 59},
      {"2024-01-15 10:30:00.5", 2024, 1, 15, 10, 30, 0, 500},
      {"2024-01-15T10:30:00.12", 2024, 1, 15, 10, 30, 0, 120},
  };
  for (const Case& c : cases) ExpectDate(c);
}

// A tick is a ten-millionth of a second, so seven digits map straight onto ticks: .1234567 is
// 1,234,567. The eighth digit rounds: .12345675 gives 1,234,568, and .99999999 gives 10,000,000
// ticks, a whole second, so 10:30:00 becomes 10:30:01. On 9999-12-31T23:59:59 that carry would
// pass `kMaxTicks` and fails, while seven nines land exactly on it.
TEST_F(DateValueParsingTest, FractionsKeepSevenDigitsRounded) {
  DateTime out;
  ASSERT_TRUE(TryParseDate("2024-01-15T10:30:00.1234567", out));
  EXPECT_EQ(out, DateTime::FromParts(2024, 1, 15, 10, 30).AddTicks(1'234'567));
  ASSERT_TRUE(TryParseDate("2024-01-15T10:30:00.12345675", out));
  EXPECT_EQ(out, DateTime::FromParts(2024, 1, 15, 10, 30).AddTicks(1'234'568));
  // Rounding may carry into the next second.
  ASSERT_TRUE(TryParseDate("2024-01-15T10:30:00.99999999", out));
  EXPECT_EQ(out, DateTime::FromParts(2024, 1, 15, 10, 30, 1));
  // But not past the last representable moment.
  EXPECT_FALSE(TryParseDate("9999-12-31T23:59:59.99999999", out));
  ASSERT_TRUE(TryParseDate("9999-12-31T23:59:59.9999999", out));
  EXPECT_EQ(out, DateTime(DateTime::kMaxTicks));
}

// Numeric dates with slashes or dashes are month first, as the fixed
// patterns are, and day first when the first number cannot be a month.
// Dotted dates are always day first: a column of them must not be read
// partly in each order.
TEST_F(DateValueParsingTest, NumericDatesAreMonthFirstDottedOnesDayFirst) {
  // "13-04-24" turns day first only because 13 cannot be a month. "03-01-24" stays month first, 1
  // March, while the dotted "03.01.24" is 3 January.
  const Case accepted[] = {
      {"13-04-24", 2024, 4, 13},   {"25/12/99", 1999, 12, 25},
      {"03-01-24", 2024, 3, 1},    {"03.01.2024", 2024, 1, 3},
      {"17.01.2024", 2024, 1, 17}, {"12.03.2024", 2024, 3, 12},
      {"3.1.2024", 2024, 1, 3},    {"31.12.2024", 2024, 12, 31},
      {"03.01.24", 2024, 1, 3},    {"03.01.29", 2029, 1, 3},  // The last year of the 2000s window.
      {"03.01.30", 1930, 1, 3},    {"03.01.2024 10:30", 2024, 1, 3, 10, 30},
      {"2024.01.03", 2024, 1, 3},  // A leading year is still year, month, day.
  };
  for (const Case& c : accepted) ExpectDate(c);
  // "31.04.2024" fails because April has 30 days; "12.31.2024" fails because day-first reading
  // makes 31 the month. "03.01.202" has a three-digit year.
  const std::string_view rejected[] = {
      "13.13.2024", "31.04.2024", "32.01.2024",
      // Month first is never tried for dots.
      "12.31.2024",
      // A one-digit day or month before a short year is a version number.
      "10.1.12", "1.10.12", "03.01.202"};
  for (std::string_view text : rejected) {
    SCOPED_TRACE(std::string(text));
    DateTime out;
    EXPECT_FALSE(TryParseDate(text, out));
  }
}

// Time-only texts take the fixture's 2024-06-15; a month and day without a year take 2024.
TEST_F(DateValueParsingTest, MissingDateOrYearComesFromToday) {
  const Case cases[] = {
      {"10:30", 2024, 6, 15, 10, 30},
      {"9:05:07", 2024, 6, 15, 9, 5, 7},
      {"10:30 PM", 2024, 6, 15, 22, 30},
      {"5 PM", 2024, 6, 15, 17, 0},
      {"Jan 5", 2024, 1, 5},
      {"January 5", 2024, 1, 5},
      {"5 January", 2024, 1, 5},
      {"Feb 29", 2024, 2, 29},
      {"Jan 5 10:30", 2024, 1, 5, 10, 30},
  };
  for (const Case& c : cases) ExpectDate(c);

  // 29 February needs a leap year as the current one.
  Clock::ScopedToday non_leap(DateTime::FromParts(2023, 3, 1));
  DateTime out;
  // The inner scoped today replaces the fixture's for the rest of this test, so the current year
  // is 2023 and has no 29 February.
  EXPECT_FALSE(TryParseDate("Feb 29", out));
}

// With UTC as the local zone, each offset is subtracted: 10:30-05:30 is 16:00, 23:30-02 is 01:30
// the next day, and 10:30+14:00 is 20:30 the day before.
TEST_F(DateValueParsingTest, MomentsWithAZoneBecomeLocalTime) {
  const Case cases[] = {
      {"2024-01-15T10:30:00Z", 2024, 1, 15, 10, 30},
      {"2024-01-15T10:30:00+01:00", 2024, 1, 15, 9, 30},
      {"2024-01-15T10:30:00-0530", 2024, 1, 15, 16, 0},
      {"2024-01-15T23:30:00-02", 2024, 1, 16, 1, 30},
      {"2024-01-15 10:30 +14:00", 2024, 1, 14, 20, 30},
      {"2024-01-15T10:30:00.250Z", 2024, 1, 15, 10, 30, 0, 250},
      {"Jan 5, 2024 10:30 AM GMT", 2024, 1, 5, 10, 30},
  };
  for (const Case& c : cases) ExpectDate(c);
}

// Amsterdam is UTC+1 in winter and UTC+2 in summer, so the same 10:30Z gives 11:30 in January and
// 12:30 in July. The round-trip string shows that a date without a zone stays local midnight with
// the zone's offset.
TEST_F(DateValueParsingTest, ZoneConversionUsesTheMachineZone) {
  ScopedTimeZone amsterdam("Europe/Amsterdam");
  const Case cases[] = {
      {"2024-01-15T10:30:00Z", 2024, 1, 15, 11, 30},
      {"2024-07-15T10:30:00Z", 2024, 7, 15, 12, 30},
  };
  for (const Case& c : cases) ExpectDate(c);
  DateTime out;
  ASSERT_TRUE(TryParseDate("2024-01-15", out));
  EXPECT_EQ(out.ToRoundTripString(), "2024-01-15T00:00:00.0000000+01:00");
}

// Each moment leaves the calendar once converted: 00:30+01:00 on 0001-01-01 is 23:30 UTC the day
// before the first day, 23:30-01:00 on 9999-12-31 is 00:30 UTC past the last one, and Tokyo's +9
// hours pushes 23:30Z past the end in local time.
TEST_F(DateValueParsingTest, ZoneConversionOutsideTheCalendarFails) {
  DateTime out;
  EXPECT_FALSE(TryParseDate("0001-01-01T00:30:00+01:00", out));
  EXPECT_FALSE(TryParseDate("9999-12-31T23:30:00-01:00", out));
  ScopedTimeZone tokyo("Asia/Tokyo");
  EXPECT_FALSE(TryParseDate("9999-12-31T23:30:00Z", out));
}

TEST_F(DateValueParsingTest, Rejected) {
  // The explicit length keeps the embedded NUL in the view, which a plain literal would end at.
  const std::string_view cases[] = {
      // Blank.
      "",
      "   ",
      "\u00a0\u2028\t",
      // Days and times that do not exist.
      "2024-02-30",
      "2023-02-29",
      "04/31/2024",
      "31/04/2024",
      "2024-13-01",
      "2024-00-10",
      "2024-01-00",
      "2024-01-15T24:00:00",
      "2024-01-15T10:60:00",
      "2024-01-15T10:30:60",
      "25:00",
      "13:30 PM",
      "0000-01-01",
      // Numbers and number-like texts.
      "42",
      "-7",
      "1.5",
      "2024",
      "20240115",
      "1e5",
      "1,000",
      "$12.50",
      "12.5%",
      "1/2",
      "3/4",
      "1.5.24",
      "3.10.12",
      "1/2/3",
      "1/5/202",
      "1/5/20245",
      "12345-01-15",
      // Codes, phone numbers, identifiers.
      "A-17",
      "12-34-56",
      "555-123-4567",
      "(555) 123-4567",
      "123-4567",
      "2024-01",
      "2024-W03",
      "2024-015",
      "12/2024",
      "Q1 2024",
      "1-800-555-1234",
      "555.123.4567",
      "+1 555 123 4567",
      "12345-6789",
      "ID 2024",
      "v1.2.3",
      "10.0.19041",
      "2.0.1",
      "1:2",
      "16:9",
      "10:30-11:30",
      "10:30Z",
      "+5",
      "2024-01-15Z",
      // Words and other text.
      "hello",
      "May",
      "January",
      "Monday",
      "May I help",
      "Jan 2024 sales",
      "Due 2024-01-15",
      "Shipped on Jan 5, 2024",
      "2024-01-15 shipped",
      "Mayday 5",
      "5 May bank holiday",
      "the 5th",
      "Jan 5th, 2024",
      "Room 10 AM",
      "10:30 AM tomorrow",
      "john.doe5@example.com",
      "http://x.org/2024/01/15",
      // Weekday that does not match the date, or without a date.
      "Tuesday, January 15, 2024",
      "Monday 10:30",
      // Mixed separators and broken tails.
      "2024-01/15",
      "1/5-2024",
      "5-Jan.-2024",
      "5-Jan/2024",
      "5.Jan.24",
      "2024-01-15T",
      "2024-01-15 10:",
      "2024-01-15 10:30:",
      "2024-01-15T10:30:00+",
      "2024-01-15T10:30:00+1",
      "2024-01-15T10:30:00+15:00",
      "2024-01-15T10:30:00+01:60",
      "Jan 5,",
      "2024-01-15 10:30:00.",
      // Not UTF-8, embedded NUL, other scripts' digits.
      "2024-01-15\xff",
      std::string_view("2024-01-15\0", 11),
      "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa4",
  };
  // Each text starts from 2000-01-01, so `IsUnset` proves that a failure overwrites `out` rather
  // than leaving it as it was.
  for (std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    DateTime out = DateTime::FromParts(2000, 1, 1);
    EXPECT_FALSE(TryParseDate(text, out));
    EXPECT_TRUE(out.IsUnset());
  }
}

TEST_F(DateValueParsingTest, AbsentTextFails) {
  // A default `string_view` has no data and zero length: the absent text.
  DateTime out = DateTime::FromParts(2000, 1, 1);
  EXPECT_FALSE(TryParseDate(std::string_view(), out));
  EXPECT_TRUE(out.IsUnset());
}

// Every long input must still be rejected: digits alone, a fraction ending in "x", dashes alone,
// or a date padded with blanks and followed by junk.
TEST_F(DateValueParsingTest, HugeInputsFailQuickly) {
  DateTime out;
  EXPECT_FALSE(TryParseDate(std::string(100'000, '9'), out));
  EXPECT_FALSE(TryParseDate("2024-01-15T10:30:00." + std::string(100'000, '1') + "x", out));
  EXPECT_FALSE(TryParseDate(std::string(100'000, '-'), out));
  EXPECT_FALSE(TryParseDate("1" + std::string(100'000, ' ') + "/5/2024 junk", out));
  // A long fraction is still a valid fraction.
  EXPECT_TRUE(TryParseDate("2024-01-15T10:30:00." + std::string(1000, '0'), out));
}

// Mutated dates reach the readers' edges (cut-off tails, stray bytes, broken
// UTF-8); under the sanitizers this catches any read past the text.
TEST_F(DateValueParsingTest, MutatedDatesNeverMisbehave) {
  // Seeds mix offsets, fractions, dotted "a.m.", two-digit years, abbreviated month names and a
  // lone time with a zone, so mutations reach many different readers.
  const std::string seeds[] = {
      "2024-01-15T10:30:00.1234567+01:00",
      "Monday, January 15, 2024 10:30 a.m.",
      "5-Jan-24",
      "1/5/2024 3 PM",
      "Sept. 3, 2024",
      "23:59:59.9 Z",
  };
  // A fixed seed makes all 20000 mutated texts the same on every run, so a failure can be
  // reproduced.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text = seeds[random() % std::size(seeds)];
    // One to four edits: replace a byte with any of 256 values, erase one to three bytes (clamped
    // at the end) or cut the text at `pos`. Editing stops once the text is empty, because `pos`
    // needs a non-zero size.
    const int edits = static_cast<int>(random() % 4) + 1;
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t pos = random() % text.size();
      switch (random() % 3) {
        case 0: text[pos] = static_cast<char>(random() % 256); break;
        case 1: text.erase(pos, 1 + random() % 3); break;
        default: text.resize(pos); break;
      }
    }
    // Presetting `out` lets both outcomes be checked: a success must be Local, and a failure must
    // leave `out` unset.
    DateTime out = DateTime::FromParts(2000, 1, 1);
    if (TryParseDate(text, out)) {
      EXPECT_EQ(out.Kind(), DateTimeKind::Local) << text;
    } else {
      EXPECT_TRUE(out.IsUnset()) << text;
    }
  }
}

}  // namespace
}  // namespace tabloom
