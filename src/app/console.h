// The console the run driver writes to: normal lines to standard output,
// error lines to standard error, colours only where a stream is a terminal.
// Lines carry text from the workbook and the command line (sheet names,
// headers, paths), so the console shows control characters escaped: no
// line can move the cursor, recolour the terminal or fake another line.
#ifndef TABLOOM_APP_CONSOLE_H_
#define TABLOOM_APP_CONSOLE_H_

#include <ostream>
#include <string>
#include <string_view>

namespace tabloom {

enum class ConsoleColor {
  Default,
  Cyan,    ///< The banner.
  Green,   ///< The success line.
  Red,     ///< Error lines.
  Yellow,  ///< Warning lines.
};

/// `text` with each control character shown as an escape, so that it prints
/// as one inert line: C0 controls (line breaks and tabs included) and DEL as
/// `\x1b`, C1 controls as `\u009b`, and bytes that are not UTF-8 as `\x9b`
/// (two lower-case hex digits, four for C1). Everything else, a backslash
/// included, is kept as it is.
std::string EscapeControlCharacters(std::string_view text);

class Console {
 public:
  virtual ~Console() = default;
  /// Writes `line` and a line end to standard output in `color`. A console
  /// shows `line` through `EscapeControlCharacters`.
  virtual void WriteLine(std::string_view line, ConsoleColor color = ConsoleColor::Default) = 0;
  /// Writes `line` and a line end to standard error in red.
  virtual void WriteErrorLine(std::string_view line) = 0;
  /// Writes `line` and a line end to standard error in yellow.
  virtual void WriteWarningLine(std::string_view line) = 0;
  /// Shows `line` as the one progress line on standard error, in place of
  /// the one before. Only a terminal shows it, so that no piped or captured
  /// output ever holds progress.
  virtual void ShowProgress(std::string_view line) { (void)line; }
  /// Erases the progress line, if one is shown.
  virtual void ClearProgress() {}
  /// True when `ShowProgress` shows anything.
  virtual bool ShowsProgress() const { return false; }
  /// True when a line written with `WriteLine` could not be written.
  virtual bool OutputFailed() const { return false; }
};

/// A console over two streams. Each coloured line is written as: set the
/// colour, the text, reset; colours are used only on streams marked as
/// terminals.
class StreamConsole : public Console {
 public:
  StreamConsole(std::ostream& out, bool out_is_terminal, std::ostream& err, bool err_is_terminal);

  void WriteLine(std::string_view line, ConsoleColor color = ConsoleColor::Default) override;
  void WriteErrorLine(std::string_view line) override;
  void WriteWarningLine(std::string_view line) override;
  /// On a terminal: a carriage return, the line and an erase to its end.
  void ShowProgress(std::string_view line) override;
  void ClearProgress() override;
  bool ShowsProgress() const override { return err_is_terminal_; }
  bool OutputFailed() const override { return out_.fail(); }

 private:
  std::ostream& out_;
  bool out_is_terminal_;
  std::ostream& err_;
  bool err_is_terminal_;
  bool progress_shown_ = false;
};

}  // namespace tabloom

#endif  // TABLOOM_APP_CONSOLE_H_
