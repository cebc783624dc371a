/*
 * Runs one invocation of the tool. Main parses the arguments and handles help, version and option
 * errors; it then runs the pipeline and turns any exception into one error line with exit code 1.
 * The pipeline gets its column profiles in one of two ways: by reading and profiling a sample
 * sheet on a shared worker pool, or by loading a saved profile. It can save the profiles
 * atomically, widens code templates for the requested row count, and builds the output columns. It
 * then either prints the explanation table or streams generated rows to the workbook writer,
 * passing them through a statistics gatherer when an HTML report is requested. One Learned value
 * carries the headers, profiles, column looks, relations and optional sample through these steps.
 */
#include "app/program.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "app/command_line.h"
#include "app/name_style_parser.h"
#include "app/output_look.h"
#include "app/profile_explanation.h"
#include "app/run_report.h"
#include "app/write_progress.h"
#include "profiling/profile_file.h"
#include "profiling/table_profiling.h"
#include "profiling/table_relations.h"
#include "profiling/text_pattern_learning.h"
#include "synthesis/synthetic_row_generator.h"
#include "table/clock.h"
#include "table/errors.h"
#include "table/unicode_text.h"
#include "table/worker_pool.h"
#include "xlsx/reader/excel_workbook_reader.h"
#include "xlsx/writer/atomic_output_file.h"
#include "xlsx/writer/excel_workbook_writer.h"

