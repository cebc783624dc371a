#include "app/console.h"

namespace tabloom {
namespace {

// Bright foreground colours of the 16-colour palette (cyan 11, green 10,
// red 12, yellow 14) and the reset to the default colours.
std::string_view ColorCode(ConsoleColor color) {
  switch (color) {
    case ConsoleColor::Default: return "";
    case ConsoleColor::Cyan: return "\x1b[96m";
    case ConsoleColor::Green: return "\x1b[92m";
    case ConsoleColor::Red: return "\x1b[91m";
    case ConsoleColor::Yellow: return "\x1b[93m";
  }
  return "";
}

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kEraseToEnd = "\x1b[K";

void WriteColored(std::ostream& stream, bool is_terminal, std::string_view line,
                  ConsoleColor color) {
  if (is_terminal && color != ConsoleColor::Default) {
    stream << ColorCode(color) << line << kReset << '\n';
  } else {
    stream << line << '\n';
  }
  stream.flush();
}

}  // namespace

StreamConsole::StreamConsole(std::ostream& out, bool out_is_terminal, std::ostream& err,
                             bool err_is_terminal)
    : out_(out), out_is_terminal_(out_is_terminal), err_(err), err_is_terminal_(err_is_terminal) {}

void StreamConsole::WriteLine(std::string_view line, ConsoleColor color) {
  ClearProgress();
  WriteColored(out_, out_is_terminal_, line, color);
}

void StreamConsole::WriteErrorLine(std::string_view line) {
  ClearProgress();
  // Keep the order of lines when both streams go to the same place.
  out_.flush();
  WriteColored(err_, err_is_terminal_, line, ConsoleColor::Red);
}

void StreamConsole::WriteWarningLine(std::string_view line) {
  ClearProgress();
  out_.flush();
  WriteColored(err_, err_is_terminal_, line, ConsoleColor::Yellow);
}

void StreamConsole::ShowProgress(std::string_view line) {
  if (!err_is_terminal_) return;
  err_ << '\r' << line << kEraseToEnd;
  err_.flush();
  progress_shown_ = true;
}

void StreamConsole::ClearProgress() {
  if (!progress_shown_) return;
  err_ << '\r' << kEraseToEnd;
  err_.flush();
  progress_shown_ = false;
}

}  // namespace tabloom
