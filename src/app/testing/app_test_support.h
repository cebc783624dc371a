// Test support for the run driver: a console that records what the driver
// writes, and a fixture that runs `Program::Main` in a temporary folder.
#ifndef TABLOOM_APP_TESTING_APP_TEST_SUPPORT_H_
#define TABLOOM_APP_TESTING_APP_TEST_SUPPORT_H_

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/console.h"
#include "table/testing/files_and_processes.h"

namespace tabloom::test_support {

/// One line the driver wrote, escaped as a console shows it.
struct ConsoleLine {
  enum class Stream { Out, Err, Progress };
  Stream stream;
  ConsoleColor color;
  std::string text;

  bool operator==(const ConsoleLine&) const = default;
};

/// A console that keeps every line. `Out()` and `Err()` are the two streams
/// as a console on pipes writes them (escaped, no colours); `Lines()` keeps
/// the colour of each line, and the progress lines shown, when the console
/// is told to show progress.
class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(bool shows_progress = false);

  void WriteLine(std::string_view line, ConsoleColor color = ConsoleColor::Default) override;
  void WriteErrorLine(std::string_view line) override;
  void WriteWarningLine(std::string_view line) override;
  void ShowProgress(std::string_view line) override;
  void ClearProgress() override;
  bool ShowsProgress() const override { return shows_progress_; }

  std::string Out() const { return out_.str(); }
  std::string Err() const { return err_.str(); }
  const std::vector<ConsoleLine>& Lines() const { return lines_; }
  /// True while a progress line is shown and not cleared.
  bool ProgressShown() const { return progress_shown_; }

 private:
  std::ostringstream out_;
  std::ostringstream err_;
  StreamConsole plain_;
  std::vector<ConsoleLine> lines_;
  bool shows_progress_;
  bool progress_shown_ = false;
};

/// What one run of `Program::Main` wrote and returned.
struct MainResult {
  int exit_code = -1;
  std::string out;
  std::string err;
  std::vector<ConsoleLine> lines;
};

/// Runs `Program::Main` over `args` with a recording console.
MainResult RunMain(const std::vector<std::string>& args, bool shows_progress = false);

/// A fixture whose tests run in a fresh temporary folder as the working
/// directory, so that relative paths in arguments and messages stay short.
/// The previous working directory comes back after each test.
class DriverTest : public TemporaryFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string previous_directory_;
};

}  // namespace tabloom::test_support

#endif  // TABLOOM_APP_TESTING_APP_TEST_SUPPORT_H_
