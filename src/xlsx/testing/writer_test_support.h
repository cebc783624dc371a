// Helpers for the writer's tests: reading a ZIP package back part by part,
// scratch directories, rows held in memory and running external readers.
#ifndef TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_
#define TABLOOM_XLSX_WRITER_TEST_SUPPORT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/row_block_source.h"
#include "table/row_source.h"
#include "xlsx/package/byte_sink.h"

namespace tabloom::testing {

/// The entries of a ZIP archive, in central-directory order, as (name,
/// content) pairs, read with libzip. Fails the current test (and returns what
/// was read) when libzip rejects the archive or an entry's CRC.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(std::string_view archive);

/// Reads `archive` front to back, as a streaming unzipper does, without
/// looking at the central directory first: each local header, the entry's
/// deflate stream up to its end and the data descriptor behind it (signature,
/// CRC and both sizes, 64-bit wide where the entry is in Zip64 form), checked
/// against what the data held. It then checks the central directory and the
/// end records against the entries walked: same names, order, CRCs, sizes,
/// header offsets, and no byte before, between or after them unaccounted for.
/// Fails the current test at each mismatch; returns the entries read, as
/// (name, content) pairs, up to the first fault that stops the walk.
std::vector<std::pair<std::string, std::string>> WalkZipFromFront(std::string_view archive);

/// One element of a parsed XML document: its name as written (prefix
/// included), its attributes, its child elements and its character data.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<std::unique_ptr<XmlElement>> children;
  std::string text;  ///< The element's own character data, children's excluded.

  /// Names of the child elements, in order.
  std::vector<std::string> ChildNames() const;
  /// The only child named `child_name`; fails the test and returns nullptr
  /// when there is none or more than one.
  const XmlElement* Only(std::string_view child_name) const;
};

/// Parses `xml` with expat, without namespace processing. Fails the test
/// and returns nullptr when the document is not well-formed XML.
std::unique_ptr<XmlElement> ParseXml(std::string_view xml);

/// `text` with every `_xHHHH_` turned into the character it names (as a
/// spreadsheet program reads cell texts and sheet names).
std::string DecodeSpreadsheetEscapes(std::string_view text);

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

// Rows held in memory, handed out in blocks of `block_rows`.
class VectorBlockSource : public RowBlockSource {
 public:
  VectorBlockSource(std::vector<std::string> column_names, std::vector<TableRow> rows,
                    std::int32_t block_rows)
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

// Collects the written bytes in memory.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes; }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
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
