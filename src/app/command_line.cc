#include "app/command_line.h"

#include <filesystem>
#include <string_view>

#include "app/name_style_parser.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultOutputFileName = "synthesized_data.xlsx";

bool HasXlsxExtension(std::string_view path) { return EndsWithIgnoreAsciiCase(path, ".xlsx"); }

bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::path(path), error);
}

std::string DefaultOutputPath(const std::string& input_path) {
  std::string directory = AbsoluteDirectoryOf(input_path);
  if (directory.empty() || !IsDirectorySeparator(directory.back())) {
    directory += static_cast<char>(fs::path::preferred_separator);
  }
  return directory + std::string(kDefaultOutputFileName);
}

CommandLine Failure(std::string message) {
  CommandLine result;
  result.action = CommandLineAction::Fail;
  result.error = std::move(message);
  return result;
}

// Walks the options after the input path; returns an error message when the
// run must stop.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args,
                                        RunSettings& settings) {
  std::size_t i = 1;
  while (i < args.size()) {
    const std::string& option = args[i];
    const bool has_value = i + 1 < args.size();
    ++i;
    if (option == "-r" || option == "--rows") {
      // An invalid count is not consumed: it is examined as the next option.
      std::int32_t count = 0;
      if (has_value && TryParseInt32(args[i], count) && count > 0) {
        settings.row_count = count;
        ++i;
      }
    } else if (option == "-o" || option == "--output") {
      if (has_value) {
        settings.output_path = args[i];
        if (!HasXlsxExtension(settings.output_path)) settings.output_path += ".xlsx";
        ++i;
      }
    } else if (option == "--sheet") {
      if (has_value) {
        settings.sheet_name = args[i];
        ++i;
      }
    } else if (option == "--seed") {
      std::int32_t seed = 0;
      if (has_value && TryParseInt32(args[i], seed)) {
        settings.seed = seed;
        ++i;
      }
    } else if (option == "--name-style") {
      NameStyle style = NameStyle::Mock;
      if (!has_value || !NameStyleParser::TryParse(args[i], style)) {
        return "--name-style must be 'mock' or 'realistic'.";
      }
      settings.name_style = style;
      ++i;
    } else if (option == "--realistic-names") {
      settings.name_style = NameStyle::Realistic;
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsDirectorySeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

std::string_view FileNameOf(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !IsDirectorySeparator(path[start - 1])) --start;
  return path.substr(start);
}

std::string AbsoluteDirectoryOf(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error).lexically_normal();
  std::string directory = error ? std::string() : absolute.parent_path().string();
  if (directory.empty()) directory = fs::current_path(error).string();
  return directory;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  if (args.empty() || args[0] == "-h" || args[0] == "--help") return result;

  RunSettings& settings = result.settings;
  settings.input_path = args[0];
  if (!IsExistingFile(settings.input_path)) {
    return Failure("Input file not found: '" + settings.input_path + "'");
  }
  if (!HasXlsxExtension(settings.input_path)) {
    return Failure("Input must be an .xlsx workbook.");
  }
  settings.output_path = DefaultOutputPath(settings.input_path);
  if (auto error = ParseOptions(args, settings)) return Failure(std::move(*error));
  // A larger count would make a file that spreadsheet programs cannot open
  // in full; refuse it before anything is read or written.
  if (settings.row_count > kMaxRowCount) {
    return Failure(
        "--rows must be at most 1048575 (a worksheet holds 1048576 rows including the header).");
  }
  result.action = CommandLineAction::Run;
  return result;
}

}  // namespace tabloom
