/*
 * Tests WriteProgress against a clock that the test moves by hand and a console that logs each
 * call as text. It also tests how counts are grouped and how StreamConsole shows and erases
 * progress on pipes and on terminals.
 */
#include "app/write_progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tabloom {
namespace {

using ::testing::ElementsAre;

class RecordingConsole : public Console {
 public:
  void WriteLine(std::string_view line, ConsoleColor) override { events.emplace_back(line); }
  void WriteErrorLine(std::string_view line) override { events.emplace_back(line); }
  void WriteWarningLine(std::string_view line) override { events.emplace_back(line); }
  void ShowProgress(std::string_view line) override {
    events.push_back("show:" + std::string(line));
  }
  void ClearProgress() override { events.emplace_back("clear"); }
  bool ShowsProgress() const override { return true; }
  std::vector<std::string> events;
};

TEST(WriteProgressTest, ShowsCountPercentAndRateAtMostOncePerInterval) {
  // A clock that the test moves by hand.
  std::chrono::steady_clock::time_point now{};
  RecordingConsole console;
  // The lambda reads `now` by reference, so each move of the local clock is seen by the next
  // Update.
  WriteProgress progress(3000, console, std::chrono::milliseconds(500), [&] { return now; });
  progress.Update(100);  // At the start: too soon.
  now += std::chrono::milliseconds(400);
  progress.Update(400);  // Still too soon.
  now += std::chrono::milliseconds(600);
  // At 1000 ms after the start, 1024 rows of 3000 is 102400/3000 = 34% after rounding down, and
  // 1024 rows in 1.0 s is 1,024 rows/s.
  progress.Update(1024);
  now += std::chrono::milliseconds(100);
  // This comes 100 ms after the line shown at 1000 ms. The interval counts from the last line
  // shown, not from the start.
  progress.Update(1100);  // Too soon after the last line.
  now += std::chrono::seconds(1);
  // At 2100 ms, 3000 rows give 3000/2.1 = 1428.57 rows/s, which is cut to 1,428.
  progress.Update(3000);
  EXPECT_THAT(console.events,
              ElementsAre("show:  Writing rows: 1,024 of 3,000 (34%), 1,024 rows/s",
                          "show:  Writing rows: 3,000 of 3,000 (100%), 1,428 rows/s"));
}

TEST(WriteProgressTest, GroupedCounts) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1,000");
  EXPECT_EQ(GroupedCount(1048575), "1,048,575");
  EXPECT_EQ(GroupedCount(-1234), "-1,234");
}

TEST(StreamConsoleProgressTest, OnlyOnATerminalAndErasedBeforeTheNextLine) {
  std::ostringstream out;
  std::ostringstream err;
  StreamConsole piped(out, false, err, false);
  // A console on pipes writes no progress, and clearing writes nothing either, so only the
  // finished line appears.
  piped.ShowProgress("  Writing rows: 1");
  piped.ClearProgress();
  piped.WriteLine("Wrote", ConsoleColor::Green);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str(), "Wrote\n");

  std::ostringstream tty_out;
  std::ostringstream tty_err;
  StreamConsole terminal(tty_out, true, tty_err, true);
  terminal.ShowProgress("  Writing rows: 1");
  terminal.ShowProgress("  Writing rows: 2");
  terminal.WriteLine("done");
  terminal.ClearProgress();  // Nothing left to erase.
  // Each progress line starts with a carriage return and ends with an erase to the line's end, so
  // it overwrites the one before. The final "\r\x1b[K" erases the shown line before "done" goes to
  // the output.
  EXPECT_EQ(tty_err.str(), "\r  Writing rows: 1\x1b[K\r  Writing rows: 2\x1b[K\r\x1b[K");
  EXPECT_EQ(tty_out.str(), "done\n");
}

}  // namespace
}  // namespace tabloom
