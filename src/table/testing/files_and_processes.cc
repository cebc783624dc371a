/*
 * Implements the test helpers that touch the file system and child processes. These cover
 * whole-file reads and writes, a temporary folder removed on destruction, shell commands run
 * through popen, and gathering every row of a block source. Failures are reported as non-fatal
 * test failures, so the helpers return empty or default results rather than stopping the test.
 */
#include "table/testing/files_and_processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tabloom::test_support {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  // The whole file is read through stream-buffer iterators. A file that cannot be opened gives an
  // empty string after the failure is recorded.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the XXXXXX in the buffer, so after success `pattern` holds the created
  // folder's path. On failure it keeps the template.
  std::string pattern = (std::filesystem::temp_directory_path() / "tabloom-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The error-code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TemporaryFolder::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration order is unspecified, so sorting gives tests a fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Runs `command` with its standard output read through a pipe.
CommandResult ReadCommand(const std::string& command) {
  CommandResult result;
  // When popen fails, the result keeps exit code -1 and empty output.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.output.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  // A child that did not exit normally, for example one killed by a signal, reports -1.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

// Standard error is merged into the captured output here. CommandOutput does not merge it, so its
// result holds standard output only.
CommandResult RunCommand(const std::string& command) { return ReadCommand(command + " 2>&1"); }

std::string CommandOutput(const std::string& command) {
  const CommandResult result = ReadCommand(command);
  EXPECT_EQ(result.exit_code, 0) << command << "\n" << result.output;
  return result.output;
}

bool HasProgram(const std::string& program) {
  // A name with a slash is checked directly for execute permission. A bare name is looked up with
  // the shell's `command -v`.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  return RunCommand("command -v " + ShellQuote(program) + " >/dev/null").exit_code == 0;
}

bool HasPythonModule(const std::string& module) {
  return RunCommand("/usr/bin/python3 -c " + ShellQuote("import " + module)).exit_code == 0;
}

// Single-quotes the whole text and turns each quote into quote, backslash-quote, quote, so it's
// becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted += "'";
  return quoted;
}

std::vector<TableRow> AllRows(const RowBlockSource& rows) {
  std::vector<TableRow> all;
  std::vector<TableRow> block;
  const std::int64_t block_rows = rows.BlockRows();
  // Blocks are fetched until the next one would start past the last row. With 10 rows in blocks of
  // 4, indices 0, 1 and 2 give 4, 4 and 2 rows.
  for (std::int64_t index = 0; index * block_rows < rows.RowCount(); ++index) {
    rows.FillBlock(index, block);
    all.insert(all.end(), block.begin(), block.end());
  }
  return all;
}

}  // namespace tabloom::test_support
