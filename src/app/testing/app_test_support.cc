/*
 * Records what `Program::Main` writes. RecordingConsole passes each line to an inner StreamConsole
 * set up as not a terminal, which fills the out and err strings. It also keeps an escaped copy of
 * each line, with its stream and colour. RunMain runs the program once over such a console and
 * copies out the exit code, both streams and the lines. DriverTest makes the test folder the
 * working directory for each test and restores the previous one afterwards.
 */
#include "app/testing/app_test_support.h"

#include <filesystem>

#include "app/program.h"

namespace tabloom::test_support {

RecordingConsole::RecordingConsole(bool shows_progress)
    : plain_(out_, false, err_, false), shows_progress_(shows_progress) {}

void RecordingConsole::WriteLine(std::string_view line, ConsoleColor color) {
  plain_.WriteLine(line, color);
  lines_.push_back({ConsoleLine::Stream::Out, color, EscapeControlCharacters(line)});
}

void RecordingConsole::WriteErrorLine(std::string_view line) {
  plain_.WriteErrorLine(line);
  // Error lines are kept as red and warnings as yellow, on the error stream, whatever the inner
  // console does with colour.
  lines_.push_back({ConsoleLine::Stream::Err, ConsoleColor::Red, EscapeControlCharacters(line)});
}

void RecordingConsole::WriteWarningLine(std::string_view line) {
  plain_.WriteWarningLine(line);
  lines_.push_back({ConsoleLine::Stream::Err, ConsoleColor::Yellow, EscapeControlCharacters(line)});
}

void RecordingConsole::ShowProgress(std::string_view line) {
  // Progress is recorded only when the console was built to show it, and it is never passed to the
  // inner console. Out() and Err() therefore never contain progress.
  if (!shows_progress_) return;
  lines_.push_back(
      {ConsoleLine::Stream::Progress, ConsoleColor::Default, EscapeControlCharacters(line)});
  progress_shown_ = true;
}

void RecordingConsole::ClearProgress() { progress_shown_ = false; }

MainResult RunMain(const std::vector<std::string>& args, bool shows_progress) {
  RecordingConsole console(shows_progress);
  MainResult result;
  result.exit_code = Program::Main(args, console);
  result.out = console.Out();
  result.err = console.Err();
  result.lines = console.Lines();
  return result;
}

void DriverTest::SetUp() {
  previous_directory_ = std::filesystem::current_path().string();
  // The previous directory is saved before the switch so that TearDown can return to it.
  std::filesystem::current_path(folder());
}

void DriverTest::TearDown() { std::filesystem::current_path(previous_directory_); }

}  // namespace tabloom::test_support
