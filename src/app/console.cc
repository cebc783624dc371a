/*
 * Writes program output to two streams, showing each line through control-character escaping so it
 * prints as one inert line, and colours it only when the target stream is a terminal. Every line
 * write first erases any progress line, so text never lands on top of it. Error and warning writes
 * also flush standard output first. Progress is drawn only on a terminal error stream, and
 * progress_shown_ records whether a line is up so ClearProgress erases it only once.
 */
#include "app/console.h"

#include "table/unicode_text.h"

namespace tabloom {
namespace {

void AppendHex(std::string& out, unsigned value, int digits) {
  constexpr std::string_view kHex = "0123456789abcdef";
  // Emits digits from the most significant nibble down, so value 0x1b with 2 digits gives shifts 4
  // then 0, producing "1b".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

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
  // Reached only for a value outside the listed enumerators.
  return "";
}

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kEraseToEnd = "\x1b[K";

void WriteColored(std::ostream& stream, bool is_terminal, std::string_view line,
                  ConsoleColor color) {
  const std::string shown = EscapeControlCharacters(line);
  if (is_terminal && color != ConsoleColor::Default) {
    stream << ColorCode(color) << shown << kReset << '\n';
  } else {
    stream << shown << '\n';
  }
  stream.flush();
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += text[pos++];
    } else if (byte < 0x80) {
      shown += "\\x";
      AppendHex(shown, byte, 2);
      ++pos;
    } else {
      const std::size_t start = pos;
      // Advances pos past the bytes it decoded.
      const char32_t code_point = DecodeUtf8At(text, pos);
      // A real U+FFFD takes three bytes, so a one-byte replacement marks an invalid byte, shown
      // alone, e.g. "\x9b".
      if (code_point == kReplacementCharacter && pos - start == 1) {
        shown += "\\x";
        AppendHex(shown, byte, 2);
      } else if (code_point <= 0x9F) {
        shown += "\\u";
        AppendHex(shown, static_cast<unsigned>(code_point), 4);
      } else {
        shown.append(text, start, pos - start);
      }
    }
  }
  return shown;
}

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
  // The erase removes any tail left by a longer previous progress line.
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
