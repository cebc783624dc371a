#include "app/program.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

#include "app/name_style_parser.h"
#include "profiling/profile_inference.h"
#include "synthesis/synthetic_row_generator.h"
#include "table/errors.h"
#include "table/number_text.h"
#include "table/unicode_text.h"
#include "xlsx/excel_workbook_reader.h"
#include "xlsx/excel_workbook_writer.h"

namespace tabloom::Program {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kDefaultRowCount = 25;
constexpr std::string_view kDefaultOutputFileName = "synthesized_data.xlsx";

struct RunSettings {
  std::string input_path;
  std::string output_path;
  std::int32_t row_count = kDefaultRowCount;
  std::optional<std::string> sheet_name;
  std::optional<std::int32_t> seed;
  NameStyle name_style = NameStyle::Mock;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasXlsxExtension(std::string_view path) { return EndsWithIgnoreAsciiCase(path, ".xlsx"); }

bool IsExistingFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::path(path), error);
}

// The directory part of `path` made absolute, or the current directory.
std::string AbsoluteDirectoryOf(const std::string& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  if (error) absolute = fs::path(path);
  std::string directory = absolute.parent_path().string();
  if (directory.empty()) directory = fs::current_path(error).string();
  return directory;
}

std::string DefaultOutputPath(const std::string& input_path) {
  std::string directory = AbsoluteDirectoryOf(input_path);
  if (directory.empty() || !IsSeparator(directory.back())) directory += '/';
  return directory + std::string(kDefaultOutputFileName);
}

std::string_view FileNameOf(std::string_view path) {
  const std::size_t last = path.find_last_of("/\\");
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

// A positive 32-bit count, or nothing.
std::optional<std::int32_t> ParseRowCount(std::string_view text) {
  std::int32_t value = 0;
  if (TryParseInt32(text, value) && value > 0) return value;
  return std::nullopt;
}

// Walks the options after the input path. Returns false, having reported the
// error, when the run must stop with exit code 1.
bool ParseOptions(const std::vector<std::string>& args, RunSettings& settings, Console& console) {
  std::size_t i = 1;
  while (i < args.size()) {
    const std::string& option = args[i];
    const bool has_value = i + 1 < args.size();
    ++i;
    if (option == "-r" || option == "--rows") {
      // An invalid count is not consumed: it is examined as the next option.
      if (has_value) {
        if (const auto count = ParseRowCount(args[i])) {
          settings.row_count = *count;
          ++i;
        }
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
        console.WriteErrorLine("Error: --name-style must be 'mock' or 'realistic'.");
        return false;
      }
      settings.name_style = style;
      ++i;
    } else if (option == "--realistic-names") {
      settings.name_style = NameStyle::Realistic;
    }
  }
  return true;
}

void CreateOutputDirectory(const std::string& output_path) {
  const std::string directory = AbsoluteDirectoryOf(output_path);
  std::error_code error;
  fs::create_directories(fs::path(directory), error);
  if (error) {
    throw InvalidOperationError("Could not create the output directory '" + directory +
                                "': " + error.message() + ".");
  }
}

void RunPipeline(const RunSettings& settings, Console& console) {
  console.WriteLine("Reading sample data from '" + std::string(FileNameOf(settings.input_path)) +
                    "'...");
  const ExcelTableData table = ExcelWorkbookReader::Read(settings.input_path, settings.sheet_name);
  console.WriteLine("  Sheet: " + table.sheet_name +
                    ", columns: " + std::to_string(table.headers.size()) +
                    ", sample rows: " + std::to_string(table.rows.size()));
  if (table.rows.size() < 3) {
    console.WriteLine(
        "  Note: Few sample rows detected \u2014 expanding ranges so output still varies (add "
        "more samples for tighter realism).");
  }

  std::vector<ColumnProfile> profiles = BuildProfiles(table);
  console.WriteLine("  Name style: " + std::string(NameStyleParser::StyleName(settings.name_style)));

  SyntheticRowGenerator generator(profiles, settings.seed, settings.name_style);
  const std::unique_ptr<RowSource> rows = generator.GenerateRows(settings.row_count);

  CreateOutputDirectory(settings.output_path);
  ExcelWorkbookWriter::Write(settings.output_path, table.sheet_name, table.headers, profiles,
                             *rows);
  console.WriteLine("Wrote " + std::to_string(settings.row_count) + " synthesized rows to '" +
                        settings.output_path + "'.",
                    ConsoleColor::Green);
}

}  // namespace

void PrintUsage(Console& console) {
  console.WriteLine(
      "Usage:\n"
      "  Tabloom <input.xlsx> [options]\n"
      "\n"
      "Reads sample rows from an Excel workbook, learns column\n"
      "patterns locally, and writes a new .xlsx file. No network access required.\n"
      "\n"
      "Options:\n"
      "  -r, --rows <n>         Rows to generate (default: 25)\n"
      "  -o, --output <path>    Output .xlsx path (default: synthesized_data.xlsx)\n"
      "  --sheet <name>         Worksheet to read (default: first sheet)\n"
      "  --seed <n>             Random seed for reproducible output\n"
      "  --name-style <mode>    Name generation: mock (default) or realistic\n"
      "  --realistic-names      Shortcut for --name-style realistic\n"
      "  -h, --help             Show this help\n"
      "\n"
      "Column hints (by header name):\n"
      "  Id / CustomerId     Integer IDs (sequential when unique)\n"
      "  Amount / Price      Currency formatting ($#,##0.00)\n"
      "  Name / FullName     mock => test 1, test 2, ... | realistic => person-like names\n"
      "  FirstName           mock => test3 | realistic => given name\n"
      "  LastName            mock => user3 | realistic => surname\n"
      "  State / Province    US state codes (NY, CA, ...) \u2014 not status values\n"
      "  Status              Active / Inactive / Pending / ...\n"
      "  Date / CreatedAt    Varied calendar dates (yyyy-mm-dd)\n"
      "  Phone / Mobile      Synthetic phone numbers (keeps sample format)\n"
      "  Address / Street    Synthetic street addresses");
}

int Main(const std::vector<std::string>& args, Console& console) {
  console.WriteLine("=== Offline Tabloom ===", ConsoleColor::Cyan);
  if (args.empty() || args[0] == "-h" || args[0] == "--help") {
    PrintUsage(console);
    return 0;
  }

  RunSettings settings;
  settings.input_path = args[0];
  if (!IsExistingFile(settings.input_path)) {
    console.WriteErrorLine("Error: Input file not found: '" + settings.input_path + "'");
    return 1;
  }
  if (!HasXlsxExtension(settings.input_path)) {
    console.WriteErrorLine("Error: Input must be an .xlsx workbook.");
    return 1;
  }
  settings.output_path = DefaultOutputPath(settings.input_path);
  if (!ParseOptions(args, settings, console)) return 1;
  if (settings.row_count > kMaxRowCount) {
    console.WriteErrorLine(
        "Error: --rows must be at most 1048575 (a worksheet holds 1048576 rows including the "
        "header).");
    return 1;
  }

  try {
    RunPipeline(settings, console);
    return 0;
  } catch (const std::bad_alloc&) {
    console.WriteErrorLine("Error: Out of memory.");
  } catch (const std::exception& error) {
    console.WriteErrorLine(std::string("Error: ") + error.what());
  }
  return 1;
}

}  // namespace tabloom::Program
