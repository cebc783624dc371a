// The command line: which action to take and the run settings, with the
// option walk's rules (invalid counts are not consumed, the last of
// --name-style and --realistic-names wins) and a warning for everything the
// walk ignores.
#ifndef TABLOOM_APP_COMMAND_LINE_H_
#define TABLOOM_APP_COMMAND_LINE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "synthesis/name_style.h"
#include "table/date_time.h"

namespace tabloom {

/// The most data rows a worksheet can hold below its header row.
inline constexpr std::int32_t kMaxRowCount = 1'048'575;

struct RunSettings {
  std::string input_path;   ///< Exactly as typed; empty when `profile_path` is set.
  std::string output_path;  ///< As chosen: a relative --output stays relative.
  std::int32_t row_count = 25;
  std::optional<std::string> sheet_name;
  std::optional<std::int32_t> seed;
  NameStyle name_style = NameStyle::Mock;
  /// Threads that make and write the rows; absent: the cores the process
  /// may run on.
  std::optional<std::int32_t> threads;
  /// Print what was learned and why instead of writing a workbook.
  bool explain = false;
  /// Where to save the learned profiles as JSON.
  std::optional<std::string> save_profile_path;
  /// Generate from these saved profiles instead of learning from a workbook.
  std::optional<std::string> profile_path;
  /// The date that ranges measured from today use instead of the clock's.
  std::optional<DateTime> today;
  bool keep_formats = false;  ///< Keep the sample's number formats and widths.
  /// Learn codes, blanks, digits and distributions from the cells, not only
  /// the default heuristics.
  bool keep_patterns = false;
  /// Where to write the HTML report of the run.
  std::optional<std::string> report_path;
};

enum class CommandLineAction {
  ShowUsage,    ///< No arguments, or "-h" / "--help" first.
  ShowVersion,  ///< "--version" first.
  Run,
  Fail,  ///< `error` says why; the run ends with exit code 1.
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::ShowUsage;
  RunSettings settings;
  std::string error;  ///< The message, without the "Error: " prefix.
  /// One line per ignored argument or value, without the "Warning: " prefix,
  /// in the order of the arguments. They never name the count or value a run
  /// uses, since a later repeat of the option may still change it.
  std::vector<std::string> warnings;
};

/// True for the platform's directory separators: '/' and '\\' on Windows,
/// only '/' elsewhere, where a backslash is an ordinary file-name character.
bool IsDirectorySeparator(char c);

/// The part of `path` after its last directory separator.
std::string_view FileNameOf(std::string_view path);

/// The directory part of `path` made absolute against the current
/// directory and lexically normalised; the current directory when `path` has
/// none.
std::string AbsoluteDirectoryOf(const std::string& path);

/// The number of cores this process may run on (at least 1).
std::int32_t AvailableCores();

/// Reads `args` (without the program name). Checks, in this order, that the
/// input file exists, that it ends in ".xlsx" (any case), the options, that
/// the row count fits in a worksheet (a whole number too large for the
/// counter counts as too large), and that the output is not the input file
/// itself (compared as files, when the output exists). Unknown arguments and
/// unusable values are ignored with a warning. The default output path is
/// "synthesized_data.xlsx" in the input's absolute directory.
/// A `--report` path that names the input workbook, the profile file, the
/// output workbook or the `--save-profile` file is refused; with
/// `--explain`, which writes no workbook, it is ignored with a warning.
/// With `--profile` there is no input workbook: the arguments then start
/// with an option, every argument is an option, and the default output lies
/// beside the profile file. A `--profile` after an input workbook is refused.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace tabloom

#endif  // TABLOOM_APP_COMMAND_LINE_H_
