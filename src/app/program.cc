#include "app/program.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

#include "app/command_line.h"
#include "app/name_style_parser.h"
#include "profiling/profile_inference.h"
#include "synthesis/synthetic_row_generator.h"
#include "table/errors.h"
#include "xlsx/excel_workbook_reader.h"
#include "xlsx/excel_workbook_writer.h"

namespace tabloom::Program {
namespace {

namespace fs = std::filesystem;

// Creates the directory the writer will create the output file in, with any
// missing parents. The path is not normalised: the writer opens the path as
// chosen, and "a/../b/out.xlsx" reaches b only through an existing a.
void CreateOutputDirectory(const std::string& output_path) {
  std::error_code error;
  fs::path directory = fs::absolute(fs::path(output_path), error).parent_path();
  if (error || directory.empty()) directory = fs::current_path(error);
  if (!error) fs::create_directories(directory, error);
  if (error) {
    throw InvalidOperationError("Could not create the output directory '" + directory.string() +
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
  console.WriteLine("  Name style: " +
                    std::string(NameStyleParser::StyleName(settings.name_style)));

  const SyntheticRowGenerator generator(profiles, settings.seed, settings.name_style,
                                        settings.row_count);

  std::vector<ExcelWorkbookWriter::OutputColumn> columns;
  columns.reserve(profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    columns.push_back({table.headers[i], profiles[i].DisplayFormat()});
  }
  CreateOutputDirectory(settings.output_path);
  ExcelWorkbookWriter::WriteOptions options;
  options.threads = settings.threads.value_or(AvailableCores());
  ExcelWorkbookWriter::Write(settings.output_path, table.sheet_name, columns, generator, options);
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
      "  --threads <n>          Threads that make and write rows (default: available cores)\n"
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
  const CommandLine command_line = ParseCommandLine(args);
  for (const std::string& warning : command_line.warnings) {
    console.WriteWarningLine("Warning: " + warning);
  }
  switch (command_line.action) {
    case CommandLineAction::ShowUsage: PrintUsage(console); return 0;
    case CommandLineAction::Fail: console.WriteErrorLine("Error: " + command_line.error); return 1;
    case CommandLineAction::Run: break;
  }

  try {
    RunPipeline(command_line.settings, console);
    return 0;
  } catch (const std::bad_alloc&) {
    console.WriteErrorLine("Error: Out of memory.");
  } catch (const std::exception& error) {
    console.WriteErrorLine(std::string("Error: ") + error.what());
  }
  return 1;
}

}  // namespace tabloom::Program
