/*
 * Exercises the program end to end. Most tests call Program::Main in this process inside a
 * temporary folder, then inspect the captured console lines, with their stream and colour, and the
 * files written there. Others fork and exec the built program, to check real streams, exit codes,
 * pseudo-terminals, broken pipes and file-size limits. Inputs are the shipped example workbook,
 * the reader's test workbooks, or small samples written with the workbook writer itself. Some
 * tests call out to LibreOffice, pdftotext, openpyxl, html5lib or chromium, and skip when those
 * are missing.
 */
#include "app/program.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "app/testing/app_test_support.h"
#include "profiling/column_profile.h"
#include "synthesis/synthetic_row_generator.h"
#include "table/testing/files_and_processes.h"
#include "table/testing/table_test_support.h"
#include "xlsx/reader/excel_workbook_reader.h"
#include "xlsx/writer/excel_workbook_writer.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using test_support::CommandOutput;
using test_support::HasProgram;
using test_support::ReadFile;
using ::testing::HasSubstr;

using RunResult = test_support::MainResult;

// Runs the built program as a user would, in `directory`, capturing both
// streams (neither is a terminal, so no colour codes are expected).
// `in_child` runs in the new process just before the program starts. Most
// tests run the driver in this process instead; these runs show that the
// program built from it behaves the same.
RunResult RunTabloom(const std::vector<std::string>& args, const fs::path& directory,
                     const std::function<void()>& in_child = {}) {
  // The captured streams are files in the run's own folder. They are removed after reading, so a
  // later listing of the folder sees only what the program made.
  const fs::path out_path = directory / ".stdout";
  const fs::path err_path = directory / ".stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    // Any setup failure in the child exits with 127, which the parent sees as that exit code.
    // _exit leaves the forked copy's stdio buffers and exit handlers untouched.
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
      _exit(127);
    }
    // Runs after the redirections, so it can close or replace standard output again, or set limits
    // that the program inherits across execv.
    if (in_child) in_child();
    std::vector<char*> argv;
    std::string binary = TABLOOM_BINARY;
    argv.push_back(binary.data());
    // execv needs mutable char pointers, so the arguments are copied and the copies' buffers are
    // passed. The copies stay alive until execv replaces the process.
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A child ended by a signal reports -1, which matches no expected exit code.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return result;
}

const std::string kBanner = "=== Offline Tabloom ===\n";

// The usage block of the README: the lines of the first fenced block after
// its "## Usage" heading.
std::string ReadmeUsageBlock() {
  const std::string readme = ReadFile(fs::path(TABLOOM_SOURCE_DIR) / "README.md");
  const std::size_t section = readme.find("\n## Usage\n");
  if (section == std::string::npos) return "(no usage section)";
  const std::size_t fence = readme.find("```\n", section);
  if (fence == std::string::npos) return "(no usage block)";
  // `start` skips the opening fence and its newline, 4 characters. `end + 1` keeps the last usage
  // line's newline, so the block ends the way the console's lines do.
  const std::size_t start = fence + 4;
  const std::size_t end = readme.find("\n```", start);
  if (end == std::string::npos) return "(unclosed usage block)";
  return readme.substr(start, end + 1 - start);
}

// Runs the driver through `Program::Main` in a temporary working folder;
// `RunBinary` runs the built program there instead.
class ProgramTest : public test_support::DriverTest {
 protected:
  // Every folder also holds a text file that is not a workbook, used for the wrong-input-type
  // error.
  void SetUp() override {
    test_support::DriverTest::SetUp();
    std::ofstream(directory_ / "notes.txt") << "not a workbook";
  }

  // Runs the driver in this process through the support helper, which records each line with its
  // stream and colour.
  RunResult Run(const std::vector<std::string>& args) { return test_support::RunMain(args); }
  RunResult RunBinary(const std::vector<std::string>& args) { return RunTabloom(args, directory_); }

  // Bound to the base fixture's folder, which is also the working directory of every run.
  const fs::path& directory_ = folder();
};

// The README's usage block is the text the help shows, word for word.
TEST_F(ProgramTest, UsageForNoArgumentsAndHelp) {
  const std::string usage = ReadmeUsageBlock();
  ASSERT_THAT(usage, testing::StartsWith("Usage:\n"));
  // Four argument lists all give the usage: no arguments, both help spellings, and help before an
  // input, where help wins over running.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-h"}, {"--help"}, {"--help", "x.xlsx"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, kBanner + usage);
    EXPECT_EQ(result.err, "");
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.front().color, ConsoleColor::Cyan);
  }
  // The built program prints the same text as the in-process driver.
  const RunResult binary = RunBinary({"--help"});
  EXPECT_EQ(binary.exit_code, 0);
  EXPECT_EQ(binary.out, kBanner + usage);
}