namespace tabloom::Program {
namespace {

namespace fs = std::filesystem;

// Creates the directory the writer will create the output file in, with any
// missing parents. The path is not normalised: the writer opens the path as
// chosen, and "a/../b/out.xlsx" reaches b only through an existing a.
void CreateOutputDirectory(const std::string& output_path) {
  std::error_code error;
  fs::path directory = fs::absolute(fs::path(output_path), error).parent_path();
  // A failed absolute() leaves an empty path, and so does a path with no parent. In that case the
  // working directory is used instead. current_path clears `error` when it succeeds, so only the
  // fallback's own failure counts.
  if (error || directory.empty()) directory = fs::current_path(error);
  // create_directories reports no error when the directory already exists, so writing into an
  // existing folder passes straight through.
  if (!error) fs::create_directories(directory, error);
  if (error) {
    // A failure in absolute, current_path or create_directories each ends up here as one
    // exception. Main shows it as a single error line.
    throw InvalidOperationError("Could not create the output directory '" + directory.string() +
                                "': " + error.message() + ".");
  }
}

// The note for columns whose texts were cut to fit a cell. Headers are
// shown short, and only the first few of many columns are named.
std::string CutTextsNote(const std::vector<std::string>& columns) {
  // At most five headers are named, each cut to 40 UTF-16 units. For example, seven cut columns
  // give five names followed by " and 2 more".
  constexpr std::size_t kNamedColumns = 5;
  constexpr std::size_t kShownHeaderUnits = 40;
  std::string note = "  Note: Texts longer than a cell holds (32767 characters) were cut in column";
  if (columns.size() > 1) note += 's';
  for (std::size_t i = 0; i < columns.size() && i < kNamedColumns; ++i) {
    note += i == 0 ? " '" : ", '";
    // The cut view is compared by size with the whole header. A shorter view means the header was
    // cut, and "..." is added to show it.
    const std::string_view shown = TruncateUtf16(columns[i], kShownHeaderUnits);
    note += shown;
    if (shown.size() != columns[i].size()) note += "...";
    note += '\'';
  }
  if (columns.size() > kNamedColumns) {
    note += " and " + std::to_string(columns.size() - kNamedColumns) + " more";
  }
  return note + ".";
}

// [[noreturn]] lets the --explain path end on this call. The message is the same one
// ConsoleOutputStatus writes for help and version.
[[noreturn]] void FailConsoleOutput() {
  throw InvalidOperationError("Could not write to standard output.");
}

// What generation works from: learned from the sample workbook, or loaded
// from a saved profile.
struct Learned {
  // The output workbook's sheet takes this name.
  std::string sheet_name;
  // Headers are in column order and line up index by index with `profiles` and `column_looks`. For
  // a saved profile they are rebuilt from the profiles' column names.
  std::vector<std::string> headers;
  std::vector<ColumnProfile> profiles;
  /// How the sample's columns looked, as read or as the profile saved it.
  std::vector<SampleColumnLook> column_looks;
  /// Found only with --keep-patterns, or loaded with the profile.
  TableRelations relations;
  /// The sample table, kept only for a report; null for a saved profile.
  std::unique_ptr<const ExcelTableData> sample;
};

// ProfileFile::Load reads and checks the whole file and throws on any problem, so a bad profile
// prints nothing after the reading line. The sheet line has no sample-row count because a profile
// holds no rows.
Learned LoadProfile(const std::string& path, Console& console) {
  console.WriteLine("Reading profile from '" + std::string(FileNameOf(path)) + "'...");
  ProfileFile::SavedProfiles saved = ProfileFile::Load(path);
  console.WriteLine("  Sheet: " + saved.sheet_name +
                    ", columns: " + std::to_string(saved.profiles.size()));
  Learned learned{std::move(saved.sheet_name), {},
                  std::move(saved.profiles),   std::move(saved.column_looks),
                  std::move(saved.relations),  nullptr};
  for (const ColumnProfile& profile : learned.profiles) {
    // The headers follow profile order, so headers and profiles stay aligned index by index.
    learned.headers.push_back(profile.ColumnName());
  }
  return learned;
}

Learned LearnFromSamples(const RunSettings& settings, Console& console) {
  console.WriteLine("Reading sample data from '" + std::string(FileNameOf(settings.input_path)) +
                    "'...");
  WorksheetReader::ReadSettings read_settings;
  // Without --threads every available core is used. The same count sizes the pool, which profiling
  // shares with the reader.
  read_settings.threads = settings.threads.value_or(AvailableCores());
  // Reader warnings go to standard error as they arise, before the sheet line is written.
  read_settings.on_warning = [&console](const std::string& warning) {
    console.WriteWarningLine("Warning: " + warning);
  };
  // One set of threads reads the rows and then profiles the columns.
  WorkerPool pool(read_settings.threads);
  // The pool is a local of this function, so it outlives both Read and BuildProfiles, which use it
  // through this pointer.
  read_settings.pool = &pool;
  ExcelTableData table =
      ExcelWorkbookReader::Read(settings.input_path, settings.sheet_name, read_settings);
  console.WriteLine("  Sheet: " + table.sheet_name +
                    ", columns: " + std::to_string(table.headers.size()) +
                    ", sample rows: " + std::to_string(table.RowCount()));
  // Zero, one or two rows print the note. Three or more do not.
  if (table.RowCount() < 3) {
    console.WriteLine(
        "  Note: Few sample rows detected \u2014 expanding ranges so output still varies (add "
        "more samples for tighter realism).");
  }
  std::vector<ColumnProfile> profiles =
      BuildProfiles(table, &pool, ProfilingOptions{settings.keep_patterns});
  TableRelations relations;
  // Relations are searched for only with --keep-patterns. Otherwise an empty TableRelations passes
  // on to saving and generation.
  if (settings.keep_patterns) relations = FindTableRelations(table, profiles);
  // A report needs the table later, for comparison. Sheet name, headers and looks are therefore
  // copied, not moved, before the table itself is moved into `sample`; the order matters.
  if (settings.report_path) {
    Learned learned{table.sheet_name,   table.headers,        std::move(profiles),
                    table.column_looks, std::move(relations), nullptr};
    learned.sample = std::make_unique<const ExcelTableData>(std::move(table));
    return learned;
  }
  // Without a report the table is not needed after profiling, so its parts are moved out instead
  // of copied.
  return Learned{std::move(table.sheet_name),   std::move(table.headers), std::move(profiles),
                 std::move(table.column_looks), std::move(relations),     nullptr};
}

// What the head of the report tells about the run.
ReportRun ReportRunOf(const RunSettings& settings, const Learned& learned,
                      std::chrono::steady_clock::duration elapsed) {
  // Gathers the facts shown at the head of the report: where learning came from, the sample row
  // count (left unset for a saved profile), today's date, the options that shape the output, and
  // the wall time.
  ReportRun run;
  run.from_profile = settings.profile_path.has_value();
  run.source_path = run.from_profile ? *settings.profile_path : settings.input_path;
  run.sheet_name = learned.sheet_name;
  if (learned.sample) run.sample_rows = static_cast<std::int64_t>(learned.sample->RowCount());
  run.rows_written = settings.row_count;
  run.seed = settings.seed;
  // This runs while RunPipeline's scoped today is in place, so a day fixed with --today appears
  // here too.
  run.today = Clock::Today().ToIsoDateString();
  run.today_fixed = settings.today.has_value();
  run.options.push_back("--name-style " +
                        std::string(NameStyleParser::StyleName(settings.name_style)));
  if (settings.keep_formats) run.options.emplace_back("--keep-formats");
  if (settings.keep_patterns) run.options.emplace_back("--keep-patterns");
  run.version = TABLOOM_VERSION;
  // to_chars writes no terminator, so `written.ptr` marks where the text ends. With fixed format
  // and precision 2, an elapsed 1.5 seconds becomes "1.50 s".
  char seconds[32];
  const auto written =
      std::to_chars(seconds, seconds + sizeof seconds,
                    std::chrono::duration<double>(elapsed).count(), std::chars_format::fixed, 2);
  run.wall_time = std::string(seconds, written.ptr) + " s";
  run.keep_patterns = settings.keep_patterns;
  for (const ColumnProfile& profile : learned.profiles) {
    // Only columns whose summary --keep-patterns changed are listed, each as "header: summary".
    if (const std::optional<std::string> found = LearnedPatternSummary(profile)) {
      run.pattern_findings.push_back(profile.ColumnName() + ": " + *found);
    }
  }
  return run;
}

void RunPipeline(const RunSettings& settings, Console& console) {
  // Taken before learning, so the report's wall time also covers reading and profiling.
  const auto started = std::chrono::steady_clock::now();
  std::optional<Clock::ScopedToday> today;
  // The optional lives until the function returns, so learning, generation and the report all
  // measure dates from the same fixed day.
  if (settings.today) today.emplace(*settings.today);

  Learned learned = settings.profile_path ? LoadProfile(*settings.profile_path, console)
                                          : LearnFromSamples(settings, console);
  if (settings.save_profile_path) {
    const std::string& path = *settings.save_profile_path;
    // NamesSameFile also catches the input under another spelling, such as "./customers.xlsx" for
    // "customers.xlsx". When profiles come from a saved file, the input path is empty and this
    // check is skipped.
    if (!settings.input_path.empty() && NamesSameFile(path, settings.input_path)) {
      throw InvalidOperationError("--save-profile would overwrite the input workbook '" + path +
                                  "'.");
    }
    // Written like the workbook: a failed or interrupted save keeps the
    // profile that was there, which the user may have edited by hand.
    AtomicOutputFile file(path, "profile file");
    file.Write(ProfileFile::ToJson(learned.sheet_name, learned.profiles, learned.column_looks,
                                   learned.relations));
    file.Commit();
    console.WriteLine("  Saved profile to '" + path + "'.");
  }
  // Distinct codes whose template cannot hold the rows asked for get wider;
  // the saved profile keeps the template as learned.
  std::vector<std::string> widenings;
  // Runs after the save and before the output columns and the generator are built; both of those
  // use the widened profiles.
  learned.profiles = WidenCodesForRows(std::move(learned.profiles), settings.row_count, widenings);
  for (const std::string& note : widenings) console.WriteWarningLine("Warning: " + note);
  const std::vector<ExcelWorkbookWriter::OutputColumn> columns =
      OutputLookBuilder::Build(learned.headers, learned.profiles, learned.column_looks,
                               settings.row_count, settings.keep_formats);
  if (settings.explain) {
    std::vector<std::string> formats;
    // With --keep-formats the Format column names what each built output column will carry, using
    // `columns` and the profiles index by index. Without it `formats` stays empty, and the display
    // formats are shown instead.
    if (settings.keep_formats) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        formats.push_back(OutputLookBuilder::ShownFormat(columns[i], learned.profiles[i]));
      }
    }
    for (const std::string& line : ExplainProfiles(learned.profiles, formats)) {
      console.WriteLine(line);
    }
    for (const std::string& line : ExplainRelations(learned.relations)) console.WriteLine(line);
    // The lines are what this run makes, so losing them is a failure. A
    // workbook run's lines only report progress: a reader that stops early
    // does not fail it.
    if (console.OutputFailed()) FailConsoleOutput();
    // --explain stops here, so no output directory is created and no workbook is written.
    return;
  }
  console.WriteLine("  Name style: " +
                    std::string(NameStyleParser::StyleName(settings.name_style)));

