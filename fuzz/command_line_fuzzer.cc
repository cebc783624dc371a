// Fuzz target for the command line: any argument list gives an action, never
// a crash, and every argument reaches the console as one inert line.
//
// The input is the arguments separated by NUL bytes. A first argument "@"
// stands for an existing sample file, so that the option walk is reached.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/console.h"
#include "table/unicode_text.h"

namespace {

// A folder holding an existing sample file, removed at exit. Its path is a
// string that is never freed, so the exit handler can still read it.
const std::string* sample_directory = nullptr;

void RemoveSampleDirectory() {
  std::error_code error;
  std::filesystem::remove_all(*sample_directory, error);
}

const std::string& SamplePath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/tabloom-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    sample_directory = new std::string(pattern);
    std::atexit(RemoveSampleDirectory);
    const std::string file = *sample_directory + "/sample.xlsx";
    std::ofstream(file) << "sample";
    return file;
  }();
  return path;
}

// No byte of `shown` may be a control character or start a C1 control.
void CheckInert(std::string_view shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    if (byte < 0x20 || byte == 0x7F) std::abort();
    if (byte == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(shown[i + 1]) <= 0x9F) {
      std::abort();
    }
  }
  // What is left is well-formed UTF-8: a terminal cannot read a control out of it.
  std::size_t pos = 0;
  while (pos < shown.size()) {
    const std::size_t start = pos;
    if (tabloom::DecodeUtf8At(shown, pos) == tabloom::kReplacementCharacter &&
        shown.substr(start, pos - start) != "\xEF\xBF\xBD") {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  if (!input.empty()) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = input.find('\0', start);
      args.emplace_back(input.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  if (!args.empty() && args[0] == "@") args[0] = SamplePath();

  const tabloom::CommandLine command_line = tabloom::ParseCommandLine(args);
  switch (command_line.action) {
    case tabloom::CommandLineAction::ShowUsage:
      if (!args.empty() && args[0] != "-h" && args[0] != "--help") std::abort();
      break;
    case tabloom::CommandLineAction::ShowVersion:
      if (args.empty() || args[0] != "--version") std::abort();
      break;
    case tabloom::CommandLineAction::Fail:
      if (command_line.error.empty()) std::abort();
      CheckInert(tabloom::EscapeControlCharacters(command_line.error));
      break;
    case tabloom::CommandLineAction::Run: {
      const tabloom::RunSettings& settings = command_line.settings;
      if (settings.row_count < 1 || settings.row_count > tabloom::kMaxRowCount) std::abort();
      if (!tabloom::EndsWithIgnoreAsciiCase(settings.output_path, ".xlsx")) std::abort();
      break;
    }
  }
  for (const std::string& warning : command_line.warnings) {
    CheckInert(tabloom::EscapeControlCharacters(warning));
  }
  for (const std::string& arg : args) CheckInert(tabloom::EscapeControlCharacters(arg));
  return 0;
}
