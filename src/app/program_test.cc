#include "app/program.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  return text.str();
}

// Runs the built program as a user would, in `directory`, capturing both
// streams (neither is a terminal, so no colour codes are expected).
RunResult RunTabloom(const std::vector<std::string>& args, const fs::path& directory) {
  const fs::path out_path = directory / ".stdout";
  const fs::path err_path = directory / ".stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) {
      _exit(127);
    }
    std::vector<char*> argv;
    std::string binary = TABLOOM_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return result;
}

const char kBanner[] = "=== Offline Tabloom ===\n";

const char kUsage[] =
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
    "  Address / Street    Synthetic street addresses\n";

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tabloom-program-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    std::ofstream(directory_ / "notes.txt") << "not a workbook";
  }
  void TearDown() override { fs::remove_all(directory_); }

  RunResult Run(const std::vector<std::string>& args) { return RunTabloom(args, directory_); }

  fs::path directory_;
};

TEST_F(ProgramTest, UsageForNoArgumentsAndHelp) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-h"}, {"--help"}, {"--help", "x.xlsx"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = Run(args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, std::string(kBanner) + kUsage);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(ProgramTest, EarlyErrorsGoToStandardErrorWithExitCodeOne) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{"missing.xlsx"}, "Error: Input file not found: 'missing.xlsx'\n"},
      {{"notes.txt"}, "Error: Input must be an .xlsx workbook.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = Run(c.args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, kBanner);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(ProgramTest, OptionErrorsStopBeforeAnythingIsRead) {
  // The workbook is not valid: reaching the reader would give another error.
  std::ofstream(directory_ / "broken.xlsx") << "not a zip";
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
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
    EXPECT_EQ(result.out, kBanner);
    EXPECT_EQ(result.err, c.err);
  }
}

TEST_F(ProgramTest, FailureInsideTheRunIsOneErrorLine) {
  std::ofstream(directory_ / "broken.xlsx") << "not a zip";
  const RunResult result = Run({"broken.xlsx"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, std::string(kBanner) + "Reading sample data from 'broken.xlsx'...\n");
  EXPECT_THAT(result.err, testing::StartsWith("Error: "));
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(directory_ / "synthesized_data.xlsx"));
}

TEST(StreamConsoleTest, ColoursOnlyOnTerminals) {
  std::ostringstream out;
  std::ostringstream err;
  StreamConsole plain(out, false, err, false);
  plain.WriteLine("banner", ConsoleColor::Cyan);
  plain.WriteErrorLine("Error: x");
  EXPECT_EQ(out.str(), "banner\n");
  EXPECT_EQ(err.str(), "Error: x\n");

  std::ostringstream tty_out;
  std::ostringstream tty_err;
  StreamConsole coloured(tty_out, true, tty_err, true);
  coloured.WriteLine("banner", ConsoleColor::Cyan);
  coloured.WriteLine("plain");
  coloured.WriteLine("done", ConsoleColor::Green);
  coloured.WriteErrorLine("Error: x");
  EXPECT_EQ(tty_out.str(), "\x1b[96mbanner\x1b[0m\nplain\n\x1b[92mdone\x1b[0m\n");
  EXPECT_EQ(tty_err.str(), "\x1b[91mError: x\x1b[0m\n");
}

}  // namespace
}  // namespace tabloom