  const SyntheticRowGenerator generator(learned.profiles, settings.seed, settings.name_style,
                                        settings.row_count, learned.relations);
  // The generator's rows reach the writer through SteppedRows, which applies the time steps worked
  // out from the profiles and the sample's column looks.
  const OutputLookBuilder::SteppedRows output_rows(
      generator,
      OutputLookBuilder::TimeSteps(learned.profiles, learned.column_looks, settings.keep_formats));
  // The output directory is made only after learning and saving have succeeded.
  CreateOutputDirectory(settings.output_path);
  // The report's statistics are gathered as each block of rows is made.
  std::optional<RunStatistics> statistics;
  // The gatherer refers to `output_rows` and `*statistics`. All three are locals here and outlive
  // the Write call that uses them.
  std::optional<StatisticsGatheringSource> gathering;
  if (settings.report_path) {
    statistics.emplace(
        RunReport::Measures(learned.profiles, learned.sample.get(), settings.row_count),
        learned.sample.get());
    gathering.emplace(output_rows, *statistics);
  }
  // With a report the writer pulls blocks through the gatherer, which counts them into the
  // statistics. Otherwise it reads straight from the stepped rows.
  const RowBlockSource& source =
      gathering ? static_cast<const RowBlockSource&>(*gathering) : output_rows;
  ExcelWorkbookWriter::WriteOptions options;
  options.threads = settings.threads.value_or(AvailableCores());
  std::optional<WriteProgress> progress;
  // Progress needs a run above kProgressRowThreshold and a console that can show it.
  if (settings.row_count > kProgressRowThreshold && console.ShowsProgress()) {
    progress.emplace(settings.row_count, console);
    // The callback captures `progress` by reference. It is called only during Write, while the
    // optional still holds a value.
    options.on_rows_written = [&](std::int64_t rows) { progress->Update(rows); };
  }
  const ExcelWorkbookWriter::WriteSummary summary = ExcelWorkbookWriter::Write(
      settings.output_path, learned.sheet_name, columns, source, options);
  // Clears the progress line, so the note and the success line each start on a clean line.
  console.ClearProgress();
  if (!summary.cut_columns.empty()) console.WriteLine(CutTextsNote(summary.cut_columns));
  if (settings.report_path) {
    // The report's folder may differ from the workbook's, so it gets its own directory.
    CreateOutputDirectory(*settings.report_path);
    RunReport::Write(*settings.report_path,
                     ReportRunOf(settings, learned, std::chrono::steady_clock::now() - started),
                     RunReport::Columns(learned.profiles), *statistics);
    console.WriteLine("  Wrote the report to '" + *settings.report_path + "'.");
  }
  console.WriteLine("Wrote " + std::to_string(settings.row_count) + " synthesized rows to '" +
                        settings.output_path + "'.",
                    ConsoleColor::Green);
}

