#include "app/command_line.h"

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string_view>
#include <thread>

#include "app/name_style_parser.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultOutputFileName = "synthesized_data.xlsx";
constexpr std::string_view kTooManyRows =
    "--rows must be at most 1048575 (a worksheet holds 1048576 rows including the header).";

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

CommandLine Failure(std::string message, std::vector<std::string> warnings = {}) {
  CommandLine result;
  result.action = CommandLineAction::Fail;
  result.error = std::move(message);
  result.warnings = std::move(warnings);
  return result;
}

// A whole number above zero written as `TryParseInt32` reads numbers: for a
// text that parser refused, a count too large for the counter.
bool IsPositiveWholeNumberText(std::string_view text) {
  text = TrimWhiteSpace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  bool nonzero = false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    nonzero = nonzero || c != '0';
  }
  return nonzero;
}

// An option whose value was missing or unusable. An unusable value is not
// consumed but looked at as the next argument, so the warning waits until
// the walk sees what that argument is.
struct RefusedValue {
  std::string option;
  std::string_view expected;  // Such as "a positive whole number".
  std::size_t index;          // Where the value would have been.
};

std::string NoValueWarning(const std::string& option) {
  return "'" + option + "' has no value; the option was ignored.";
}

bool IsOptionName(std::string_view arg) {
  static constexpr std::string_view kNames[] = {
      "-r",        "--rows",       "-o",        "--output",          "--sheet",
      "--seed",    "--name-style", "--explain", "--realistic-names", "--save-profile",
      "--profile", "--today",      "--threads", "--keep-formats",    "--keep-patterns",
      "--report"};
  return std::find(std::begin(kNames), std::end(kNames), arg) != std::end(kNames);
}

