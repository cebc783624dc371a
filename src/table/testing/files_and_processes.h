// Test-only helpers around the file system and child processes: whole-file
// reads and writes, a temporary folder per test, running shell commands and
// external readers, and rows held in memory for the writer.
#ifndef TABLOOM_TABLE_TESTING_FILES_AND_PROCESSES_H_
#define TABLOOM_TABLE_TESTING_FILES_AND_PROCESSES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/excel_table_data.h"
#include "table/row_block_source.h"

namespace tabloom::test_support {

/// The bytes of the file at `path`; fails the test when it cannot be opened.
std::string ReadFile(const std::filesystem::path& path);

/// Replaces the file at `path` with `bytes`; fails the test when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

/// A fresh folder under the system's temporary folder, removed with
/// everything in it when the object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// Names of the folder's entries, sorted.
  std::vector<std::string> List() const;

 private:
  std::filesystem::path path_;
};

/// A fixture whose tests each get a fresh temporary folder.
class TemporaryFolderTest : public ::testing::Test {
 protected:
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  TemporaryFolder folder_;
};

struct CommandResult {
  int exit_code = -1;
  std::string output;  ///< Standard output and standard error together.
};

/// Runs `command` through /bin/sh.
CommandResult RunCommand(const std::string& command);

/// Runs `command` through /bin/sh and returns its standard output; fails the
/// test when it cannot run or exits other than 0.
std::string CommandOutput(const std::string& command);

/// True when `program` is an executable file or found on PATH.
bool HasProgram(const std::string& program);

/// True when python3 can import `module`.
bool HasPythonModule(const std::string& module);

/// `text` quoted for /bin/sh.
std::string ShellQuote(std::string_view text);

/// Rows held in memory, handed out in blocks of `block_rows`.
class VectorBlockSource : public RowBlockSource {
 public:
  VectorBlockSource(std::vector<std::string> column_names, std::vector<TableRow> rows,
                    std::int32_t block_rows = 4096)
      : column_names_(std::move(column_names)), rows_(std::move(rows)), block_rows_(block_rows) {}
  const std::vector<std::string>& ColumnNames() const override { return column_names_; }
  std::int64_t RowCount() const override { return static_cast<std::int64_t>(rows_.size()); }
  std::int32_t BlockRows() const override { return block_rows_; }
  void FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const override {
    const auto first = static_cast<std::size_t>(block_index * block_rows_);
    const std::size_t end = std::min(rows_.size(), first + static_cast<std::size_t>(block_rows_));
    rows.assign(rows_.begin() + static_cast<std::ptrdiff_t>(first),
                rows_.begin() + static_cast<std::ptrdiff_t>(end));
  }

 private:
  std::vector<std::string> column_names_;
  std::vector<TableRow> rows_;
  std::int32_t block_rows_;
};

/// Every row of `rows`, block by block, in row order.
std::vector<TableRow> AllRows(const RowBlockSource& rows);

}  // namespace tabloom::test_support

#endif  // TABLOOM_TABLE_TESTING_FILES_AND_PROCESSES_H_