// Writes a block of text line by line: a console line is a single line (a
// line break inside one is shown escaped).
class BlockWriter {
 public:
  explicit BlockWriter(Console& console) : console_(console) {}
  // Splits on '\n' and writes each piece as its own console line. The piece after the last break
  // is always written, so "a\nb" gives two lines and a text ending in '\n' gives a final empty
  // line.
  void Write(std::string_view text) const {
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         start = end + 1, end = text.find('\n', start)) {
      console_.WriteLine(text.substr(start, end - start));
    }
    console_.WriteLine(text.substr(start));
  }

 private:
  Console& console_;
};

// 0 when the lines that were the run's product reached standard output,
// else 1 after an error line.
int ConsoleOutputStatus(Console& console) {
  // The console records whether any write to standard output failed. Only help and version come
  // through here, since their lines are the whole result.
  if (!console.OutputFailed()) return 0;
  console.WriteErrorLine("Error: Could not write to standard output.");
  return 1;
}

}  // namespace

std::string VersionLine() { return std::string("tabloom ") + TABLOOM_VERSION; }

// The text must match the README's usage block word for word, and each option spelling must also
// appear in the manual page.
void PrintUsage(Console& console) {
  const BlockWriter block(console);
  block.Write(
      "Usage:\n"
      "  Tabloom <input.xlsx> [options]\n"
      "  Tabloom --profile <file.json> [options]\n"
      "\n"
      "Reads sample rows from an Excel workbook, learns column\n"
      "patterns locally, and writes a new .xlsx file. No network access required.\n"
      "\n"
      "Options:\n"
      "  -r, --rows <n>         Rows to generate (default: 25)\n"
      "  -o, --output <path>    Output .xlsx path (default: synthesized_data.xlsx)\n"
      "  --sheet <name>         Worksheet to read (default: first sheet)\n"
      "  --seed <n>             Random seed for reproducible output\n"
      "  --today <yyyy-mm-dd>   Date to use as today for date ranges\n"
      "  --name-style <mode>    Name generation: mock (default) or realistic\n"
      "  --realistic-names      Shortcut for --name-style realistic\n"
      "  --threads <n>          Threads that read and write rows (default: available cores)\n"
      "  --explain              Show what each column learned and why; write no workbook\n"
      "  --save-profile <file>  Save the learned profiles as JSON to edit and reuse\n"
      "  --profile <file>       Generate from saved profiles instead of a workbook\n"
      "  --keep-formats         Keep the sample's number formats and column widths\n"
      "  --keep-patterns        Learn codes, blanks, digits and distributions from the cells\n"
      "  --report <file.html>   Write an HTML page comparing the output with the sample\n"
      "  -h, --help             Show this help\n"
      "  --version              Show the version\n"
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
  // Option problems come back in the result, not as exceptions: an error message with the Fail
  // action, and ignored options as warnings.
  const CommandLine command_line = ParseCommandLine(args);
  // The version line stands alone, so that scripts can read it.
  if (command_line.action == CommandLineAction::ShowVersion) {
    console.WriteLine(VersionLine());
    return ConsoleOutputStatus(console);
  }
  console.WriteLine("=== Offline Tabloom ===", ConsoleColor::Cyan);
  for (const std::string& warning : command_line.warnings) {
    console.WriteWarningLine("Warning: " + warning);
  }
  switch (command_line.action) {
    case CommandLineAction::ShowUsage: PrintUsage(console); return ConsoleOutputStatus(console);
    // Already handled above. It is listed again so that the switch names every action.
    case CommandLineAction::ShowVersion: return 0;
    // Option errors end the run before anything is read or written. The banner and any warnings
    // have already been printed.
    case CommandLineAction::Fail: console.WriteErrorLine("Error: " + command_line.error); return 1;
    case CommandLineAction::Run: break;
  }

  // Any failure from reading through writing reaches the user here as exactly one "Error: " line,
  // with exit code 1.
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
