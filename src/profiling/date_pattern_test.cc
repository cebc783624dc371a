/*
 * Tests the date pattern's time step, its choice between weights and points, its quantile draws
 * and its text form, plus quantiles of a weighted pattern.
 */
#include "profiling/date_pattern.h"

#include <gtest/gtest.h>

#include <vector>

namespace tabloom {
namespace {

// Every date falls in March 2024; only the day and time vary.
DateTime At(int day, int hour = 0, int minute = 0, int second = 0) {
  return DateTime::FromParts(2024, 3, day, hour, minute, second);
}

TEST(DatePatternTest, TimeStepIsTheCoarsestThatFits) {
  struct Case {
    const char* what;
    std::vector<DateTime> dates;
    std::int64_t step;
  };
  // Midnight fits any step, so the bare At(2) does not lower the hours case. 8:15 is 29700
  // seconds, which leaves 900 over a multiple of 1800, so quarter hours win. 8:01:05 fits only 1.
  const Case cases[] = {
      {"plain dates", {At(1), At(2)}, 0},
      {"hours", {At(1, 8), At(1, 17), At(2)}, 3600},
      {"quarter hours", {At(1, 8, 15), At(1, 9, 45)}, 900},
      {"minutes", {At(1, 8, 1), At(1, 8, 7)}, 60},
      {"seconds", {At(1, 8, 1, 5), At(1, 8)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DatePattern::TimeStepOf(c.dates), c.step);
  }
}

TEST(DatePatternTest, QuantilesStayWithinAndReachTheLastDate) {
  // Eight hours of readings on one day stay on that day.
  const DatePattern readings = DatePattern::Learn(
      std::vector<DateTime>{At(5, 9), At(5, 17, 15), At(5, 11, 30), At(5, 10)}, 10);
  // 17:15 is no multiple of 30 minutes, so 15 minutes is the coarsest step. Four distinct readings
  // with no repeat keep points.
  ASSERT_EQ(readings.time_step_seconds, 900);
  ASSERT_EQ(readings.points.size(), 4u);
  // 0.999999 lands just below 17:15 before rounding and clamping.
  for (double u : {0.0, 0.2, 0.5, 0.77, 0.999999}) {
    const DateTime value = readings.ValueAtQuantile(u);
    EXPECT_GE(value, At(5, 9));
    EXPECT_LE(value, At(5, 17, 15));
    EXPECT_EQ(value.TicksOfDay() % (900 * DateTime::kTicksPerSecond), 0);
  }
  // Plain dates round to the day, so the last one is drawn near the top.
  const DatePattern days = DatePattern::Learn(std::vector<DateTime>{At(1), At(3), At(20)}, 10);
  EXPECT_EQ(days.ValueAtQuantile(0.99), At(20));
  EXPECT_EQ(days.ValueAtQuantile(0.25), At(2));
}

TEST(DatePatternTest, RepeatedDatesAreDrawnByWeight) {
  // Three of the four cells are day 1, so within a cap of 10 the pattern keeps values by weight
  // and no points.
  const DatePattern pattern =
      DatePattern::Learn(std::vector<DateTime>{At(1), At(2), At(1), At(1)}, 10);
  EXPECT_EQ(pattern.values, (std::vector<DateTime>{At(1), At(2)}));
  EXPECT_EQ(pattern.weights, (std::vector<std::int32_t>{3, 1}));
  EXPECT_TRUE(pattern.points.empty());
}

TEST(DatePatternTest, TextFormRoundTrips) {
  DateTime read;
  ASSERT_TRUE(DatePattern::TryParse(DatePattern::Format(At(9, 23, 59, 58)), read));
  EXPECT_EQ(read, At(9, 23, 59, 58));
  ASSERT_TRUE(DatePattern::TryParse("2024-03-09", read));
  EXPECT_EQ(read, At(9));
  for (const char* bad :
       {"2024-03-09 24:00:00", "2024-03-09T10:00:00", "2024-03-09 1:00:00", "09/03/2024", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DatePattern::TryParse(bad, read));
  }
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

TEST(DateQuantilesTest, ValuesByWeightCoverTheirShares) {
  DatePattern pattern;
  pattern.values = {DateTime::FromParts(2024, 5, 1), DateTime::FromParts(2024, 1, 1)};
  pattern.weights = {1, 3};
  const DateQuantiles quantiles(pattern);
  // January's weight is 3 of 4, so it is expected for quantiles below 0.75, and May from 0.75 on.
  EXPECT_EQ(quantiles.At(0.7), DateTime::FromParts(2024, 1, 1));
  EXPECT_EQ(quantiles.At(0.75), DateTime::FromParts(2024, 5, 1));
}

}  // namespace
}  // namespace tabloom