TEST_F(ProgramTest, VersionIsOneLineWithoutTheBanner) {
  // Run as a real process, to show that nothing but the version line reaches standard output.
  const RunResult result = RunBinary({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(result.out, testing::MatchesRegex("tabloom [0-9]+\\.[0-9]+\\.[0-9]+\n"));
  EXPECT_EQ(result.err, "");
}

TEST_F(ProgramTest, EarlyErrorsGoToStandardErrorWithExitCodeOne) {
  // The workbook is not valid: reaching the reader would give another error,
  // so these show that option errors stop the run before anything is read.
  std::ofstream(directory_ / "broken.xlsx") << "not a zip";
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // These cases give exit code 1 before any reading. "--name-style" with no value at the end is an
  // error, not a warning. 1048576 is one more than allowed, because the header takes one of the
  // sheet's rows.
  const Case cases[] = {
      {{"missing.xlsx"}, "Error: Input file not found: 'missing.xlsx'\n"},
      // A path that would clear the screen and fake a line reaches the
      // terminal as inert text.
      {{"\x1b[2J\r\nWrote.xlsx"}, "Error: Input file not found: '\\x1b[2J\\x0d\\x0aWrote.xlsx'\n"},
      {{"notes.txt"}, "Error: Input must be an .xlsx workbook.\n"},
      {{"broken.xlsx", "--name-style", "fancy"},
       "Error: --name-style must be 'mock' or 'realistic'.\n"},
      {{"broken.xlsx", "--rows", "5", "--name-style"},
       "Error: --name-style must be 'mock' or 'realistic'.\n"},
      {{"broken.xlsx", "--rows", "1048576"},
       "Error: --rows must be at most 1048575 (a worksheet holds 1048576 rows including the "
       "header).\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 1);
    // Standard output holds only the banner, which shows that nothing was read.
    EXPECT_EQ(result.out, kBanner);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(ProgramTest, FailureInsideTheRunIsOneErrorLine) {
  std::ofstream(directory_ / "broken.xlsx") << "not a zip";
  // A file that is not a ZIP passes the option checks and fails inside the reader. The result is
  // one error line, and no output file appears.
  const RunResult result = Run({"broken.xlsx"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, kBanner + "Reading sample data from 'broken.xlsx'...\n");
  EXPECT_THAT(result.err, testing::StartsWith("Error: "));
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(directory_ / "synthesized_data.xlsx"));
}

// A number cell read back: whole amounts come back as integers.
double AsNumber(const TableCellValue& value) {
  // A cell that is neither an integer nor a double gives -1. That lies below every range these
  // tests check, so a wrong cell type fails the bound checks.
  if (const std::int64_t* integer = value.IfInteger()) return static_cast<double>(*integer);
  const double* real = value.IfDouble();
  return real != nullptr ? *real : -1.0;
}

void WriteSample(const fs::path& path, const std::string& sheet,
                 const std::vector<std::string>& headers, std::vector<TableRow> rows) {
  // Writes a sample with the program's own writer, one plain output column per header, so tests
  // need no stored workbook.
  std::vector<ExcelWorkbookWriter::OutputColumn> columns;
  for (const std::string& header : headers) columns.push_back({header});
  const test_support::VectorBlockSource source(headers, std::move(rows));
  ExcelWorkbookWriter::Write(path.string(), sheet, columns, source);
}

class EndToEndTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    fs::copy_file(fs::path(TABLOOM_SOURCE_DIR) / "examples" / "customers.xlsx",
                  directory_ / "customers.xlsx");
  }
};

TEST_F(EndToEndTest, CustomersExampleRunsFromSampleToWorkbook) {
  // "-o out/res" names a folder that does not exist yet and has no extension. The run creates out/
  // and adds ".xlsx", as the success line shows.
  const RunResult result =
      RunBinary({"customers.xlsx", "--rows", "100", "--seed", "7", "-o", "out/res"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, std::string(kBanner) +
                            "Reading sample data from 'customers.xlsx'...\n"
                            "  Sheet: Customers, columns: 7, sample rows: 12\n"
                            "  Name style: mock\n"
                            "Wrote 100 synthesized rows to 'out/res.xlsx'.\n");

  const ExcelTableData output =
      ExcelWorkbookReader::Read((directory_ / "out" / "res.xlsx").string(), std::nullopt);
  EXPECT_EQ(output.sheet_name, "Customers");
  EXPECT_EQ(output.headers, (std::vector<std::string>{"CustomerId", "Name", "Email", "State",
                                                      "Amount", "SignupDate", "Status"}));
  const std::vector<TableRow> rows = RowsOf(output);
  ASSERT_EQ(rows.size(), 100u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const TableRow& row = rows[i];
    // Ids continue after the largest sample id; mock names follow them.
    ASSERT_NE(row[0].IfInteger(), nullptr);
    // The sample's largest id is 12, so row i gets id 13 + i, and its mock name carries the same
    // number.
    EXPECT_EQ(*row[0].IfInteger(), static_cast<std::int64_t>(13 + i));
    EXPECT_EQ(*row[1].IfText(), "test " + std::to_string(13 + i));
    // Each e-mail keeps the learned address with a four- or five-digit number inserted before the
    // domain.
    EXPECT_THAT(*row[2].IfText(), testing::MatchesRegex("ava\\.thompson[0-9]{4,5}@example\\.com"));
    EXPECT_EQ(row[3].IfText()->size(), 2u);
    EXPECT_GE(AsNumber(row[4]), 15.75);
    EXPECT_LE(AsNumber(row[4]), 2100.0);
    ASSERT_NE(row[5].IfDate(), nullptr);
    // All signup dates stay inside the sample's year.
    EXPECT_EQ(row[5].IfDate()->Year(), 2023);
    EXPECT_THAT(*row[6].IfText(),
                testing::AnyOf("Active", "Inactive", "Pending", "Closed", "On Hold"));
  }
}

// Standard output carries the banner in cyan, progress in the default colour
// and the success line in green; standard error the warnings in yellow and
// the one error line in red.
TEST_F(EndToEndTest, EachLineGoesToItsStreamInItsColour) {
  using Line = test_support::ConsoleLine;
  // An unknown option is only a warning, so this run succeeds. "-o out" gains ".xlsx".
  const RunResult done = Run({"customers.xlsx", "-r", "3", "-o", "out", "--bogus"});
  ASSERT_EQ(done.exit_code, 0) << done.err;
  ASSERT_GE(done.lines.size(), 3u);
  EXPECT_EQ(done.lines.front(),
            (Line{Line::Stream::Out, ConsoleColor::Cyan, "=== Offline Tabloom ==="}));
  EXPECT_EQ(done.lines[1], (Line{Line::Stream::Err, ConsoleColor::Yellow,
                                 "Warning: Unknown option '--bogus' was ignored."}));
  EXPECT_EQ(done.lines.back(), (Line{Line::Stream::Out, ConsoleColor::Green,
                                     "Wrote 3 synthesized rows to 'out.xlsx'."}));
  // Every line between the warning and the success line is progress on standard output, in the
  // default colour.
  for (std::size_t i = 2; i + 1 < done.lines.size(); ++i) {
    EXPECT_EQ(done.lines[i].stream, Line::Stream::Out) << done.lines[i].text;
    EXPECT_EQ(done.lines[i].color, ConsoleColor::Default) << done.lines[i].text;
  }

  const RunResult failed = Run({"customers.xlsx", "--sheet", "Nope"});
  EXPECT_EQ(failed.exit_code, 1);
  ASSERT_FALSE(failed.lines.empty());
  EXPECT_EQ(failed.lines.back().stream, Line::Stream::Err);
  EXPECT_EQ(failed.lines.back().color, ConsoleColor::Red);
  EXPECT_THAT(failed.lines.back().text, testing::StartsWith("Error: "));
}

// The example's output as LibreOffice prints it: every column is wide enough
// that no date or amount shows as "###" and no header or e-mail address is
// cut off by the next column.
TEST_F(EndToEndTest, PrintedExampleShowsEveryValueInFull) {
  // Skipped unless both soffice and pdftotext are installed.
  if (!HasProgram("soffice") || !HasProgram("pdftotext")) {
    GTEST_SKIP() << "soffice or pdftotext missing";
  }
  ASSERT_EQ(Run({"customers.xlsx", "--rows", "30", "--seed", "3", "-o", "out"}).exit_code, 0);
  const std::string dir = directory_.string();
  // soffice runs with its own user profile inside the test folder. The PDF is then turned into
  // plain text, which the checks search.
  ASSERT_EQ(std::system(("cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir +
                         "/profile --headless --convert-to pdf out.xlsx >/dev/null 2>&1 && "
                         "pdftotext out.pdf out.txt")
                            .c_str()),
            0);
  const std::string printed = ReadFile(directory_ / "out.txt");
  EXPECT_THAT(printed, testing::Not(HasSubstr("###")));
  const ExcelTableData output = ExcelWorkbookReader::Read((directory_ / "out.xlsx").string(), {});
  for (const std::string& header : output.headers) EXPECT_THAT(printed, HasSubstr(header + "\n"));
  for (const TableRow& row : RowsOf(output)) {
    EXPECT_THAT(printed, HasSubstr(*row[2].IfText() + "\n"));
    const DateTime date = *row[5].IfDate();
    char shown[16];
    // Each date is written out as yyyy-mm-dd from the read cell and must appear in the printed
    // text.
    std::snprintf(shown, sizeof shown, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
    EXPECT_THAT(printed, HasSubstr(shown));
  }
}

// With --keep-formats, samples that LibreOffice and openpyxl wrote give
// outputs whose cells carry the samples' number formats, as openpyxl reads
// them and as LibreOffice shows the values; without it the fixed formats.
TEST_F(EndToEndTest, KeepFormatsCarriesTheSamplesFormatsIntoTheOutput) {
  if (!HasProgram("soffice") || !test_support::HasPythonModule("openpyxl")) {
    GTEST_SKIP() << "soffice or openpyxl missing";
  }
  struct Case {
    const char* sample;
    bool keep_formats;
    std::string formats;  ///< The number format of each cell of the first data row.
    std::string shown;    ///< Pattern of a data line as LibreOffice shows it.
  };
  // Each sample runs with and without --keep-formats. Without it the fixed formats apply, for
  // example $#,##0.00 for money and yyyy-mm-dd for dates.
  const Case cases[] = {
      {"libreoffice-european-formats.xlsx", true,
       "0|General|#,##0.00\\ [$\u20AC-407]|dd\\.mm\\.yyyy",
       "[0-9]+,test [0-9]+,\"?[0-9,]+\\.[0-9]{2} \u20AC\"?,[0-3][0-9]\\.[01][0-9]\\.20[0-9]{2}"},
      {"libreoffice-european-formats.xlsx", false, "0|General|$#,##0.00|yyyy-mm-dd",
       "[0-9]+,test [0-9]+,\"?\\$[0-9,]+\\.[0-9]{2}\"?,20[0-9]{2}-[01][0-9]-[0-3][0-9]"},
      {"openpyxl-percent-thousands.xlsx", true, "0|0.0%|#,##0|General",
       "[0-9]+,[0-9]+\\.[0-9]%,\"?[0-9]{1,3}(,[0-9]{3})*\"?,[0-9.]+"},
      {"openpyxl-percent-thousands.xlsx", false, "0|General|0|General",
       "[0-9]+,0\\.[0-9]+,[0-9]+,[0-9.]+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + (c.keep_formats ? " kept" : " fixed"));
    fs::copy_file(fs::path(TABLOOM_SOURCE_DIR) / "testdata" / "reader" / c.sample,
                  directory_ / c.sample, fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {c.sample, "--rows", "5", "--seed", "2", "-o", "out"};
    if (c.keep_formats) args.push_back("--keep-formats");
    const RunResult result = Run(args);
    ASSERT_EQ(result.exit_code, 0) << result.err;

    // openpyxl reads row 2, the first data row, and joins its number formats with '|'. Warnings
    // are turned into errors, so a workbook that openpyxl complains about fails the check.
    const std::string formats = CommandOutput(
        "/usr/bin/python3 -c \"import sys, warnings, openpyxl; warnings.simplefilter('error'); "
        "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]; "
        "print('|'.join(cell.number_format for cell in sheet[2]), end='')\" '" +
        directory_.string() + "/out.xlsx'");
    EXPECT_EQ(formats, c.formats);

    // LibreOffice converts the workbook to CSV, so each data line shows the values as LibreOffice
    // displays them under the kept or fixed formats.
    CommandOutput("cd '" + directory_.string() + "' && soffice -env:UserInstallation=file://" +
                  directory_.string() +
                  "/profile --headless --convert-to 'csv:Text - txt - csv "
                  "(StarCalc):44,34,76,1,,1033,false,true,true' out.xlsx >/dev/null 2>&1");
    std::istringstream shown(ReadFile(directory_ / "out.csv"));
    std::string line;
    std::getline(shown, line);  // The header row.
    int data_lines = 0;
    while (std::getline(shown, line)) {
      ++data_lines;
      EXPECT_THAT(line, testing::MatchesRegex(c.shown));
    }
    // Five data lines, one for each row asked for.
    EXPECT_EQ(data_lines, 5);
  }
}

// Kept date-time, time and duration formats from two producers, as
// LibreOffice prints them: wide enough that nothing shows as "###", and
// times on the steps the samples use (half hours, five minutes), not with
// random seconds.
TEST_F(EndToEndTest, KeptTimeFormatsFitTheirColumnsAndTheSamplesSteps) {
  if (!HasProgram("soffice") || !HasProgram("pdftotext")) {
    GTEST_SKIP() << "soffice or pdftotext missing";
  }
  struct Case {
    const char* sample;
    std::size_t start_column;  ///< The clock times.
    double step_minutes;       ///< The coarsest step every sample time is on.
  };
  // The first sample's times all fall on half hours, the second's on five-minute marks. Generated
  // times must keep the same step.
  const Case cases[] = {{"openpyxl-times.xlsx", 1, 30}, {"libreoffice-times.xlsx", 1, 5}};
  const std::string dir = directory_.string();
  const std::string soffice =
      "cd '" + dir + "' && soffice -env:UserInstallation=file://" + dir + "/profile --headless ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    fs::copy_file(fs::path(TABLOOM_SOURCE_DIR) / "testdata" / "reader" / c.sample,
                  directory_ / c.sample, fs::copy_options::overwrite_existing);
    const RunResult result =
        Run({c.sample, "--rows", "40", "--seed", "4", "--keep-formats", "-o", "out"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    fs::remove(directory_ / "out.txt");
    CommandOutput(soffice +
                  "--convert-to pdf out.xlsx >/dev/null 2>&1 && pdftotext out.pdf out.txt");
    EXPECT_THAT(ReadFile(directory_ / "out.txt"), testing::Not(HasSubstr("###")));

    const ExcelTableData output = ExcelWorkbookReader::Read((directory_ / "out.xlsx").string(), {});
    for (const TableRow& row : RowsOf(output)) {
      const double* day_part = row[c.start_column].IfDouble();
      const std::int64_t* whole = row[c.start_column].IfInteger();
      ASSERT_TRUE(day_part != nullptr || whole != nullptr);
      // A whole-number cell is a whole day, counted as 0 minutes, which falls on any step.
      const double minutes = (day_part != nullptr ? *day_part : 0.0) * 24 * 60;
      // For example, 0.3125 of a day is 450 minutes, exactly 15 steps of 30, so it passes. A time
      // with random seconds would miss a step by far more than 1e-6.
      EXPECT_NEAR(minutes, std::round(minutes / c.step_minutes) * c.step_minutes, 1e-6);
    }
  }
}

// With --keep-formats, --explain names the formats the workbook will carry.
TEST_F(EndToEndTest, ExplainNamesTheKeptFormats) {
  fs::copy_file(
      fs::path(TABLOOM_SOURCE_DIR) / "testdata" / "reader" / "openpyxl-percent-thousands.xlsx",
      directory_ / "p.xlsx");
  // Share's percent format and Visitors' thousands format appear in the Format column only with
  // --keep-formats. Without it Share shows General.
  const RunResult kept = Run({"p.xlsx", "--explain", "--keep-formats"});
  ASSERT_EQ(kept.exit_code, 0) << kept.err;
  EXPECT_THAT(kept.out, testing::MatchesRegex("(.|\n)*  2  Share +Decimal +0\\.0% (.|\n)*"));
  EXPECT_THAT(kept.out, testing::MatchesRegex("(.|\n)*  3  Visitors +Integer +#,##0 (.|\n)*"));
  const RunResult fixed = Run({"p.xlsx", "--explain"});
  EXPECT_THAT(fixed.out, testing::MatchesRegex("(.|\n)*  2  Share +Decimal +General (.|\n)*"));
}

TEST_F(EndToEndTest, SameSeedGivesTheSameRowsApartFromEmailNumbers) {
  ASSERT_EQ(Run({"customers.xlsx", "--seed", "11", "-o", "a"}).exit_code, 0);
  ASSERT_EQ(Run({"customers.xlsx", "--seed", "11", "-o", "b"}).exit_code, 0);
  const ExcelTableData a = ExcelWorkbookReader::Read((directory_ / "a.xlsx").string(), {});
  const ExcelTableData b = ExcelWorkbookReader::Read((directory_ / "b.xlsx").string(), {});
  const std::vector<TableRow> rows_a = RowsOf(a);
  const std::vector<TableRow> rows_b = RowsOf(b);
  // 25 is the default row count when --rows is not given.
  ASSERT_EQ(rows_a.size(), 25u);
  ASSERT_EQ(rows_b.size(), 25u);
  for (std::size_t i = 0; i < rows_a.size(); ++i) {
    for (std::size_t column = 0; column < a.headers.size(); ++column) {
      // E-mail cells are left out of this comparison. Every other column must match cell by cell.
      if (a.headers[column] == "Email") continue;
      EXPECT_EQ(rows_a[i][column], rows_b[i][column]) << "row " << i << " " << a.headers[column];
    }
  }
}

// Rows are made in blocks keyed by row index, never by thread, so a seed gives
// the same workbook, byte for byte, whatever the thread count.
TEST_F(EndToEndTest, SameSeedGivesTheSameBytesAtAnyThreadCount) {
  const auto bytes_of = [&](const std::string& name) {
    std::ifstream file(directory_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  std::string first;
  for (const std::string threads : {"1", "2", "8"}) {
    SCOPED_TRACE(threads + " threads");
    const std::string output = "t" + threads + ".xlsx";
    const RunResult result = Run(
        {"customers.xlsx", "--seed", "7", "--rows", "10000", "--threads", threads, "-o", output});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string bytes = bytes_of(output);
    ASSERT_FALSE(bytes.empty());
    if (first.empty()) first = bytes;
    EXPECT_TRUE(bytes == first) << "differs from the one-thread workbook";
  }
  const ExcelTableData rows = ExcelWorkbookReader::Read((directory_ / "t8.xlsx").string(), {});
  ASSERT_EQ(rows.RowCount(), 10000u);
  // The last of 10,000 ids continues from the sample's 12, so its mock name is "test 10012".
  EXPECT_EQ(*RowsOf(rows).back()[1].IfText(), "test 10012");
}

// Rows are made and written in blocks: counts that fill whole blocks, stop
// one short of them or spill one row over are written in full, for tables
// narrow enough to take the largest blocks and wide enough to take fewer rows
// a block.
TEST_F(EndToEndTest, RowCountsAroundWholeBlocksAreWrittenInFull) {
  // Three widths give different block sizes from BlockRowsFor, so each width tests its own block
  // boundaries.
  for (const std::size_t columns : {3u, 11u, 20u}) {
    std::vector<std::string> headers = {"Id"};
    for (std::size_t i = 1; i < columns; ++i) headers.push_back("Score" + std::to_string(i));
    std::vector<TableRow> samples;
    for (std::int64_t id = 1; id <= 3; ++id) {
      TableRow row = {TableCellValue::FromInteger(id)};
      // Each score cell is seven times its id, so every column has a small integer range.
      for (std::size_t i = 1; i < columns; ++i) row.push_back(TableCellValue::FromInteger(id * 7));
      samples.push_back(row);
    }
    const std::string sample = "wide" + std::to_string(columns) + ".xlsx";
    WriteSample(directory_ / sample, "S", headers, samples);
    const std::int64_t block = SyntheticRowGenerator::BlockRowsFor(columns);
    // For a block of B rows, the counts B - 1, B, B + 1 and 2B cover a short last block, exactly
    // full blocks, and a single row spilling into a new block.
    for (const std::int64_t rows : {block - 1, block, block + 1, 2 * block}) {
      SCOPED_TRACE(std::to_string(columns) + " columns, " + std::to_string(rows) + " rows");
      const RunResult result =
          Run({sample, "-r", std::to_string(rows), "--seed", "1", "--threads", "3", "-o", "out"});
      ASSERT_EQ(result.exit_code, 0) << result.err;
      const ExcelTableData output =
          ExcelWorkbookReader::Read((directory_ / "out.xlsx").string(), {});
      ASSERT_EQ(output.RowCount(), static_cast<std::size_t>(rows));
      ASSERT_EQ(output.headers.size(), columns);
      const TableCellValue last = output.columns[0].ValueAt(output.RowCount() - 1);
      ASSERT_NE(last.IfInteger(), nullptr);
      // The three sample ids are 1 to 3, so the last id of n generated rows is n + 3.
      EXPECT_EQ(*last.IfInteger(), rows + 3);  // ids continue after the samples
    }
  }
}

// Reading, profiling and writing share the run's threads; what every
// reader fixture gives (console, saved profile, seeded workbook, or the
// error) must not depend on how many there are.
TEST_F(EndToEndTest, EveryFixtureGivesTheSameRunAtAnyThreadCount) {
  const auto bytes_of = [&](const std::string& name) {
    std::ifstream file(directory_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  std::vector<fs::path> fixtures;
  for (const auto& entry : fs::directory_iterator(fs::path(TABLOOM_TESTDATA_DIR) / "reader")) {
    if (entry.path().extension() == ".xlsx") fixtures.push_back(entry.path());
  }
  std::sort(fixtures.begin(), fixtures.end());
  // Requiring more than 20 workbooks keeps the loop from passing with no fixtures at all.
  ASSERT_GT(fixtures.size(), 20u);
  for (const fs::path& fixture : fixtures) {
    SCOPED_TRACE(fixture.filename().string());
    fs::copy_file(fixture, directory_ / "in.xlsx", fs::copy_options::overwrite_existing);
    std::string first;
    for (const std::string threads : {"1", "2", "8"}) {
      SCOPED_TRACE(threads + " threads");
      // Earlier outputs are removed, so a run that fails to write leaves no old file to be
      // compared.
      fs::remove(directory_ / "out.xlsx");
      fs::remove(directory_ / "profile.json");
      const RunResult result =
          Run({"in.xlsx", "--seed", "7", "--today", "2024-06-01", "--rows", "300", "--threads",
               threads, "--save-profile", "profile.json", "-o", "out.xlsx"});
      // Exit code, both streams, saved profile and workbook bytes are compared as one text. A
      // fixture that fails must fail the same way at every thread count.
      const std::string run = std::to_string(result.exit_code) + "\n" + result.out + result.err +
                              "\n--- profile\n" + bytes_of("profile.json") + "\n--- workbook\n" +
                              bytes_of("out.xlsx");
      if (first.empty()) first = run;
      EXPECT_TRUE(run == first) << run.substr(0, 2000) << "\nagainst one thread:\n"
                                << first.substr(0, 2000);
    }
  }
}

TEST_F(EndToEndTest, FewSamplesNoteAndDefaultOutputBesideTheInput) {
  WriteSample(directory_ / "two.xlsx", "Orders", {"Id", "Total"},
              {{TableCellValue::FromInteger(1), TableCellValue::FromDouble(10)},
               {TableCellValue::FromInteger(2), TableCellValue::FromDouble(10)}});
  // Without -o the default name is used in the input's folder. The success line shows it as a full
  // path.
  const RunResult result = Run({"two.xlsx", "--realistic-names"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string output_path = (directory_ / "synthesized_data.xlsx").string();
  EXPECT_EQ(result.out,
            std::string(kBanner) +
                "Reading sample data from 'two.xlsx'...\n"
                "  Sheet: Orders, columns: 2, sample rows: 2\n"
                "  Note: Few sample rows detected \u2014 expanding ranges so output still varies "
                "(add more samples for tighter realism).\n"
                "  Name style: realistic\n"
                "Wrote 25 synthesized rows to '" +
                output_path + "'.\n");
  const ExcelTableData output = ExcelWorkbookReader::Read(output_path, std::nullopt);
  ASSERT_EQ(output.RowCount(), 25u);
  // A flat money range is widened to half and twice its value; rounding to
  // cents can lift a draw just below the top onto it.
  for (const TableRow& row : RowsOf(output)) {
    // Both samples hold 10, so the range becomes 5 to 20.
    EXPECT_GE(AsNumber(row[1]), 5.0);
    EXPECT_LE(AsNumber(row[1]), 20.0);
  }

  WriteSample(directory_ / "three.xlsx", "S", {"Code"},
              {{TableCellValue::FromText("a")},
               {TableCellValue::FromText("b")},
               {TableCellValue::FromText("c")}});
  // Three sample rows are enough to leave out the few-samples note.
  EXPECT_THAT(Run({"three.xlsx"}).out, testing::Not(HasSubstr("Note:")));
}

TEST_F(EndToEndTest, MissingSheetIsReportedAndNothingIsWritten) {
  const RunResult result = Run({"customers.xlsx", "--sheet", "Orders"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error: Worksheet 'Orders' was not found. Available: Customers\n");
  EXPECT_FALSE(fs::exists(directory_ / "synthesized_data.xlsx"));
  // Sheet names are matched without regard to case, so "CUSTOMERS" finds "Customers".
  EXPECT_EQ(Run({"customers.xlsx", "--sheet", "CUSTOMERS", "-r", "3"}).exit_code, 0);
}

// Sheet names come from the workbook and the command line; neither may
// drive the terminal.
TEST_F(EndToEndTest, WorkbookAndCommandLineTextsReachTheConsoleEscaped) {
  // The sheet name holds a tab, a line feed and a C1 control. Each reaches the console as an
  // escape, not as the raw character.
  WriteSample(directory_ / "odd.xlsx", "a\tb\nc\u009b31m", {"Id"},
              {{TableCellValue::FromInteger(1)},
               {TableCellValue::FromInteger(2)},
               {TableCellValue::FromInteger(3)}});
  const RunResult read = Run({"odd.xlsx", "-r", "1"});
  EXPECT_EQ(read.exit_code, 0) << read.err;
  EXPECT_THAT(read.out,
              HasSubstr("  Sheet: a\\x09b\\x0ac\\u009b31m, columns: 1, sample rows: 3\n"));

  // A sheet name from the command line is escaped the same way in the error, and so is the list of
  // available sheets.
  const RunResult missing = Run({"odd.xlsx", "--sheet", "a\r\nb"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err,
            "Error: Worksheet 'a\\x0d\\x0ab' was not found. Available: a\\x09b\\x0ac\\u009b31m\n");
}

TEST_F(EndToEndTest, FailedWriteLeavesTheExistingOutputUntouched) {
  // The output path is a directory, so the final move cannot happen.
  fs::create_directories(directory_ / "taken.xlsx" / "inside");
  const RunResult result = Run({"customers.xlsx", "-o", "taken.xlsx"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, testing::StartsWith("Error: "));
  // The directory that blocks the output, and its contents, are left as they were.
  EXPECT_TRUE(fs::is_directory(directory_ / "taken.xlsx" / "inside"));
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(directory_)) {
    EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr("taken.xlsx.")));
  }
}

TEST_F(EndToEndTest, PathsFollowTheFileSystemsRules) {
  // A backslash is part of a file name, and "a/../b" passes through a.
  struct Case {
    std::vector<std::string> args;
    std::string read_name;  ///< As shown on the reading line.
    fs::path written;       ///< Relative to the run's directory.
  };
  // A backslash is an ordinary name character here. "dir\\/c.xlsx" is c.xlsx inside a folder named
  // "dir\\", and the default output goes into that folder.
  fs::create_directory(directory_ / "dir\\");
  fs::copy_file(directory_ / "customers.xlsx", directory_ / "a\\b.xlsx");
  fs::copy_file(directory_ / "customers.xlsx", directory_ / "dir\\" / "c.xlsx");
  const Case cases[] = {
      {{"a\\b.xlsx"}, "a\\b.xlsx", "synthesized_data.xlsx"},
      {{"dir\\/c.xlsx"}, "c.xlsx", fs::path("dir\\") / "synthesized_data.xlsx"},
      {{"customers.xlsx", "-o", "new/../made/out"}, "customers.xlsx", "made/out.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-r", "2"});
    const RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("Reading sample data from '" + c.read_name + "'...\n"));
    if (!fs::is_regular_file(directory_ / c.written)) {
      ADD_FAILURE() << "nothing written at " << c.written;
      continue;
    }
    EXPECT_EQ(ExcelWorkbookReader::Read((directory_ / c.written).string(), {}).RowCount(), 2u);
    fs::remove(directory_ / c.written);
  }
  // No file named with a backslash prefix was made in the run's folder.
  EXPECT_FALSE(fs::exists(directory_ / "dir\\synthesized_data.xlsx"));
}

TEST_F(EndToEndTest, ReaderThatStopsEarlyDoesNotEndTheRun) {
  // Standard output is a pipe nobody reads any more, as in "tabloom ... | head -1".
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    if (chdir(directory_.c_str()) != 0 || dup2(pipe_ends[1], STDOUT_FILENO) < 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0) _exit(127);
    execl(TABLOOM_BINARY, TABLOOM_BINARY, "customers.xlsx", "-r", "3", nullptr);
    _exit(127);
  }
  close(pipe_ends[0]);
  // The parent closes both pipe ends, so the child's writes to standard output find no reader, as
  // after `head -1` has exited.
  close(pipe_ends[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Writing to a pipe that has no reader raises SIGPIPE by default. The program must end normally,
  // with exit code 0.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(
      ExcelWorkbookReader::Read((directory_ / "synthesized_data.xlsx").string(), {}).RowCount(),
      3u);
}

// Where the console lines are what a run makes (--explain, the help, the
// version), a standard output that is closed or full fails the run.
TEST_F(EndToEndTest, LostConsoleOutputFailsRunsThatOnlyPrint) {
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {{{"customers.xlsx", "--explain"}}, {{"--help"}}, {{"--version"}}};
  const std::pair<const char*, std::function<void()>> outputs[] = {
      {"closed", [] { close(STDOUT_FILENO); }}, {"full", [] {
                                                   const int full = open("/dev/full", O_WRONLY);
                                                   if (full < 0 || dup2(full, STDOUT_FILENO) < 0)
                                                     _exit(127);
                                                 }}};
  for (const auto& [output, setup] : outputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(output) + " " + testing::PrintToString(c.args));
      const RunResult result = RunTabloom(c.args, directory_, setup);
      EXPECT_EQ(result.exit_code, 1);
      // The help, the version and --explain all depend on their printed lines, so losing them
      // gives exit code 1 and the error line.
      EXPECT_THAT(result.err, HasSubstr("Error: Could not write to standard output.\n"));
    }
  }
  // A workbook run's lines only report progress; the workbook is written.
  const RunResult result =
      RunTabloom({"customers.xlsx", "-r", "3"}, directory_, [] { close(STDOUT_FILENO); });
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(
      ExcelWorkbookReader::Read((directory_ / "synthesized_data.xlsx").string(), {}).RowCount(),
      3u);
}

// Past a file-size limit the write fails with an error line, not by a
// signal, and leaves no temporary file.
TEST_F(EndToEndTest, FileSizeLimitIsAnErrorLine) {
  const RunResult result =
      RunTabloom({"customers.xlsx", "-r", "200000", "-o", "big.xlsx"}, directory_, [] {
        // 256 << 10 bytes is 256 KiB, far less than 200,000 rows need. The limit is set in the
        // child and carries over to the program across exec.
        const rlimit limit{256 << 10, 256 << 10};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
      });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err, testing::StartsWith("Error: Could not write the output file 'big.xlsx': "
                                              "File too large.\n"));
  // No name containing big.xlsx remains: neither the output nor any temporary file.
  for (const auto& entry : fs::directory_iterator(directory_)) {
    EXPECT_THAT(entry.path().filename().string(), testing::Not(HasSubstr("big.xlsx")));
  }
}

TEST_F(EndToEndTest, TimesAndDurationsComeOutAsNumbersNotDates) {
  // A shift plan: clock times and durations beside a date and a date with a
  // time of day.
  fs::copy_file(fs::path(TABLOOM_TESTDATA_DIR) / "reader" / "openpyxl-times.xlsx",
                directory_ / "shifts.xlsx");
  const RunResult result = Run({"shifts.xlsx", "-r", "40", "--seed", "5", "-o", "out"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const ExcelTableData output =
      ExcelWorkbookReader::Read((directory_ / "out.xlsx").string(), std::nullopt);
  ASSERT_EQ(output.headers,
            (std::vector<std::string>{"Day", "Start", "End", "Break", "Worked", "Lap", "Logged"}));
  ASSERT_EQ(output.RowCount(), 40u);
  for (const TableRow& row : RowsOf(output)) {
    EXPECT_NE(row[0].IfDate(), nullptr);
    // Columns 1 to 5 are clock times and durations, and must come out as numbers, never dates.
    // Columns 0 and 6 are dates.
    for (std::size_t column = 1; column <= 5; ++column) {
      SCOPED_TRACE(output.headers[column]);
      EXPECT_EQ(row[column].IfDate(), nullptr);
      EXPECT_TRUE(row[column].IfDouble() != nullptr || row[column].IfInteger() != nullptr);
    }
    // Clock times are fractions of a day.
    EXPECT_GE(AsNumber(row[1]), 0.0);
    EXPECT_LT(AsNumber(row[1]), 1.0);
    ASSERT_NE(row[6].IfDate(), nullptr);
    EXPECT_EQ(row[6].IfDate()->Year(), 2024);
  }
}

TEST_F(EndToEndTest, DottedDatesAreReadDayFirst) {
  // Month first, 03.01.2024 and 12.03.2024 would be 1 March and 3 December.
  WriteSample(directory_ / "buchungen.xlsx", "Buchungen", {"Gebucht", "Betrag"},
              {{TableCellValue::FromText("03.01.2024"), TableCellValue::FromInteger(10)},
               {TableCellValue::FromText("17.01.2024"), TableCellValue::FromInteger(20)},
               {TableCellValue::FromText("12.03.2024"), TableCellValue::FromInteger(30)}});
  // 200 rows give many draws, each of which must fall between 3 January and 12 March, the samples'
  // dates read day first.
  const RunResult result = Run({"buchungen.xlsx", "-r", "200", "--seed", "9"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const ExcelTableData output =
      ExcelWorkbookReader::Read((directory_ / "synthesized_data.xlsx").string(), std::nullopt);
  ASSERT_EQ(output.RowCount(), 200u);
  const DateTime first = DateTime::FromParts(2024, 1, 3);
  const DateTime last = DateTime::FromParts(2024, 3, 12);
  for (const TableRow& row : RowsOf(output)) {
    ASSERT_NE(row[0].IfDate(), nullptr);
    EXPECT_GE(*row[0].IfDate(), first);
    EXPECT_LE(*row[0].IfDate(), last);
  }
}

TEST_F(EndToEndTest, IgnoredOptionsAreNamedOnStandardError) {
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  // Each case ignores what it cannot use and still writes the default 25 rows. A misspelled option
  // also leaves its value behind as an unexpected argument, and a refused --rows value keeps the
  // default.
  const Case cases[] = {
      {{"--row", "1000"},
       "Warning: Unknown option '--row' was ignored.\n"
       "Warning: Unexpected argument '1000' was ignored.\n"},
      {{"--rows", "1,000"},
       "Warning: '--rows' needs a positive whole number, not '1,000'; the value was ignored.\n"},
      {{"--rows", "0", "--seed", "3"},
       "Warning: '--rows' needs a positive whole number, not '0'; the value was ignored.\n"},
      // A thread count is refused by name, and a following option stays one.
      {{"--threads", "abc"},
       "Warning: '--threads' needs a positive whole number, not 'abc'; the value was ignored.\n"},
      {{"--threads", "-1"},
       "Warning: '--threads' needs a positive whole number, not '-1'; the value was ignored.\n"},
      {{"--threads", "-o", "x.xlsx"},
       "Warning: '--threads' has no value; the option was ignored.\n"},
      // An empty output path would write a hidden ".xlsx".
      {{"-o", ""}, "Warning: '-o' has no value; the option was ignored.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = {"customers.xlsx"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, c.err);
    EXPECT_THAT(result.out, HasSubstr("Wrote 25 synthesized rows"));
  }
}

// Sheets from two producers that are read other than their author meant
// are read as a user sees them, or named on a warning line.
TEST_F(ProgramTest, SheetsThatLookMisreadAreReadAsSeenOrWarnedAbout) {
  const std::string title =
      "Warning: Row 1, read as the header row, holds one cell ('Prepared by Finance') but row 5 "
      "holds several: the table seems to start at row 5.\n";
  const std::string no_rows =
      "Error: No data rows were found below the header row. Add at least one sample row.\n";
  struct Case {
    const char* fixture;
    int exit_code;
    std::string sheet_line;  // Empty when the read fails.
    std::string err;
  };
  const Case cases[] = {
      // A hidden first sheet is passed over for the first one shown.
      {"openpyxl-hidden-first-sheet", 0, "  Sheet: Data, columns: 3, sample rows: 3\n", ""},
      {"openpyxl-title-above-table", 1, "", title + no_rows},
      {"libreoffice-hidden-first-sheet-title", 1, "", title + no_rows},
      {"openpyxl-formulas-totals", 0, "  Sheet: Orders, columns: 4, sample rows: 5\n",
       "Warning: Column 'line_total': 4 formula cells have no saved result (the workbook was "
       "saved without calculating it), so the sample lacks their values.\n"
       "Warning: The last row (row 6) looks like a totals row: it starts with 'TOTAL' and holds "
       "the sums of the rows above, yet it is read as a sample.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string file = std::string(c.fixture) + ".xlsx";
    fs::copy_file(fs::path(TABLOOM_SOURCE_DIR) / "testdata" / "reader" / file, directory_ / file);
    // --explain keeps these runs from writing a workbook. The title-row warning comes before the
    // no-rows error when the row read as the header has no data below it.
    const RunResult result = Run({file, "--explain"});
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.err, c.err);
    // Checked only up to the sheet line. A failed read has no sheet line, so its expected text is
    // empty.
    EXPECT_THAT(result.out,
                ::testing::StartsWith(std::string(kBanner) + "Reading sample data from '" + file +
                                      "'...\n" + c.sheet_line));
  }
  // Asked for by name, the hidden sheet is read.
  const RunResult secret =
      Run({"openpyxl-hidden-first-sheet.xlsx", "--sheet", "Secret", "--explain"});
  EXPECT_EQ(secret.exit_code, 0) << secret.err;
  EXPECT_THAT(secret.out, HasSubstr("  Sheet: Secret, columns: 1, sample rows: 2\n"));
}

TEST_F(EndToEndTest, RowCountsBeyondTheCounterAreRefused) {
  // 5000000000 is far above the row limit and is refused with the same message: only the banner,
  // and no file.
  const RunResult result = Run({"customers.xlsx", "--rows", "5000000000"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, kBanner);
  EXPECT_EQ(result.err,
            "Error: --rows must be at most 1048575 (a worksheet holds 1048576 rows including the "
            "header).\n");
  EXPECT_FALSE(fs::exists(directory_ / "synthesized_data.xlsx"));
}

TEST_F(EndToEndTest, OutputOverTheInputIsRefusedAndTheSampleKept) {
  const std::string sample = ReadFile(directory_ / "customers.xlsx");
  fs::create_symlink("customers.xlsx", directory_ / "link.xlsx");
  fs::create_hard_link(directory_ / "customers.xlsx", directory_ / "hard.xlsx");
  // The plain name, "./customers" (which gains ".xlsx"), a symbolic link and a hard link all name
  // the input, and all are refused.
  for (const char* output : {"customers.xlsx", "./customers", "link.xlsx", "hard.xlsx"}) {
    SCOPED_TRACE(output);
    const RunResult result = Run({"customers.xlsx", "-o", output});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, kBanner);
    EXPECT_EQ(result.err,
              "Error: The output path is the input workbook; choose another output path.\n");
    EXPECT_EQ(ReadFile(directory_ / "customers.xlsx"), sample);
    // The symbolic link is not replaced by a regular file either.
    EXPECT_TRUE(fs::is_symlink(directory_ / "link.xlsx"));
  }
}

TEST_F(EndToEndTest, ExplainNamesEachColumnsReasonAndWritesNoWorkbook) {
  const RunResult result = Run({"customers.xlsx", "--explain"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The Why column is as wide as its longest reason, the e-mail line's. Status has five
  // categories, each seen once, so all five are listed with no "more".
  EXPECT_EQ(result.out,
            std::string(kBanner) +
                "Reading sample data from 'customers.xlsx'...\n"
                "  Sheet: Customers, columns: 7, sample rows: 12\n"
                "  #  Column      Kind               Format    Why                              "
                "               Learned\n"
                "  1  CustomerId  SequentialInteger  Integer   id header                        "
                "               continues from 13\n"
                "  2  Name        PersonName         General   person-name header               "
                "               names in the chosen name style\n"
                "  3  Email       Email              General   12 of 12 cells are texts, all "
                "e-mail addresses  ava.thompson<number>@example.com\n"
                "  4  State       UsState            General   US-state header                  "
                "               12 samples\n"
                "  5  Amount      Currency           Currency  money header                     "
                "               15.75 to 2100\n"
                "  6  SignupDate  DateTime           Date      date header                      "
                "               2023-01-14 to 2023-12-05\n"
                "  7  Status      Categorical        General   status header                    "
                "               Active 1, Pending 1, Inactive 1, Closed 1, On Hold 1\n");
  EXPECT_FALSE(fs::exists(directory_ / "synthesized_data.xlsx"));
}

// Replaces the one occurrence of `from` in `text`.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A missing piece is reported as a failure naming the text sought, and the text comes back
  // unchanged.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The values of one column of an output workbook, as texts or numbers.
std::vector<TableCellValue> ColumnOf(const ExcelTableData& table, const std::string& header) {
  const auto it = std::find(table.headers.begin(), table.headers.end(), header);
  std::vector<TableCellValue> cells;
  // An unknown header gives an empty list.
  if (it == table.headers.end()) return cells;
  const auto column = static_cast<std::size_t>(it - table.headers.begin());
  for (const TableRow& row : RowsOf(table)) cells.push_back(row[column]);
  return cells;
}

// A category longer than a cell holds (sample texts that long are imitated
// only in part, but a saved profile may hold one) is cut in every cell it
// fills, and the note names the column once.
TEST_F(EndToEndTest, TextsCutToACellAreReportedOncePerRun) {
  std::vector<TableRow> rows;
  for (const char* remark : {"alpha", "beta", "alpha", "beta"}) {
    rows.push_back({TableCellValue::FromInteger(static_cast<std::int64_t>(rows.size()) + 1),
                    TableCellValue::FromText(remark), TableCellValue::FromText("short")});
  }
  WriteSample(directory_ / "long.xlsx", "S", {"Id", "Remarks", "Code"}, std::move(rows));
  ASSERT_EQ(Run({"long.xlsx", "-r", "1", "--save-profile", "p.json"}).exit_code, 0);
  // 40,000 x's exceed the 32,767 characters a cell holds. The edit puts this text where the
  // category "alpha" was.
  const std::string long_text(40000, 'x');
  std::ofstream(directory_ / "edited.json")
      << ReplaceOnce(ReadFile(directory_ / "p.json"), "\"alpha\"", "\"" + long_text + "\"");
  const RunResult result =
      Run({"--profile", "edited.json", "-r", "40", "--seed", "3", "-o", "out"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  // The note names the column once, just before the success line, even though many cells were cut.
  EXPECT_THAT(result.out, HasSubstr("  Note: Texts longer than a cell holds (32767 characters) "
                                    "were cut in column 'Remarks'.\nWrote 40 synthesized rows"));
  const ExcelTableData output =
      ExcelWorkbookReader::Read((directory_ / "out.xlsx").string(), std::nullopt);
  ASSERT_EQ(output.RowCount(), 40u);
  for (const TableRow& row : RowsOf(output)) {
    const std::string& remark = *row[1].IfText();
    // Each cell holds either the untouched category or the long one, cut to exactly 32,767
    // characters.
    EXPECT_TRUE(remark == "beta" || remark == std::string(32767, 'x')) << remark.size();
  }
}

TEST_F(EndToEndTest, LearnEditAndGenerateFromTheSavedProfile) {
  const RunResult saved = Run({"customers.xlsx", "-r", "3", "--save-profile", "p.json"});
  ASSERT_EQ(saved.exit_code, 0) << saved.err;
  EXPECT_THAT(saved.out, HasSubstr("  Sheet: Customers, columns: 7, sample rows: 12\n"
                                   "  Saved profile to 'p.json'.\n"
                                   "  Name style: mock\n"
                                   "Wrote 3 synthesized rows to"));
  // A user narrows the money range, drops every status but Pending and adds
  // a status of their own.
  std::string profile = ReadFile(directory_ / "p.json");
  profile = ReplaceOnce(profile, "\"decimal_min\": 15.75", "\"decimal_min\": 500");
  profile = ReplaceOnce(profile, "\"decimal_max\": 2100.0", "\"decimal_max\": 600");
  profile = ReplaceOnce(profile, "\"On Hold\"\n", "\"On Hold\",\n \"Archived\"\n");
  const std::size_t weights = profile.find("\"category_weights\": [");
  ASSERT_NE(weights, std::string::npos);
  // Weights follow the category order in the file: Active, Pending, Inactive, Closed, On Hold,
  // then the added Archived. Pending gets 3, Archived 1 and the rest 0, so roughly three Pending
  // rows are drawn for each Archived one.
  profile.replace(weights, profile.find(']', weights) + 1 - weights,
                  "\"category_weights\": [0, 3, 0, 0, 0, 1]");
  std::ofstream(directory_ / "edited.json") << profile;

  const RunResult result = Run({"--profile", "edited.json", "--rows", "400", "-o", "out"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, std::string(kBanner) +
                            "Reading profile from 'edited.json'...\n"
                            "  Sheet: Customers, columns: 7\n"
                            "  Name style: mock\n"
                            "Wrote 400 synthesized rows to 'out.xlsx'.\n");
  const ExcelTableData output =
      ExcelWorkbookReader::Read((directory_ / "out.xlsx").string(), std::nullopt);
  EXPECT_EQ(output.sheet_name, "Customers");
  EXPECT_EQ(output.headers, (std::vector<std::string>{"CustomerId", "Name", "Email", "State",
                                                      "Amount", "SignupDate", "Status"}));
  ASSERT_EQ(output.RowCount(), 400u);
  std::map<std::string, int> statuses;
  for (const TableCellValue& cell : ColumnOf(output, "Status")) ++statuses[*cell.IfText()];
  EXPECT_EQ(statuses.size(), 2u);
  EXPECT_GT(statuses["Pending"], statuses["Archived"]);
  EXPECT_GT(statuses["Archived"], 0);
  for (const TableCellValue& cell : ColumnOf(output, "Amount")) {
    // Rounding to cents may reach the top of the range.
    EXPECT_GE(AsNumber(cell), 500.0);
    EXPECT_LE(AsNumber(cell), 600.0);
  }
  // The edits leave the id column alone, so ids still continue from 13.
  EXPECT_EQ(*ColumnOf(output, "CustomerId").front().IfInteger(), 13);
}

// A profile saved from a run and left alone makes the workbook that run
// makes, byte for byte: formats, widths, ids and all, also for an id column
// whose cells were empty.
TEST_F(EndToEndTest, UneditedProfileMakesTheWorkbooksOwnBytes) {
  WriteSample(directory_ / "empty-ids.xlsx", "S", {"Id", "Tier", "Name"},
              {{TableCellValue(), TableCellValue::FromText("gold"), TableCellValue::FromText("x")},
               {TableCellValue(), TableCellValue::FromText("gold"), TableCellValue::FromText("y")},
               {TableCellValue(), TableCellValue::FromText("tin"), TableCellValue::FromText("z")}});
  for (const char* fixture : {"openpyxl-times.xlsx", "libreoffice-european-formats.xlsx"}) {
    fs::copy_file(fs::path(TABLOOM_SOURCE_DIR) / "testdata" / "reader" / fixture,
                  directory_ / fixture);
  }
  for (const char* sample : {"customers.xlsx", "empty-ids.xlsx", "openpyxl-times.xlsx",
                             "libreoffice-european-formats.xlsx"}) {
    for (const bool keep_formats : {false, true}) {
      SCOPED_TRACE(std::string(sample) + (keep_formats ? " kept" : " fixed"));
      // Each sample, with fixed and with kept formats, runs once from the sample while saving a
      // profile, then once from that profile with the same seed, today and row count. The two
      // workbooks must be identical byte for byte.
      std::vector<std::string> options = {"--seed", "9", "--today", "2024-03-01", "-r", "300"};
      if (keep_formats) options.push_back("--keep-formats");
      std::vector<std::string> from_sample = {sample, "--save-profile", "p.json", "-o", "a"};
      from_sample.insert(from_sample.end(), options.begin(), options.end());
      const RunResult learned = Run(from_sample);
      ASSERT_EQ(learned.exit_code, 0) << learned.err;
      std::vector<std::string> from_profile = {"--profile", "p.json", "-o", "b"};
      from_profile.insert(from_profile.end(), options.begin(), options.end());
      const RunResult generated = Run(from_profile);
      ASSERT_EQ(generated.exit_code, 0) << generated.err;
      EXPECT_EQ(generated.err, "");
      const std::string a = ReadFile(directory_ / "a.xlsx");
      ASSERT_FALSE(a.empty());
      EXPECT_TRUE(a == ReadFile(directory_ / "b.xlsx")) << "the saved profile's output differs";
    }
    if (std::string(sample) == "empty-ids.xlsx") {
      // The empty id column still gives the ids 1, 2, 3 that the names carry.
      const ExcelTableData output = ExcelWorkbookReader::Read((directory_ / "b.xlsx").string(), {});
      const std::vector<TableCellValue> ids = ColumnOf(output, "Id");
      ASSERT_FALSE(ids.empty());
      EXPECT_EQ(ids.front(), TableCellValue::FromInteger(1));
    }
  }
}

// Edited kinds and roles rule: a ticket id turned into text is made as text
// and no longer gives the rows their ids; a role moved to another column
// makes that column continue the ids.
TEST_F(EndToEndTest, EditedKindsAndRolesOfASavedProfileAreFollowed) {
  WriteSample(directory_ / "t.xlsx", "T", {"ticket_id", "Name", "Seq"},
              {{TableCellValue::FromInteger(7), TableCellValue::FromText("a"),
                TableCellValue::FromInteger(40)},
               {TableCellValue::FromInteger(8), TableCellValue::FromText("b"),
                TableCellValue::FromInteger(41)}});
  // With --explain the profile is saved and no workbook is written.
  ASSERT_EQ(Run({"t.xlsx", "--explain", "--save-profile", "p.json"}).exit_code, 0);
  const std::string saved = ReadFile(directory_ / "p.json");
  ASSERT_THAT(saved, HasSubstr("\"role\": \"id\""));

  // The integer members give way to a text sample, so the edited column has texts to draw from.
  std::string text = ReplaceOnce(saved, "\"kind\": \"SequentialInteger\"", "\"kind\": \"Text\"");
  text = ReplaceOnce(text,
                     "\"integer_min\": 7,\n      \"integer_max\": 8,\n"
                     "      \"next_sequential_value\": 9",
                     "\"text_samples\": [\"TCK-7\"]");
  std::ofstream(directory_ / "text.json") << text;
  const RunResult as_text = Run({"--profile", "text.json", "-r", "3", "-o", "text", "--explain"});
  ASSERT_EQ(as_text.exit_code, 0) << as_text.err;
  EXPECT_THAT(as_text.out, HasSubstr("  1  ticket_id  Text"));
  ASSERT_EQ(Run({"--profile", "text.json", "-r", "3", "-o", "text"}).exit_code, 0);
  const ExcelTableData texts = ExcelWorkbookReader::Read((directory_ / "text.xlsx").string(), {});
  for (const TableCellValue& cell : ColumnOf(texts, "ticket_id")) {
    EXPECT_NE(cell.IfText(), nullptr) << cell.AsString().value_or("(none)");
  }
  // With no id column, mock names start at 1.
  EXPECT_EQ(*ColumnOf(texts, "Name").front().IfText(), "test 1");

  // The role moved to Seq: its ids lead, and the names carry them.
  std::string moved = ReplaceOnce(saved, "\"role\": \"id\"", "\"role\": \"none\"");
  moved = ReplaceOnce(moved, "\"name\": \"Seq\",\n      \"kind\": \"SequentialInteger\",",
                      "\"name\": \"Seq\",\n      \"kind\": \"SequentialInteger\",\n"
                      "      \"role\": \"id\",");
  std::ofstream(directory_ / "moved.json") << moved;
  const RunResult moved_run = Run({"--profile", "moved.json", "-r", "3", "-o", "moved"});
  ASSERT_EQ(moved_run.exit_code, 0) << moved_run.err;
  const ExcelTableData seq = ExcelWorkbookReader::Read((directory_ / "moved.xlsx").string(), {});
  // Seq's samples end at 41, so it continues at 42 and the names carry 42. ticket_id, now without
  // the role, continues its own sequence at 9.
  EXPECT_EQ(*ColumnOf(seq, "Name").front().IfText(), "test 42");
  EXPECT_EQ(*ColumnOf(seq, "ticket_id").front().IfInteger(), 9);
}

TEST_F(EndToEndTest, BadProfilesAreOneErrorLineNamingColumnAndMember) {
  ASSERT_EQ(Run({"customers.xlsx", "--explain", "--save-profile", "p.json"}).exit_code, 0);
  const std::string good = ReadFile(directory_ / "p.json");
  struct Case {
    std::string json;
    std::string err;
  };
  // Each error names the file, the column's position counted from 1, its header, and the member.
  const std::string amount = "Error: Profile 'bad.json', column 5 ('Amount'), member ";
  const Case cases[] = {
      {ReplaceOnce(good, "\"kind\": \"Currency\"", "\"kind\": \"Money\""),
       amount +
           "'kind': unknown kind 'Money' (one of Boolean, SequentialInteger, Integer, Decimal, "
           "Currency, DateTime, Guid, Email, Categorical, PersonName, FirstName, LastName, "
           "UsState, Phone, Address, Text).\n"},
      {ReplaceOnce(good, "\"decimal_min\": 15.75", "\"decimal_min\": 9999"),
       amount + "'decimal_min': lies above decimal_max.\n"},
      {ReplaceOnce(good, "\"decimal_max\": 2100.0", "\"decimal_max\": \"lots\""),
       amount + "'decimal_max': must be a number.\n"},
      {ReplaceOnce(good, "\"decimal_max\": 2100.0", "\"decimal_max\": 2100.0, \"step\": 5"),
       amount + "'step': unknown member.\n"},
      {ReplaceOnce(good, "\"integer_min\": 1,", ""),
       "Error: Profile 'bad.json', column 1 ('CustomerId'), member 'integer_min': missing.\n"},
      {ReplaceOnce(good, "\"category_weights\": [\n        1,", "\"category_weights\": [\n -1,"),
       "Error: Profile 'bad.json', column 7 ('Status'), member 'category_weights': weight 1 is "
       "negative.\n"},
      {ReplaceOnce(
           good,
           "\"category_weights\": [\n        1,\n        1,\n        1,\n        1,\n        1\n",
           "\"category_weights\": [0, 0, 0, 0, 0\n"),
       "Error: Profile 'bad.json', column 7 ('Status'), member 'category_weights': are all 0; "
       "give at least one a weight.\n"},
      {ReplaceOnce(good, "\"sheet\": \"Customers\",", "\"sheet\": \"Customers\""),
       "Error: Profile 'bad.json': not valid JSON: line 3, column 11: syntax error while parsing "
       "object - unexpected string literal; expected '}'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::ofstream(directory_ / "bad.json", std::ios::trunc) << c.json;
    const RunResult result = Run({"--profile", "bad.json", "-o", "out"});
    EXPECT_EQ(result.exit_code, 1);
    // Nothing beyond the reading line is printed before the single error line.
    EXPECT_EQ(result.out, kBanner + "Reading profile from 'bad.json'...\n");
    EXPECT_EQ(result.err, c.err);
  }
  const RunResult missing = Run({"--profile", "none.json"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "Error: Profile file not found: 'none.json'.\n");
  EXPECT_FALSE(fs::exists(directory_ / "out.xlsx"));
}

TEST_F(EndToEndTest, TodayFixesDatesMeasuredFromToday) {
  // A date header over cells without a date spans the year up to today.
  WriteSample(directory_ / "dates.xlsx", "S", {"created_at"},
              {{TableCellValue::FromText("soon")},
               {TableCellValue::FromText("later")},
               {TableCellValue::FromText("never")}});
  // The cells are not dates, so the header alone sets the range. With --today 2020-06-15, dates
  // fall from 2019-06-15 up to, but not including, 2020-06-15.
  const RunResult result = Run({"dates.xlsx", "--today", "2020-06-15", "-r", "200", "-o", "out"});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const ExcelTableData output = ExcelWorkbookReader::Read((directory_ / "out.xlsx").string(), {});
  ASSERT_EQ(output.RowCount(), 200u);
  for (const TableRow& row : RowsOf(output)) {
    ASSERT_NE(row[0].IfDate(), nullptr);
    EXPECT_GE(*row[0].IfDate(), DateTime::FromParts(2019, 6, 15));
    EXPECT_LT(*row[0].IfDate(), DateTime::FromParts(2020, 6, 15));
  }
}

TEST_F(EndToEndTest, UnseededRunsDiffer) {
  ASSERT_EQ(Run({"customers.xlsx", "-o", "a"}).exit_code, 0);
  ASSERT_EQ(Run({"customers.xlsx", "-o", "b"}).exit_code, 0);
  // Without --seed each run draws differently, so the bytes differ.
  EXPECT_NE(ReadFile(directory_ / "a.xlsx"), ReadFile(directory_ / "b.xlsx"));
}

// The modification time and date of every entry in the ZIP central directory.
std::vector<std::pair<unsigned, unsigned>> EntryTimes(const std::string& zip) {
  // u16 and u32 read little-endian integers from the archive bytes.
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(zip[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(zip[at + 1])) << 8;
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<std::pair<unsigned, unsigned>> times;
  // The end record of the ZIP central directory is searched for from the back. It holds the number
  // of entries and where the directory starts.
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return times;
  std::size_t at = u32(end + 16);
  for (unsigned i = 0; i < u16(end + 10) && at + 46 <= zip.size(); ++i) {
    times.emplace_back(u16(at + 12), u16(at + 14));
    // Each central directory header is 46 bytes, plus its name, extra field and comment, whose
    // lengths it stores.
    at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
  }
  return times;
}

TEST_F(EndToEndTest, SeedAndTodayGiveByteIdenticalWorkbooks) {
  // GUIDs, e-mail numbers and a date column measured from today: the values
  // that used to escape the seed.
  std::vector<TableRow> rows;
  for (int i = 0; i < 4; ++i) {
    rows.push_back(
        {TableCellValue::FromText("123e4567-e89b-42d3-a456-42661417400" + std::to_string(i)),
         TableCellValue::FromText("user" + std::to_string(i) + "@example.com"),
         TableCellValue::FromText("pending"), TableCellValue::FromDouble(i * 1.5)});
  }
  WriteSample(directory_ / "s.xlsx", "S", {"Key", "Email", "created_at", "Score"}, rows);
  // More rows than one block, so that several blocks and threads take part.
  const std::vector<std::string> seeded = {"--seed", "5", "--today", "2024-06-01", "-r", "20000"};
  const auto run = [&](std::vector<std::string> args, const std::string& output) {
    args.insert(args.begin(), "s.xlsx");
    args.insert(args.end(), {"-o", output});
    const RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return ReadFile(directory_ / (output + ".xlsx"));
  };
  const std::string a = run(seeded, "a");
  const std::string b = run(seeded, "b");
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "seeded runs differ";
  std::vector<std::string> one_thread = seeded;
  one_thread.insert(one_thread.end(), {"--threads", "1"});
  std::vector<std::string> three_threads = seeded;
  three_threads.insert(three_threads.end(), {"--threads", "3"});
  EXPECT_TRUE(run(one_thread, "t1") == a) << "one thread differs";
  EXPECT_TRUE(run(three_threads, "t3") == a) << "three threads differ";
  // Another day moves the dates, and only a seed makes two runs alike.
  EXPECT_NE(run({"--seed", "5", "--today", "2024-06-02", "-r", "20000"}, "c"), a);
  // Without a seed, two runs with the same today still differ.
  EXPECT_NE(run({"--today", "2024-06-01", "-r", "500"}, "d"),
            run({"--today", "2024-06-01", "-r", "500"}, "e"));
  // No entry carries the time of the run.
  const auto times = EntryTimes(a);
  ASSERT_FALSE(times.empty());
  for (const auto& [time, date] : times) {
    EXPECT_EQ(time, 0u);
    EXPECT_EQ(date, (1u << 5) | 1u);  // 1980-01-01
  }
}

TEST_F(EndToEndTest, SavedProfileNeverReplacesTheInput) {
  const std::string before = ReadFile(directory_ / "customers.xlsx");
  // "./customers.xlsx" names the input under another spelling, so the save is refused before
  // anything is written.
  const RunResult result = Run({"customers.xlsx", "--save-profile", "./customers.xlsx"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "Error: --save-profile would overwrite the input workbook './customers.xlsx'.\n");
  EXPECT_EQ(ReadFile(directory_ / "customers.xlsx"), before);
}

// The profile is written like the workbook: whole or not at all, keeping
// the mode of the file it replaces, refusing what is no regular file or is
// read-only, and naming the reason.
TEST_F(EndToEndTest, SavedProfileIsWrittenWholeOrNotAtAll) {
  const std::string edited = "{\"edited\": \"by hand\"}\n";
  const auto save = [&](const std::string& path, const std::function<void()>& in_child = {}) {
    return RunTabloom({"customers.xlsx", "--explain", "--save-profile", path}, directory_, [&] {
      alarm(30);  // A FIFO nobody reads must not hang the test.
      if (in_child) in_child();
    });
  };
  std::ofstream(directory_ / "kept.json") << edited;
  ASSERT_EQ(chmod((directory_ / "kept.json").c_str(), 0640), 0);
  RunResult result = save("kept.json");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(ReadFile(directory_ / "kept.json"), HasSubstr("\"columns\""));
  struct stat info {};
  ASSERT_EQ(stat((directory_ / "kept.json").c_str(), &info), 0);
  // Replacing the file keeps its 0640 mode.
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  ASSERT_EQ(mkfifo((directory_ / "fifo.json").c_str(), 0666), 0);
  // A FIFO is refused as not a regular file, so the save does not write into it.
  result = save("fifo.json");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "Error: Could not replace the profile file 'fifo.json': it is a FIFO, not a regular "
            "file.\n");

  std::ofstream(directory_ / "read-only.json") << edited;
  ASSERT_EQ(chmod((directory_ / "read-only.json").c_str(), 0444), 0);
  result = save("read-only.json");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "Error: Could not replace the profile file 'read-only.json': it is read-only.\n");
  // A read-only file keeps its hand-edited content.
  EXPECT_EQ(ReadFile(directory_ / "read-only.json"), edited);

  // A write that fails half-way (here past a file-size limit, as on a full
  // disk) keeps the profile that was there.
  std::ofstream(directory_ / "full.json") << edited;
  result = save("full.json", [] {
    // 200 bytes is less than the profile's JSON, so the write fails part way through.
    const rlimit limit{200, 200};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error: Could not write the profile file 'full.json': File too large.\n");
  EXPECT_EQ(ReadFile(directory_ / "full.json"), edited);
  for (const auto& entry : fs::directory_iterator(directory_)) {
    // No temporary file starting with ".full.json" is left in the folder.
    EXPECT_FALSE(entry.path().filename().string().starts_with(".full.json"));
  }
}

// Dates measured from today must be days a spreadsheet shows as dates.
TEST_F(EndToEndTest, TodayOutsideTheSpreadsheetDaysIsRefused) {
  // 1899-12-30 lies before the first allowed day, 1900-01-01.
  const RunResult result = Run({"customers.xlsx", "--today", "1899-12-30"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Error: --today must lie from 1900-01-01 to 9999-12-31.\n");
}

// Runs the program with standard error on a pseudo-terminal (standard output
// goes to a file) and returns what the terminal received.
std::string RunOnTerminal(const std::vector<std::string>& args, const fs::path& directory,
                          int& exit_code) {
  int master = -1;
  // forkpty gives the child a new pseudo-terminal as its standard streams. Standard output is then
  // moved to a file, leaving only standard error on the terminal.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    const int out = open((directory / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(directory.c_str()) != 0 || out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(127);
    std::vector<std::string> copies = args;
    std::vector<char*> argv = {const_cast<char*>(TABLOOM_BINARY)};
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(TABLOOM_BINARY, argv.data());
    _exit(127);
  }
  std::string terminal;
  char buffer[4096];
  // Reading the master ends with an error once the child has closed the slave.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
    terminal.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return terminal;
}

TEST_F(EndToEndTest, ProgressOnlyOnATerminalAndOnlyForLargeRuns) {
  int exit_code = -1;
  const std::string large =
      RunOnTerminal({"customers.xlsx", "-r", "200000", "-o", "large"}, directory_, exit_code);
  EXPECT_EQ(exit_code, 0);
  // Each update rewrites the one line; the last action erases it, so the
  // success line on standard output starts on a clean line.
  EXPECT_THAT(large, testing::MatchesRegex("(\r  Writing rows: [0-9,]+ of 200,000 \\([0-9]+%\\), "
                                           "[0-9,]+ rows/s\x1b\\[K)*\r\x1b\\[K|"));
  EXPECT_THAT(ReadFile(directory_ / ".stdout"),
              testing::EndsWith("Wrote 200000 synthesized rows to 'large.xlsx'.\n"));

  // 100,000 rows stays below the progress threshold, so the terminal receives nothing.
  EXPECT_EQ(RunOnTerminal({"customers.xlsx", "-r", "100000", "-o", "small"}, directory_, exit_code),
            "");
  EXPECT_EQ(exit_code, 0);
  // Not a terminal: nothing, however many rows.
  const RunResult piped = RunBinary({"customers.xlsx", "-r", "200000", "-o", "piped"});
  EXPECT_EQ(piped.exit_code, 0);
  // Standard error is not a terminal here, so even 200,000 rows print no progress.
  EXPECT_EQ(piped.err, "");
}

// Every option of the usage text, as the manual page writes it ("\-\-rows").
TEST(ManualPageTest, DescribesEveryOptionOfTheUsageText) {
  const std::string manual = ReadFile(fs::path(TABLOOM_SOURCE_DIR) / "man" / "tabloom.1");
  ASSERT_FALSE(manual.empty());
  std::istringstream usage(ReadmeUsageBlock());
  std::string line;
  int options = 0;
  while (std::getline(usage, line)) {
    // Only lines that start with two spaces and a dash are option lines.
    if (!line.starts_with("  -")) continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word && word.starts_with("-")) {
      if (word.ends_with(",")) word.pop_back();
      std::string roff;
      // roff writes each '-' as "\-", so "--rows" is looked for as "\-\-rows".
      for (char c : word) roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(manual.find(roff), std::string::npos) << word;
      ++options;
    }
  }
  // At least 14 spellings must be found, so a usage block whose layout changed cannot pass with
  // nothing checked.
  EXPECT_GE(options, 14);
  for (const char* section : {".SH EXIT STATUS", ".SH EXAMPLES", ".SH INPUT LIMITS"}) {
    EXPECT_NE(manual.find(section), std::string::npos) << section;
  }
}

TEST(InstallTest, PutsTheProgramAndItsManualPageUnderThePrefix) {
  const test_support::TemporaryFolder folder;
  const fs::path& prefix = folder.path();
  const std::string command = std::string("'") + TABLOOM_CMAKE + "' --install '" +
                              TABLOOM_BUILD_DIR + "' --prefix '" + prefix.string() + "'";
  // Installs the existing build into a temporary prefix using the configured cmake.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / "tabloom"));
  EXPECT_EQ(ReadFile(prefix / "share" / "man" / "man1" / "tabloom.1"),
            ReadFile(fs::path(TABLOOM_SOURCE_DIR) / "man" / "tabloom.1"));
}

TEST(StreamConsoleTest, ColoursOnlyOnTerminals) {
  std::ostringstream out;
  std::ostringstream err;
  // Neither stream is flagged as a terminal, so no colour codes are written, and errors and
  // warnings still go to the error stream.
  StreamConsole plain(out, false, err, false);
  plain.WriteLine("banner", ConsoleColor::Cyan);
  plain.WriteErrorLine("Error: x");
  plain.WriteWarningLine("Warning: y");
  EXPECT_EQ(out.str(), "banner\n");
  EXPECT_EQ(err.str(), "Error: x\nWarning: y\n");

  std::ostringstream tty_out;
  std::ostringstream tty_err;
  StreamConsole coloured(tty_out, true, tty_err, true);
  coloured.WriteLine("banner", ConsoleColor::Cyan);
  coloured.WriteLine("plain");
  coloured.WriteLine("done", ConsoleColor::Green);
  coloured.WriteErrorLine("Error: x");
  coloured.WriteWarningLine("Warning: y");
  // On terminals, coloured lines are wrapped in a colour code and a reset, while plain lines are
  // left bare.
  EXPECT_EQ(tty_out.str(), "\x1b[96mbanner\x1b[0m\nplain\n\x1b[92mdone\x1b[0m\n");
  EXPECT_EQ(tty_err.str(), "\x1b[91mError: x\x1b[0m\n\x1b[93mWarning: y\x1b[0m\n");
}

TEST(StreamConsoleTest, ControlCharactersAreShownEscaped) {
  struct Case {
    const char* name;
    std::string_view text;
    const char* shown;
  };
  const Case cases[] = {
      {"ordinary text", "Sheet: Caf\u00e9 \u2014 \\share\\a.xlsx \U0001F600 \uFFFD",
       "Sheet: Caf\u00e9 \u2014 \\share\\a.xlsx \U0001F600 \uFFFD"},
      {"escape sequence", "\x1b]0;title\x07\x1b[2J", "\\x1b]0;title\\x07\\x1b[2J"},
      {"line breaks and tab", "a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
      {"NUL and DEL", std::string_view("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1 controls", "\u0080x\u009b2J\u009f", "\\u0080x\\u009b2J\\u009f"},
      {"U+00A0 is no control", "\u00a0", "\u00a0"},
      {"bytes that are not UTF-8",
       "\x9b"
       "2J \xff \xc2",
       "\\x9b"
       "2J \\xff \\xc2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeControlCharacters(c.text), c.shown);
  }

  std::ostringstream tty_out;
  std::ostringstream tty_err;
  StreamConsole coloured(tty_out, true, tty_err, true);
  coloured.WriteLine("Wrote '\x1b[0m'", ConsoleColor::Green);
  coloured.WriteErrorLine("Error: '\n'");
  // The text is escaped before the colour is added, so a reset sequence inside the text cannot end
  // the colour early.
  EXPECT_EQ(tty_out.str(), "\x1b[92mWrote '\\x1b[0m'\x1b[0m\n");
  EXPECT_EQ(tty_err.str(), "\x1b[91mError: '\\x0a'\x1b[0m\n");
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

// The report page with its wall time, the one figure that changes from run
// to run, taken out.
std::string ReportWithoutWallTime(const fs::path& path) {
  std::string page = ReadFile(path);
  const std::string start = "<span id=\"wall-time\">";
  const std::size_t at = page.find(start);
  if (at != std::string::npos) {
    // Only the text inside the wall-time span is removed. The span's tags stay, so the rest of the
    // page is compared as written.
    page.erase(at + start.size(), page.find("</span>", at) - at - start.size());
  }
  return page;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // Searching again from `at + 1` counts overlapping occurrences too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The example's seven headers. Each use only looks them up, so their order does not matter.
const std::vector<std::string> kExampleHeaders = {"CustomerId", "Amount", "Email", "Name",
                                                  "SignupDate", "State",  "Status"};

// Blocks finish out of order on several threads, each counted into the
// counts of the thread that made it; merged, they give the same page, and
// the report changes nothing in the workbook.
TEST_F(EndToEndTest, ReportIsTheSameAtAnyThreadCountAndLeavesTheWorkbookAlone) {
  const std::vector<std::string> common = {"customers.xlsx", "--seed", "7",    "--today",
                                           "2026-01-02",     "--rows", "30000"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = common;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // A run without a report gives the workbook that each report run must match byte for byte.
  ASSERT_EQ(Run(with({"-o", "plain.xlsx"})).exit_code, 0);
  const std::string plain = ReadFile(directory_ / "plain.xlsx");
  std::string first;
  for (const std::string threads : {"1", "3", "8"}) {
    SCOPED_TRACE(threads + " threads");
    const RunResult result = Run(with(
        {"--threads", threads, "-o", "t" + threads, "--report", "reports/r" + threads + ".html"}));
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("  Wrote the report to 'reports/r" + threads +
                                      ".html'.\nWrote 30000 synthesized rows"));
    EXPECT_TRUE(ReadFile(directory_ / ("t" + threads + ".xlsx")) == plain);
    const std::string page =
        ReportWithoutWallTime(directory_ / "reports" / ("r" + threads + ".html"));
    if (first.empty()) first = page;
    EXPECT_TRUE(page == first) << "differs from the one-thread report";
  }
  // The report counts how many output rows equal a sample row, and how many rows it counted
  // against how many were written.
  EXPECT_THAT(first, HasSubstr("<li>0 of 30,000 rows equal a sample row.</li>"));
  EXPECT_THAT(first, HasSubstr("<dt>Rows written</dt><dd>30,000</dd>"));
  EXPECT_THAT(first, HasSubstr("<li>30,000 rows counted of 30,000 written.</li>"));
}

bool HasHtml5lib() { return std::system("/usr/bin/python3 -c 'import html5lib' 2>/dev/null") == 0; }

// Parses the page with html5lib in strict mode, which stops at the first
// parse error; empty when the page is well-formed HTML.
std::string HtmlErrors(const fs::path& page) {
  const fs::path errors = page.string() + ".errors";
  const std::string command =
      "/usr/bin/python3 -c \"import sys, html5lib; "
      "html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], 'rb').read())\" '" +
      page.string() + "' >'" + errors.string() + "' 2>&1";
  // Exit status 0 means the strict parse raised nothing.
  if (std::system(command.c_str()) == 0) return "";
  const std::string text = ReadFile(errors);
  return text.empty() ? "html5lib failed" : text;
}

TEST_F(EndToEndTest, ReportForEveryWayOfRunning) {
  ASSERT_EQ(Run({"customers.xlsx", "--save-profile", "p.json", "--explain"}).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // A run from a saved profile has no sample rows, and the report says so in place of the
  // comparison.
  const Case cases[] = {
      {{"customers.xlsx"}, "rows equal a sample row."},
      {{"customers.xlsx", "--keep-formats"},
       "<dt>Options</dt><dd>--name-style mock, --keep-formats"},
      {{"customers.xlsx", "--keep-patterns", "--realistic-names"},
       "--keep-patterns found:<ul>\n<li>Name: persons from the built-in lists"},
      {{"--profile", "p.json"}, "No sample rows to compare the output rows with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--rows", "500", "-o", "o.xlsx", "--report", "r.html"});
    const RunResult result = Run(args);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string page = ReadFile(directory_ / "r.html");
    EXPECT_THAT(page, HasSubstr(c.expected));
    for (const std::string& header : kExampleHeaders) {
      EXPECT_THAT(page, HasSubstr(". " + header + "</h3>"));
    }
    // One chart for each column.
    EXPECT_EQ(CountOf(page, "<svg class=\"chart\""), kExampleHeaders.size());
    if (HasHtml5lib()) {
      EXPECT_EQ(HtmlErrors(directory_ / "r.html"), "");
    }
  }
}

// A real browser prints the example's report: every column's name and its
// chart (the legend written in each) reach the printed page.
TEST_F(EndToEndTest, BrowserPrintsTheExampleReport) {
  if (!HasProgram("chromium") || !HasProgram("pdftotext")) {
    GTEST_SKIP() << "chromium or pdftotext missing";
  }
  ASSERT_EQ(
      Run({"customers.xlsx", "--seed", "3", "--rows", "1000", "-o", "o.xlsx", "--report", "r.html"})
          .exit_code,
      0);
  const std::string dir = directory_.string();
  // A new empty profile, and nothing that reaches for the network.
  const std::string command =
      "cd '" + dir +
      "' && timeout 120 chromium --headless --no-sandbox --disable-gpu "
      "--disable-background-networking --disable-component-update --disable-sync --no-first-run "
      "--user-data-dir='" +
      dir + "/browser' --no-pdf-header-footer --print-to-pdf=r.pdf 'file://" + dir +
      "/r.html' >browser.log 2>&1 && pdftotext -layout r.pdf r.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(directory_ / "browser.log");
  const std::string text = ReadFile(directory_ / "r.txt");
  for (const std::string& header : kExampleHeaders) {
    EXPECT_THAT(text, HasSubstr(". " + header)) << header;
  }
  // Each chart's legend includes "output (lower bar)" once, so the count equals the number of
  // columns.
  EXPECT_EQ(CountOf(text, "output (lower bar)"), kExampleHeaders.size());
  EXPECT_THAT(text, HasSubstr("0 of 1,000 rows equal a sample row."));
}

}  // namespace
}  // namespace tabloom
