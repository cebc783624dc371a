/*
 * Checks ParseCommandLine, AvailableCores and FileNameOf against tables of argument lists and
 * their expected action, error, settings or warnings. Most tests run inside the CommandLineTest
 * fixture, which makes each test work in a fresh temporary directory, so relative paths such as
 * "sample.xlsx" resolve to files made there. The helpers Parse and ParseOptions feed argument
 * lists straight to ParseCommandLine; ParseOptions puts the existing workbook first, so its lists
 * exercise only the option walk. Each table loop uses SCOPED_TRACE, so a failing expectation
 * reports the argument list that caused it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

namespace tabloom {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh directory holding sample.xlsx, DATA.XLSX,
// notes.txt and a directory named folder.xlsx.
class CommandLineTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX of `pattern` in place, and the fixture then changes into that
  // directory. Only the existence and names of the files matter to the parser, so each file holds
  // a single "x". The directory folder.xlsx has a workbook's extension but must still fail the
  // regular-file check.
  void SetUp() override {
    previous_ = fs::current_path();
    char pattern[] = "/tmp/tabloom-cli-XXXXXX";
    // An ASSERT in SetUp ends the setup, and gtest then skips the test body, so no test runs
    // outside a fresh directory.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    fs::current_path(directory_);
    for (const char* name : {"sample.xlsx", "DATA.XLSX", "notes.txt"}) std::ofstream(name) << "x";
    fs::create_directory("folder.xlsx");
  }
  // The working directory is restored before the tree is removed. Otherwise the process would sit
  // in a deleted directory, and the next SetUp's fs::current_path() call could fail.
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(directory_);
  }

  // Takes the vector by value so that callers can pass brace lists such as {"-h"} directly.
  static CommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

  // Parses `options` after the input path "sample.xlsx".
  static CommandLine ParseOptions(const std::vector<std::string>& options) {
    // Starting with "sample.xlsx" takes ParseCommandLine down the workbook path: the walk begins
    // at index 1 and the default output lies beside sample.xlsx in the test directory.
    std::vector<std::string> args = {"sample.xlsx"};
    args.insert(args.end(), options.begin(), options.end());
    return ParseCommandLine(args);
  }

  fs::path previous_;
  fs::path directory_;
};

// "-h" and "--help" produce usage only as the first argument. After an input path they are unknown
// options, which the walk ignores with a warning.
TEST_F(CommandLineTest, UsageOnlyForNoArgumentsOrHelpFirst) {
  EXPECT_EQ(Parse({}).action, CommandLineAction::ShowUsage);
  EXPECT_EQ(Parse({"-h"}).action, CommandLineAction::ShowUsage);
  EXPECT_EQ(Parse({"--help", "sample.xlsx"}).action, CommandLineAction::ShowUsage);
  // Elsewhere the help options are unrecognised arguments and ignored.
  EXPECT_EQ(Parse({"sample.xlsx", "-h"}).action, CommandLineAction::Run);
  EXPECT_EQ(Parse({"sample.xlsx", "--help"}).action, CommandLineAction::Run);
}

// ParseCommandLine checks that the input exists, then its extension, then walks the options, then
// checks the row limit. An error stops the later checks, so each case expects the first error in
// that order. In the case "--name-style fancy --rows 2000000", the walk returns at --name-style
// before the row limit is checked.
TEST_F(CommandLineTest, InputChecksComeFirstAndInOrder) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"missing.xlsx"}, "Input file not found: 'missing.xlsx'"},
      // The existence test comes before the extension test.
      {{"data.csv"}, "Input file not found: 'data.csv'"},
      // A directory is not a file.
      {{"folder.xlsx"}, "Input file not found: 'folder.xlsx'"},
      {{""}, "Input file not found: ''"},
      {{"notes.txt"}, "Input must be an .xlsx workbook."},
      // Input errors win over option errors.
      {{"notes.txt", "--name-style", "fancy"}, "Input must be an .xlsx workbook."},
      {{"sample.xlsx", "--name-style", "fancy"}, "--name-style must be 'mock' or 'realistic'."},
      {{"sample.xlsx", "--name-style"}, "--name-style must be 'mock' or 'realistic'."},
      {{"sample.xlsx", "--name-style", "fancy", "--rows", "2000000"},
       "--name-style must be 'mock' or 'realistic'."},
      {{"sample.xlsx", "--rows", "1048576"},
       "--rows must be at most 1048575 (a worksheet holds 1048576 rows including the header)."},
      // Whole numbers too large for the counter are too large for a sheet.
      {{"sample.xlsx", "--rows", "2147483648"},
       "--rows must be at most 1048575 (a worksheet holds 1048576 rows including the header)."},
      {{"sample.xlsx", "-r", " +5000000000 "},
       "--rows must be at most 1048575 (a worksheet holds 1048576 rows including the header)."},
      {{"sample.xlsx", "--rows", "99999999999999999999999"},
       "--rows must be at most 1048575 (a worksheet holds 1048576 rows including the header)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = Parse(c.args);
    EXPECT_EQ(result.action, CommandLineAction::Fail);
    EXPECT_EQ(result.error, c.error);
  }
  // The extension check ignores case, so "DATA.XLSX" counts as a workbook.
  EXPECT_EQ(Parse({"DATA.XLSX"}).action, CommandLineAction::Run);
  // "5000000000" fails TryParseInt32 but passes IsPositiveWholeNumberText, so row_count becomes
  // INT32_MAX. The later "--rows 9" replaces it, and the limit is checked only after the walk, so
  // the run goes ahead.
  EXPECT_EQ(Parse({"sample.xlsx", "--rows", "5000000000", "--rows", "9"}).action,
            CommandLineAction::Run);
}

// Unlike --rows, --threads has no branch that saturates an oversized count. So "2147483648" is
// refused and threads stays absent. In "--threads --rows 9", the refused value's index points at
// "--rows", which is a known option, so it is parsed as one and the rows become 9.
TEST_F(CommandLineTest, ThreadCounts) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::int32_t> threads;
    std::int32_t rows;
  };
  const Case cases[] = {
      {{}, std::nullopt, 25},
      {{"--threads", "1"}, 1, 25},
      {{"--threads", "8", "--threads", "3"}, 3, 25},
      {{"--threads", "2147483647"}, 2147483647, 25},
      // Invalid counts leave the default and are examined as arguments.
      {{"--threads", "0"}, std::nullopt, 25},
      {{"--threads", "-2"}, std::nullopt, 25},
      {{"--threads", "two"}, std::nullopt, 25},
      {{"--threads", "2147483648"}, std::nullopt, 25},
      {{"--threads", "--rows", "9"}, std::nullopt, 9},
      {{"--threads"}, std::nullopt, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = ParseOptions(c.args);
    // ASSERT rather than EXPECT: a case that fails to run ends the test, because its settings
    // would carry no meaning.
    ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
    EXPECT_EQ(result.settings.threads, c.threads);
    EXPECT_EQ(result.settings.row_count, c.rows);
  }
}

// The default follows the cores the process may use, not the machine's.
TEST(AvailableCoresTest, FollowsTheAffinityMask) {
  // The mask is saved before it changes so it can be restored afterwards. AvailableCores should
  // report exactly its count, not hardware_concurrency.
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(AvailableCores(), CPU_COUNT(&saved));
  // The scan finds the lowest core in the mask. It ends because sched_getaffinity succeeded, which
  // leaves at least one bit set.
  std::size_t first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  // The process is pinned to that single core. The result is captured and the mask restored before
  // anything is checked, so a failed expectation cannot leave the rest of the tests running on one
  // core.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const std::int32_t cores = AvailableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(cores, 1);
}

// Each case lists the settings the walk should leave. In "--rows 0 --seed 3", the refused "0" is
// examined next as an unexpected argument, and --seed still applies. In "--sheet --seed 5",
// --sheet takes "--seed" as its value, so "5" is ignored and seed stays absent. Between
// --name-style and --realistic-names, the later one sets the style.
TEST_F(CommandLineTest, OptionWalk) {
  struct Case {
    std::vector<std::string> args;
    std::int32_t rows;
    std::optional<std::int32_t> seed;
    NameStyle style;
    std::optional<std::string> sheet;
  };
  const auto mock = NameStyle::Mock;
  const auto realistic = NameStyle::Realistic;
  const Case cases[] = {
      {{}, 25, std::nullopt, mock, std::nullopt},
      {{"--rows", "100"}, 100, std::nullopt, mock, std::nullopt},
      {{"-r", " 40 "}, 40, std::nullopt, mock, std::nullopt},
      {{"-r", "+7"}, 7, std::nullopt, mock, std::nullopt},
      {{"--rows", "1048575"}, 1048575, std::nullopt, mock, std::nullopt},
      // Invalid counts leave the default and are examined as arguments.
      {{"--rows", "0"}, 25, std::nullopt, mock, std::nullopt},
      {{"--rows", "-5"}, 25, std::nullopt, mock, std::nullopt},
      {{"--rows", "1.5"}, 25, std::nullopt, mock, std::nullopt},
      {{"--rows", "1,000"}, 25, std::nullopt, mock, std::nullopt},
      {{"--rows", "-5000000000"}, 25, std::nullopt, mock, std::nullopt},
      {{"--rows"}, 25, std::nullopt, mock, std::nullopt},
      {{"--rows", "0", "--seed", "3"}, 25, 3, mock, std::nullopt},
      {{"--rows", "--seed", "7"}, 25, 7, mock, std::nullopt},
      {{"--seed", "-1"}, 25, -1, mock, std::nullopt},
      {{"--seed", "0"}, 25, 0, mock, std::nullopt},
      {{"--seed", "-2147483648"}, 25, std::numeric_limits<std::int32_t>::min(), mock, std::nullopt},
      {{"--seed", "-2147483649"}, 25, std::nullopt, mock, std::nullopt},
      {{"--seed", "x", "--rows", "9"}, 9, std::nullopt, mock, std::nullopt},
      {{"--seed", "1", "--seed", "2"}, 25, 2, mock, std::nullopt},
      {{"--sheet", "--seed", "5"}, 25, std::nullopt, mock, "--seed"},
      {{"--sheet", ""}, 25, std::nullopt, mock, ""},
      {{"--sheet"}, 25, std::nullopt, mock, std::nullopt},
      {{"--name-style", "Realistic"}, 25, std::nullopt, realistic, std::nullopt},
      {{"--name-style", "REAL"}, 25, std::nullopt, realistic, std::nullopt},
      {{"--name-style", "test"}, 25, std::nullopt, mock, std::nullopt},
      {{"--realistic-names"}, 25, std::nullopt, realistic, std::nullopt},
      {{"--realistic-names", "--name-style", "mock"}, 25, std::nullopt, mock, std::nullopt},
      {{"--name-style", "mock", "--realistic-names"}, 25, std::nullopt, realistic, std::nullopt},
      // Option names are case-sensitive; unknown arguments are ignored.
      {{"--ROWS", "5", "extra", "-x"}, 25, std::nullopt, mock, std::nullopt},
  };
  // Every case must run, so the loop asserts the action before it reads the settings.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = ParseOptions(c.args);
    ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
    EXPECT_EQ(result.settings.row_count, c.rows);
    EXPECT_EQ(result.settings.seed, c.seed);
    EXPECT_EQ(result.settings.name_style, c.style);
    EXPECT_EQ(result.settings.sheet_name, c.sheet);
  }
}

// Each ignored argument or value yields exactly one warning, in argument order. For "--rows
// 1,000", the refused value is held until the next pass, which finds "1,000" is no option and
// names it once as the unusable value. For "--seed --rows", "--rows" is known, so --seed gets "has
// no value". The trailing --rows is still refused when the walk ends, which adds a second warning
// after the loop.
TEST_F(CommandLineTest, WarnsOnceForEachIgnoredArgumentOrValue) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {{"--rows", "100", "--seed", "-1", "-o", "x", "--sheet", "S", "--realistic-names"}, {}},
      {{"--row", "1000"},
       {"Unknown option '--row' was ignored.", "Unexpected argument '1000' was ignored."}},
      {{"--ROWS", "-h", "--help"},
       {"Unknown option '--ROWS' was ignored.", "Unknown option '-h' was ignored.",
        "Unknown option '--help' was ignored."}},
      {{"other.xlsx", ""},
       {"Unexpected argument 'other.xlsx' was ignored.", "Unexpected argument '' was ignored."}},
      // An unusable value is named once, not again as an unknown argument.
      {{"--rows", "1,000"},
       {"'--rows' needs a positive whole number, not '1,000'; the value was ignored."}},
      {{"-r", "0"}, {"'-r' needs a positive whole number, not '0'; the value was ignored."}},
      {{"-r", "-5"}, {"'-r' needs a positive whole number, not '-5'; the value was ignored."}},
      {{"--rows", "1.5", "--rows", "7"},
       {"'--rows' needs a positive whole number, not '1.5'; the value was ignored."}},
      {{"--seed", "x"}, {"'--seed' needs a whole number, not 'x'; the value was ignored."}},
      // A value that is an option is read as that option.
      {{"--rows", "--seed", "7"}, {"'--rows' has no value; the option was ignored."}},
      {{"--seed", "--rows"},
       {"'--seed' has no value; the option was ignored.",
        "'--rows' has no value; the option was ignored."}},
      {{"--rows"}, {"'--rows' has no value; the option was ignored."}},
      {{"-o"}, {"'-o' has no value; the option was ignored."}},
      {{"--sheet"}, {"'--sheet' has no value; the option was ignored."}},
      {{"-o", ""}, {"'-o' has no value; the option was ignored."}},
      {{"--output", "", "--seed", "4"}, {"'--output' has no value; the option was ignored."}},
      {{"--threads", "0"},
       {"'--threads' needs a positive whole number, not '0'; the value was ignored."}},
      {{"--threads", "1.5"},
       {"'--threads' needs a positive whole number, not '1.5'; the value was ignored."}},
      {{"--threads", "-1"},
       {"'--threads' needs a positive whole number, not '-1'; the value was ignored."}},
      {{"--threads", "-o", "x"}, {"'--threads' has no value; the option was ignored."}},
      {{"--threads"}, {"'--threads' has no value; the option was ignored."}},
  };
  // The action is checked with EXPECT so that a case which fails still has its warnings compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    const CommandLine result = ParseOptions(c.options);
    EXPECT_EQ(result.action, CommandLineAction::Run) << result.error;
    EXPECT_EQ(result.warnings, c.warnings);
  }
  // Warnings gathered before an error are kept.
  const CommandLine failed = Parse({"sample.xlsx", "--row", "--name-style", "fancy"});
  EXPECT_EQ(failed.action, CommandLineAction::Fail);
  EXPECT_EQ(failed.warnings, std::vector<std::string>{"Unknown option '--row' was ignored."});
}

// NamesSameFile first asks fs::equivalent and falls back to comparing absolute, lexically
// normalised paths. The symbolic and hard links are caught by the first test.
// "nowhere/../sample.xlsx" makes fs::equivalent fail because "nowhere" does not exist, so the
// normalised paths decide. The dangling link's target is missing and its path differs, so it is
// not refused.
TEST_F(CommandLineTest, RefusesAnOutputThatIsTheInputFile) {
  const std::string error = "The output path is the input workbook; choose another output path.";
  fs::create_symlink("sample.xlsx", "link.xlsx");
  fs::create_hard_link("sample.xlsx", "hard.xlsx");
  fs::create_symlink("gone.xlsx", "dangling.xlsx");
  fs::create_directory("in");
  std::ofstream("in/synthesized_data.xlsx") << "x";
  // The directory's own name lets "../name/sample.xlsx" climb out through /tmp and back in to the
  // same file.
  const std::string folder = directory_.filename().string();
  struct Case {
    std::vector<std::string> args;
    bool refused;
  };
  const Case cases[] = {
      {{"sample.xlsx", "-o", "sample.xlsx"}, true},
      {{"sample.xlsx", "-o", "sample"}, true},  // ".xlsx" is added first.
      {{"sample.xlsx", "-o", "./sample.xlsx"}, true},
      {{"sample.xlsx", "-o", "../" + folder + "/sample.xlsx"}, true},
      {{"sample.xlsx", "-o", (directory_ / "sample.xlsx").string()}, true},
      {{"sample.xlsx", "-o", "link.xlsx"}, true},
      {{"link.xlsx", "-o", "sample.xlsx"}, true},
      {{"sample.xlsx", "-o", "hard.xlsx"}, true},
      // Through a folder that does not exist yet: the run would make it and
      // then write over the sample.
      {{"sample.xlsx", "-o", "nowhere/../sample.xlsx"}, true},
      // The default output beside an input of that name.
      {{"in/synthesized_data.xlsx"}, true},
      {{"sample.xlsx", "-o", "DATA.XLSX"}, false},  // Another file, replaced as asked.
      {{"sample.xlsx", "-o", "new.xlsx"}, false},
      {{"sample.xlsx", "-o", "dangling.xlsx"}, false},
      {{"sample.xlsx", "-o", "sample.xlsx", "-o", "other"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = Parse(c.args);
    if (c.refused) {
      EXPECT_EQ(result.action, CommandLineAction::Fail);
      EXPECT_EQ(result.error, error);
    } else {
      EXPECT_EQ(result.action, CommandLineAction::Run) << result.error;
    }
  }
}

// The report must not replace a file the run reads or writes, however the
// path is spelt, whether or not the file exists yet.
TEST_F(CommandLineTest, RefusesAReportPathThatNamesAnotherFileOfTheRun) {
  // The link ends in .html but resolves to the input workbook, so fs::equivalent catches it.
  // p.json exists so that the profile cases can compare against a real file.
  fs::create_symlink("sample.xlsx", "link.html");
  std::ofstream("p.json") << "{}";
  struct Case {
    std::vector<std::string> args;
    const char* error;  // Null when the run goes ahead.
  };
  // CheckReportPath compares the report path with the input workbook, the profile file, the output
  // workbook and the --save-profile file, in that order. "x/../s.json" names a file that does not
  // exist yet, so lexical normalisation decides. "synthesized_data.xlsx" relative to the test
  // directory matches the absolute default output.
  const Case cases[] = {
      {{"sample.xlsx", "--report", "sample.xlsx"},
       "The report path is the input workbook; choose another report path."},
      {{"sample.xlsx", "--report", "link.html"},
       "The report path is the input workbook; choose another report path."},
      {{"sample.xlsx", "-o", "out", "--report", "./out.xlsx"},
       "The report path is the output workbook; choose another report path."},
      {{"sample.xlsx", "--report", "synthesized_data.xlsx"},
       "The report path is the output workbook; choose another report path."},
      {{"sample.xlsx", "--save-profile", "s.json", "--report", "x/../s.json"},
       "The report path is the --save-profile file; choose another report path."},
      {{"--profile", "p.json", "--report", "p.json"},
       "The report path is the profile file; choose another report path."},
      {{"--profile", "p.json", "-o", "o.xlsx", "--report", "o.xlsx"},
       "The report path is the output workbook; choose another report path."},
      {{"sample.xlsx", "--report", "report.html"}, nullptr},
      {{"--profile", "p.json", "--report", "report.html"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = Parse(c.args);
    if (c.error) {
      EXPECT_EQ(result.action, CommandLineAction::Fail);
      EXPECT_EQ(result.error, c.error);
    } else {
      EXPECT_EQ(result.action, CommandLineAction::Run) << result.error;
      EXPECT_EQ(result.settings.report_path, "report.html");
    }
  }
}

TEST_F(CommandLineTest, ReportDoesNotApplyToExplain) {
  // With --explain, the report path is dropped with a warning instead of being refused, and the
  // run goes ahead.
  const CommandLine result = ParseOptions({"--explain", "--report", "r.html"});
  EXPECT_EQ(result.action, CommandLineAction::Run);
  EXPECT_FALSE(result.settings.report_path);
  EXPECT_EQ(result.warnings, std::vector<std::string>{"'--report' does not apply to --explain, "
                                                      "which writes no workbook; it was ignored."});
}

// A flag consumes no value. In "--rows --keep-formats", the refused --rows value is a known
// option, so the flag is set and rows stay at 25. --sheet takes "--keep-formats" as its name, so
// there the flag stays off.
TEST_F(CommandLineTest, KeepFormatsIsAFlagThatTakesNoValue) {
  struct Case {
    std::vector<std::string> args;
    bool keep_formats;
    std::int32_t rows;
  };
  const Case cases[] = {
      {{}, false, 25},
      {{"--keep-formats"}, true, 25},
      {{"--keep-formats", "--rows", "3"}, true, 3},
      {{"--rows", "--keep-formats"}, true, 25},
      // Taken as the sheet name, not as the option.
      {{"--sheet", "--keep-formats"}, false, 25},
      {{"--Keep-Formats"}, false, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = ParseOptions(c.args);
    ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
    EXPECT_EQ(result.settings.keep_formats, c.keep_formats);
    EXPECT_EQ(result.settings.row_count, c.rows);
  }
}

TEST_F(CommandLineTest, OutputPath) {
  struct Case {
    std::vector<std::string> options;
    std::string expected;
  };
  // DefaultOutputPath makes the input's directory absolute. After SetUp, that directory is the
  // temporary one.
  const std::string beside_input = (fs::current_path() / "synthesized_data.xlsx").string();
  // "out/result.XLSX" already ends in the extension, whatever its case, so nothing is appended.
  // "-o --seed 5" takes "--seed" as the path, making "--seed.xlsx"; "5" is then an unexpected
  // argument.
  const Case cases[] = {
      {{}, beside_input},
      {{"-o", "report"}, "report.xlsx"},
      {{"--output", "out/result.XLSX"}, "out/result.XLSX"},
      // An empty value counts as none, not as a hidden file ".xlsx".
      {{"-o", ""}, beside_input},
      {{"-o"}, beside_input},
      {{"-o", "a.xlsx", "-o", "b"}, "b.xlsx"},
      // The value is taken whatever it looks like.
      {{"-o", "--seed", "5"}, "--seed.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    EXPECT_EQ(ParseOptions(c.options).settings.output_path, c.expected);
  }
  // The default lies beside the input, made absolute.
  fs::create_directory("in");
  std::ofstream("in/s.xlsx") << "x";
  EXPECT_EQ(Parse({"in/s.xlsx"}).settings.output_path,
            (fs::current_path() / "in" / "synthesized_data.xlsx").string());
  // The directory is normalised, as a user would write it.
  EXPECT_EQ(Parse({"./in/../in/s.xlsx"}).settings.output_path,
            (fs::current_path() / "in" / "synthesized_data.xlsx").string());
  // Lexical normalisation removes "./", so the default matches the plain spelling.
  EXPECT_EQ(Parse({"./sample.xlsx"}).settings.output_path, beside_input);
}

// "--version" acts only as the first argument. Later it is an unknown option, and the run still
// goes ahead.
TEST_F(CommandLineTest, VersionOnlyFirst) {
  EXPECT_EQ(Parse({"--version"}).action, CommandLineAction::ShowVersion);
  EXPECT_EQ(Parse({"--version", "sample.xlsx"}).action, CommandLineAction::ShowVersion);
  EXPECT_EQ(Parse({"sample.xlsx", "--version"}).action, CommandLineAction::Run);
}

TEST_F(CommandLineTest, ExplainSaveProfileAndToday) {
  const CommandLine plain = Parse({"sample.xlsx"});
  EXPECT_FALSE(plain.settings.explain);
  EXPECT_EQ(plain.settings.save_profile_path, std::nullopt);
  EXPECT_EQ(plain.settings.today, std::nullopt);

  // "--save-profile" takes "--p.json" as its path, even though it looks like an option. Of the two
  // --today values, the later one is kept.
  const CommandLine result = Parse({"sample.xlsx", "--explain", "--save-profile", "--p.json",
                                    "--today", "2024-02-29", "--today", "2025-01-31"});
  ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
  EXPECT_TRUE(result.settings.explain);
  // The value is taken whatever it looks like, as for --output.
  EXPECT_EQ(result.settings.save_profile_path, "--p.json");
  EXPECT_EQ(result.settings.today, DateTime::FromParts(2025, 1, 31));
  // The first and last days a spreadsheet shows as dates are usable days.
  for (const char* end : {"1900-01-01", "9999-12-31"}) {
    EXPECT_EQ(Parse({"sample.xlsx", "--today", end}).action, CommandLineAction::Run) << end;
  }
}

// The arguments start with an option and include "--profile", so the walk starts at index 0 and
// input_path stays empty. An explicit "-o x" gains ".xlsx" and stays relative; without it, the
// output is made absolute beside the profile. ParseCommandLine does not check that the profile
// file exists, so "a.json" may be missing.
TEST_F(CommandLineTest, GeneratingFromAProfileNeedsNoWorkbook) {
  std::ofstream("p.json") << "{}";
  struct Case {
    std::vector<std::string> args;
    std::string output;  ///< Relative to the current directory.
    std::int32_t rows;
  };
  const Case cases[] = {
      {{"--profile", "p.json"}, "synthesized_data.xlsx", 25},
      {{"--rows", "7", "--profile", "p.json", "-o", "x"}, "x.xlsx", 7},
      {{"-o", "x", "--profile", "p.json"}, "x.xlsx", 25},
      // A later --profile wins, as other options do.
      {{"--profile", "a.json", "--profile", "p.json", "--explain"}, "synthesized_data.xlsx", 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = Parse(c.args);
    ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
    EXPECT_EQ(result.settings.profile_path, "p.json");
    EXPECT_EQ(result.settings.input_path, "");
    EXPECT_EQ(result.settings.row_count, c.rows);
    // Only the explicit output is relative; the expected default is the current directory joined
    // with the file name.
    EXPECT_EQ(fs::path(result.settings.output_path),
              c.output == "x.xlsx" ? fs::path("x.xlsx") : fs::current_path() / c.output);
  }
  // No worksheet is read from a saved profile, so --sheet is ignored with a warning rather than
  // refused.
  const CommandLine with_sheet = Parse({"--profile", "p.json", "--sheet", "Orders"});
  EXPECT_EQ(with_sheet.action, CommandLineAction::Run);
  EXPECT_EQ(
      with_sheet.warnings,
      std::vector<std::string>{"'--sheet' does not apply to a saved profile; it was ignored."});
  // A saved profile keeps the sample's formats and widths.
  const CommandLine kept = Parse({"--keep-formats", "--profile", "p.json"});
  EXPECT_TRUE(kept.warnings.empty());
  EXPECT_TRUE(kept.settings.keep_formats);
  EXPECT_TRUE(Parse({"--profile", "p.json"}).warnings.empty());
  // The default output lies beside the profile file.
  fs::create_directory("in");
  // The default output takes the profile's directory, "in", and makes it absolute.
  EXPECT_EQ(Parse({"--profile", "in/p.json"}).settings.output_path,
            (fs::current_path() / "in" / "synthesized_data.xlsx").string());
}

// "2023-02-29" is refused by the date parser because 2023 is not a leap year. In "--sheet
// --profile", std::find sees "--profile", so the profile walk runs. But --sheet consumes
// "--profile" as its value, so profile_path stays unset. The settings and warnings are then reset,
// and "--sheet" is tried as the input path.
TEST_F(CommandLineTest, NewOptionsRefuseMissingOrBadValues) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"sample.xlsx", "--today", "2023-02-29"}, "--today must be a date written yyyy-mm-dd."},
      {{"sample.xlsx", "--today", "31.01.2025"}, "--today must be a date written yyyy-mm-dd."},
      {{"sample.xlsx", "--today"}, "--today must be a date written yyyy-mm-dd."},
      {{"sample.xlsx", "--today", "1899-12-30"}, "--today must lie from 1900-01-01 to 9999-12-31."},
      {{"sample.xlsx", "--today", "0050-06-01"}, "--today must lie from 1900-01-01 to 9999-12-31."},
      {{"sample.xlsx", "--save-profile"}, "--save-profile needs a file path."},
      {{"sample.xlsx", "--save-profile", ""}, "--save-profile needs a file path."},
      {{"sample.xlsx", "--report"}, "--report needs a file path."},
      {{"sample.xlsx", "--report", ""}, "--report needs a file path."},
      {{"--profile"}, "--profile needs a file path."},
      {{"--rows", "5", "--profile"}, "--profile needs a file path."},
      {{"sample.xlsx", "--profile", "p.json"},
       "--profile takes the place of the input workbook: give one or the other."},
      // The input checks still come first.
      {{"missing.xlsx", "--profile", "p.json"}, "Input file not found: 'missing.xlsx'"},
      // Without a --profile option, a leading option is taken as the input
      // path, as before; so is a "--profile" consumed as another option's value.
      {{"--rows", "5"}, "Input file not found: '--rows'"},
      {{"--sheet", "--profile"}, "Input file not found: '--sheet'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine result = Parse(c.args);
    EXPECT_EQ(result.action, CommandLineAction::Fail);
    EXPECT_EQ(result.error, c.error);
  }
}

// On this platform a backslash is no separator. "back\\/s.xlsx" has the directory "back\\", whose
// last character is not a separator, so '/' is added before the file name. "a\\s.xlsx" is a single
// file name in the current directory.
TEST_F(CommandLineTest, DefaultOutputJoinsWithTheFileSystemsSeparator) {
  // A backslash is an ordinary file-name character here: a directory whose
  // name ends in one still gets a '/' before the file name.
  struct Case {
    std::string input;
    std::string expected;  ///< Relative to the current directory.
  };
  const Case cases[] = {
      {"back\\/s.xlsx", "back\\/synthesized_data.xlsx"},
      {"a\\b/s.xlsx", "a\\b/synthesized_data.xlsx"},
      {"a\\s.xlsx", "synthesized_data.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const fs::path directory = fs::path(c.input).parent_path();
    // Parent directories are made so that the input exists and passes the existence check.
    if (!directory.empty()) fs::create_directories(directory);
    std::ofstream(c.input) << "x";
    const CommandLine result = Parse({c.input});
    ASSERT_EQ(result.action, CommandLineAction::Run) << result.error;
    // The expected path joins with '/', the separator on the POSIX systems that the sched.h calls
    // here already need.
    EXPECT_EQ(result.settings.output_path, fs::current_path().string() + "/" + c.expected);
  }
}

// FileNameOf scans back to the last separator. "a\\s.xlsx" contains no '/' and so is returned
// whole. "d\\/s.xlsx" splits at the '/'. For "", the scan ends at once and returns an empty view.
TEST(FileNameOfTest, TakesThePartAfterTheLastSlash) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"s.xlsx", "s.xlsx"},       {"in/s.xlsx", "s.xlsx"},  {"/a/b/s.xlsx", "s.xlsx"},
      {"a\\s.xlsx", "a\\s.xlsx"}, {"d\\/s.xlsx", "s.xlsx"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameOf(c.path), c.name);
  }
}

// The fixed seed makes the 2000 argument lists the same on every run. Any list that runs must
// leave a row count from 1 to kMaxRowCount. Any other outcome must be a failure that carries a
// message. With "sample.xlsx" first, usage and version cannot occur.
TEST_F(CommandLineTest, RandomArgumentListsNeverBreakTheWalk) {
  std::mt19937 random(12345);
  // The list holds every option that takes a count, a path or a style, along with help words,
  // blanks, boundary numbers and bytes that are not valid UTF-8. The last word is built with its
  // length, so its embedded null byte is kept.
  const std::vector<std::string> words = {"-r",
                                          "--rows",
                                          "-o",
                                          "--output",
                                          "--sheet",
                                          "--seed",
                                          "--name-style",
                                          "--realistic-names",
                                          "--keep-formats",
                                          "-h",
                                          "--help",
                                          "",
                                          " ",
                                          "0",
                                          "-1",
                                          "99999999999999999999",
                                          "2147483647",
                                          "mock",
                                          "real",
                                          "x.xlsx",
                                          "\xff\xfe",
                                          std::string("a\0b", 3)};
  for (int iteration = 0; iteration < 2000; ++iteration) {
    std::vector<std::string> args = {"sample.xlsx"};
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
      if (random() % 4 == 0) {
        // A quarter of the arguments are 0 to 5 bytes, each drawn from the full range 0 to 255,
        // null included.
        std::string bytes(random() % 6, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 256);
        args.push_back(bytes);
      } else {
        args.push_back(words[random() % words.size()]);
      }
    }
    const CommandLine result = Parse(args);
    // A walk that saturates a count too large for the counter must end as the kTooManyRows
    // failure, never as a run with an out-of-range count.
    if (result.action == CommandLineAction::Run) {
      EXPECT_GE(result.settings.row_count, 1);
      EXPECT_LE(result.settings.row_count, kMaxRowCount);
    } else {
      EXPECT_EQ(result.action, CommandLineAction::Fail);
      EXPECT_FALSE(result.error.empty());
    }
  }
}

}  // namespace
}  // namespace tabloom
