// Helpers for the writer's tests: reading a ZIP package back part by part,
// scratch directories, rows held in memory and running external readers.
#ifndef TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_
#define TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/row_source.h"

namespace tabloom::testing {

/// The entries of a ZIP archive, in central-directory order, as (name,
/// content) pairs, read with libzip. Fails the current test (and returns what
/// was read) when libzip rejects the archive or an entry's CRC.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(std::string_view archive);

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

/// A fresh directory under the system's temporary directory, removed with
/// everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }
  /// Names of the directory's entries, sorted.
  std::vector<std::string> List() const;

 private:
  std::filesystem::path path_;
};

/// Rows held in memory, handed out in order.
class VectorRowSource : public RowSource {
 public:
  VectorRowSource(std::vector<std::string> column_names, std::vector<TableRow> rows)
      : column_names_(std::move(column_names)), rows_(std::move(rows)) {}
  const std::vector<std::string>& ColumnNames() const override { return column_names_; }
  const TableRow* Next() override { return next_ < rows_.size() ? &rows_[next_++] : nullptr; }

 private:
  std::vector<std::string> column_names_;
  std::vector<TableRow> rows_;
  std::size_t next_ = 0;
};

struct CommandResult {
  int exit_code = -1;
  std::string output;  ///< Standard output and standard error together.
};

/// Runs `command` through /bin/sh.
CommandResult RunCommand(const std::string& command);

/// True when `program` is an executable file or found on PATH.
bool HasProgram(const std::string& program);

/// `text` quoted for /bin/sh.
std::string ShellQuote(std::string_view text);

}  // namespace tabloom::testing

#endif  // TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_