// Walks the options from `args[first]` on, noting a warning for each ignored
// argument or value; returns an error message when the run must stop. The
// profile and date options refuse a missing or bad value outright: a run
// that ignored them would quietly learn or date something else.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, std::size_t first,
                                        RunSettings& settings, std::vector<std::string>& warnings) {
  std::optional<RefusedValue> refused;
  std::size_t i = first;
  while (i < args.size()) {
    const std::size_t index = i;
    // The argument after an option whose value was refused: when it is no
    // option itself, it is that value.
    std::optional<RefusedValue> refused_here;
    if (refused && refused->index == index) refused_here.swap(refused);
    const std::string& option = args[i];
    const bool has_value = i + 1 < args.size();
    ++i;
    bool known = true;
    if (option == "-r" || option == "--rows") {
      std::int32_t count = 0;
      if (has_value && TryParseInt32(args[i], count) && count > 0) {
        settings.row_count = count;
        ++i;
      } else if (has_value && IsPositiveWholeNumberText(args[i])) {
        // Too large for the counter: refused below as any count beyond a
        // worksheet's rows is.
        settings.row_count = std::numeric_limits<std::int32_t>::max();
        ++i;
      } else {
        refused = RefusedValue{option, "a positive whole number", i};
      }
    } else if (option == "-o" || option == "--output") {
      // An empty value would name a hidden file ".xlsx": it counts as none.
      if (has_value && args[i].empty()) {
        warnings.push_back(NoValueWarning(option));
        ++i;
      } else if (has_value) {
        settings.output_path = args[i];
        if (!HasXlsxExtension(settings.output_path)) settings.output_path += ".xlsx";
        ++i;
      } else {
        refused = RefusedValue{option, "a value", i};
      }
    } else if (option == "--sheet") {
      if (has_value) {
        settings.sheet_name = args[i];
        ++i;
      } else {
        refused = RefusedValue{option, "a value", i};
      }
    } else if (option == "--seed") {
      std::int32_t seed = 0;
      if (has_value && TryParseInt32(args[i], seed)) {
        settings.seed = seed;
        ++i;
      } else {
        refused = RefusedValue{option, "a whole number", i};
      }
    } else if (option == "--threads") {
      std::int32_t threads = 0;
      if (has_value && TryParseInt32(args[i], threads) && threads > 0) {
        settings.threads = threads;
        ++i;
      } else {
        refused = RefusedValue{option, "a positive whole number", i};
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
    } else if (option == "--explain") {
      settings.explain = true;
    } else if (option == "--save-profile" || option == "--profile") {
      if (!has_value || args[i].empty()) return option + " needs a file path.";
      (option == "--profile" ? settings.profile_path : settings.save_profile_path) = args[i];
      ++i;
    } else if (option == "--report") {
      if (!has_value || args[i].empty()) return option + " needs a file path.";
      settings.report_path = args[i];
      ++i;
    } else if (option == "--today") {
      DateTime today;
      if (!has_value || !DateTime::TryParseIsoDate(args[i], today)) {
        return "--today must be a date written yyyy-mm-dd.";
      }
      // Dates measured from today must be days a spreadsheet shows as dates.
      if (today < DateTime::FirstSerialDay() || today > DateTime::LastSerialDay()) {
        return "--today must lie from 1900-01-01 to 9999-12-31.";
      }
      settings.today = today;
      ++i;
    } else if (option == "--keep-formats") {
      settings.keep_formats = true;
    } else if (option == "--keep-patterns") {
      settings.keep_patterns = true;
    } else {
      known = false;
    }
    if (refused_here && known) {
      warnings.push_back(NoValueWarning(refused_here->option));
    } else if (refused_here) {
      warnings.push_back("'" + refused_here->option + "' needs " +
                         std::string(refused_here->expected) + ", not '" + option +
                         "'; the value was ignored.");
    } else if (!known) {
      warnings.push_back(option.starts_with('-')
                             ? "Unknown option '" + option + "' was ignored."
                             : "Unexpected argument '" + option + "' was ignored.");
    }
  }
  if (refused) warnings.push_back(NoValueWarning(refused->option));
  return std::nullopt;
}

// The report would replace a file the run reads or writes; nothing when its
// path is free. An --explain run writes no workbook and so no report.
std::optional<std::string> CheckReportPath(RunSettings& settings,
                                           std::vector<std::string>& warnings) {
  if (!settings.report_path) return std::nullopt;
  if (settings.explain) {
    warnings.push_back(
        "'--report' does not apply to --explain, which writes no workbook; it was "
        "ignored.");
    settings.report_path.reset();
    return std::nullopt;
  }
  const std::string& report = *settings.report_path;
  const auto clash = [&](std::string_view what) {
    return "The report path is the " + std::string(what) + "; choose another report path.";
  };
  if (!settings.input_path.empty() && NamesSameFile(report, settings.input_path)) {
    return clash("input workbook");
  }
  if (settings.profile_path && NamesSameFile(report, *settings.profile_path)) {
    return clash("profile file");
  }
  if (NamesSameFile(report, settings.output_path)) return clash("output workbook");
  if (settings.save_profile_path && NamesSameFile(report, *settings.save_profile_path)) {
    return clash("--save-profile file");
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

bool NamesSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (fs::equivalent(a, b, error)) return true;
  // Without the file system's answer ("nowhere/../in.xlsx" when there is no
  // folder "nowhere", which the output path's folders will be made for), the
  // paths themselves decide.
  return fs::absolute(a, error).lexically_normal() == fs::absolute(b, error).lexically_normal();
}

std::string AbsoluteDirectoryOf(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(path), error).lexically_normal();
  std::string directory = error ? std::string() : absolute.parent_path().string();
  if (directory.empty()) directory = fs::current_path(error).string();
  return directory;
}

std::int32_t AvailableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    const int count = CPU_COUNT(&cores);
    if (count > 0) return count;
  }
  return static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  if (args.empty() || args[0] == "-h" || args[0] == "--help") return result;
  if (args[0] == "--version") {
    result.action = CommandLineAction::ShowVersion;
    return result;
  }

  RunSettings& settings = result.settings;
  // Without an input workbook the arguments start with an option. Only a
  // `--profile` among them makes that a run; otherwise the first argument is
  // the input path, as it always was.
  if (IsOptionName(args[0]) && std::find(args.begin(), args.end(), "--profile") != args.end()) {
    if (auto error = ParseOptions(args, 0, settings, result.warnings)) {
      return Failure(std::move(*error), std::move(result.warnings));
    }
    if (settings.profile_path) {
      // `--output` always gives a non-empty path (at least ".xlsx").
      if (settings.output_path.empty()) {
        settings.output_path = DefaultOutputPath(*settings.profile_path);
      }
      if (settings.row_count > kMaxRowCount) {
        return Failure(std::string(kTooManyRows), std::move(result.warnings));
      }
      // The profile names its own sheet; no worksheet is read.
      if (settings.sheet_name) {
        result.warnings.push_back("'--sheet' does not apply to a saved profile; it was ignored.");
      }
      if (auto error = CheckReportPath(settings, result.warnings)) {
        return Failure(std::move(*error), std::move(result.warnings));
      }
      result.action = CommandLineAction::Run;
      return result;
    }
    settings = RunSettings();
    result.warnings.clear();
  }
  settings.input_path = args[0];
  if (!IsExistingFile(settings.input_path)) {
    return Failure("Input file not found: '" + settings.input_path + "'");
  }
  if (!HasXlsxExtension(settings.input_path)) {
    return Failure("Input must be an .xlsx workbook.");
  }
  settings.output_path = DefaultOutputPath(settings.input_path);
  if (auto error = ParseOptions(args, 1, settings, result.warnings)) {
    return Failure(std::move(*error), std::move(result.warnings));
  }
  if (settings.profile_path) {
    return Failure("--profile takes the place of the input workbook: give one or the other.",
                   std::move(result.warnings));
  }
  // A larger count would make a file that spreadsheet programs cannot open
  // in full; refuse it before anything is read or written.
  if (settings.row_count > kMaxRowCount) {
    return Failure(std::string(kTooManyRows), std::move(result.warnings));
  }
  // The sample would be lost: the output replaces the file it names.
  if (NamesSameFile(settings.input_path, settings.output_path)) {
    return Failure("The output path is the input workbook; choose another output path.",
                   std::move(result.warnings));
  }
  if (auto error = CheckReportPath(settings, result.warnings)) {
    return Failure(std::move(*error), std::move(result.warnings));
  }
  result.action = CommandLineAction::Run;
  return result;
}

}  // namespace tabloom
