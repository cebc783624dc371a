/*
 * Tests ExcelWorkbookWriter::Write end to end: the exact bytes of every package part for a small
 * sheet, the path overload's file handling (replacing atomically, cleaning up on failure, error
 * messages that name the path, symbolic links, permissions), escaping of texts XML cannot carry, a
 * zip layout that streaming readers can walk, sheets wider than XFD, identical output at any
 * thread count and block size, and which block error gets reported. Most tests write out.xlsx
 * through the fixture into a temporary folder and read the parts back with the test-support zip
 * reader. The last tests hand the package to external readers and skip when a reader is not
 * installed.
 */
#include "xlsx/writer/excel_workbook_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "table/date_time.h"
#include "table/errors.h"
#include "xlsx/testing/writer_test_support.h"
#include "xlsx/writer/output_stylesheet.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using F = NumberDisplayFormat;

// The declaration that begins every part, matching the writer's own, so expected parts can be
// built by concatenation.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Pairs each header with the format at the same index, so `formats` must be at least as long as
// `headers`; widths and per-column number formats keep their defaults.
std::vector<ExcelWorkbookWriter::OutputColumn> Columns(
    const std::vector<std::string>& headers, const std::vector<NumberDisplayFormat>& formats) {
  std::vector<ExcelWorkbookWriter::OutputColumn> columns;
  for (std::size_t i = 0; i < headers.size(); ++i) columns.push_back({headers[i], formats[i]});
  return columns;
}

// Sets only the thread count and leaves no progress callback.
ExcelWorkbookWriter::WriteOptions Threads(int threads) {
  ExcelWorkbookWriter::WriteOptions options;
  options.threads = threads;
  return options;
}

TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
TableCellValue Text(std::string value) { return TableCellValue::FromText(std::move(value)); }
// `hour` defaults to 0, giving midnight; the full-package test uses hour 12 to get a half-day
// serial.
TableCellValue Date(int year, int month, int day, int hour = 0) {
  return TableCellValue::FromDate(DateTime::FromParts(year, month, day, hour));
}

// Makes `good_rows` rows and then throws, as a generator failing midway.
class FailingGenerator : public RowBlockSource {
 public:
  // RowCount is one more than `good_rows`, so the block that holds the last row always throws.
  explicit FailingGenerator(std::int64_t good_rows) : good_rows_(good_rows) {}
  const std::vector<std::string>& ColumnNames() const override { return names_; }
  std::int64_t RowCount() const override { return good_rows_ + 1; }
  std::int32_t BlockRows() const override { return 4096; }
  // Block b covers rows b * 4096 up to `end`, capped at RowCount. Example: good_rows 1000 gives
  // RowCount 1001, and block 0 ends at 1001 > 1000, so the only block throws; with 1'000'000 the
  // first 244 blocks fill and block 244 throws.
  void FillBlock(std::int64_t block, std::vector<TableRow>& rows) const override {
    const std::int64_t end = std::min(RowCount(), (block + 1) * BlockRows());
    if (end > good_rows_) throw InvalidOperationError("The generator failed.");
    // Each row has one integer cell, matching the single "Id" column name.
    rows.assign(static_cast<std::size_t>(end - block * BlockRows()), TableRow{Int(1)});
  }

 private:
  std::vector<std::string> names_ = {"Id"};
  std::int64_t good_rows_;
};

class ExcelWorkbookWriterTest : public ::testing::Test {
 protected:
  // Every test writes the same file name inside its own temporary folder, so `scratch_.List()`
  // shows exactly what a write leaves behind.
  std::filesystem::path OutputPath() const { return scratch_.path() / "out.xlsx"; }

  // Writes through the path overload with default options, so on one thread; when `widths` is
  // shorter than `headers`, the remaining columns keep width 0.
  void Write(std::string_view sheet_name, const std::vector<std::string>& headers,
             const std::vector<NumberDisplayFormat>& formats, const RowBlockSource& rows,
             const std::vector<double>& widths = {}) {
    std::vector<ExcelWorkbookWriter::OutputColumn> columns = Columns(headers, formats);
    for (std::size_t i = 0; i < widths.size(); ++i) columns[i].width = widths[i];
    ExcelWorkbookWriter::Write(OutputPath().string(), sheet_name, columns, rows);
  }

  // Entries come back as name and content pairs in archive order, which the tests rely on when
  // they index parts by position.
  std::vector<std::pair<std::string, std::string>> WrittenParts() const {
    return test_support::ReadZipEntries(test_support::ReadFile(OutputPath()));
  }

  // Records a failure and returns an empty text, so the caller's own checks keep running and fail
  // too.
  std::string WrittenSheet() const {
    for (const auto& [name, content] : WrittenParts()) {
      if (name == "xl/worksheets/sheet1.xml") return content;
    }
    ADD_FAILURE() << "no worksheet part";
    return "";
  }

  test_support::TemporaryFolder scratch_;
};

TEST_F(ExcelWorkbookWriterTest, NoColumnsIsRefusedBeforeAnythingIsCreated) {
  const auto write = [&] {
    // The source has rows, so the refusal comes from the empty column list and not from a lack of
    // data.
    const test_support::VectorBlockSource rows({"A"}, {{Int(1)}});
    Write("Sheet", {}, {}, rows);
  };
  const auto refused = ThrowsMessage<InvalidOperationError>(
      StrEq("Cannot write a workbook without column headers."));
  // The refusal is checked twice: first with an existing file that must survive byte for byte,
  // then with no file, where nothing may be created.
  test_support::WriteFile(OutputPath(), "what the user had");
  EXPECT_THAT(write, refused);
  EXPECT_EQ(test_support::ReadFile(OutputPath()), "what the user had");
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
  std::filesystem::remove(OutputPath());
  EXPECT_THAT(write, refused);
  EXPECT_THAT(scratch_.List(), ::testing::IsEmpty());
}

// The whole package, part by part, for a small sheet that has a cell of each
// kind: the header row, a blank, a boolean, numbers under each display
// format, dates, texts that need escaping, and a header without values.
TEST_F(ExcelWorkbookWriterTest, WritesEveryPartExactly) {
  // Row 2 has a blank text of spaces and a missing Score, so both kinds of empty cell are covered.
  const test_support::VectorBlockSource rows(
      {"Id", "Name", "Amount", "Signup", "Active", "Score"},
      {
          {Int(5), Text("Ann & Bob"), Real(1234.5), Date(2024, 1, 1),
           TableCellValue::FromBoolean(true), Real(0.1)},
          {Int(6), Text("   "), Real(10.125), Date(2024, 1, 1, 12),
           TableCellValue::FromBoolean(false), TableCellValue()},
      });
  // "Id2" matches no column name of the source, so its cells come out empty; the sheet name's
  // outer spaces are trimmed and its `&` and quotes are escaped in the attribute.
  Write(" R&D \"Q1\" ", {"Id", "Name", "Amount", "Signup", "Active", "Score", "Id2"},
        {F::Integer, F::General, F::Currency, F::Date, F::General, F::General, F::Integer}, rows,
        {4, 11.5, 12, 12, 8, 9, 60});

  const std::string ns = "http://schemas.openxmlformats.org/";
  // The order of the pairs is the order in which the writer adds the parts. In the worksheet,
  // Integer cells get style 1, Currency style 2 with 10.125 shown as 10.12, Date style 3 with
  // 2024-01-01 as 45292 and noon as 45292.5, General numbers style 0, and booleans t="b". A text
  // of only spaces and a missing value both become empty cells.
  EXPECT_THAT(
      WrittenParts(),
      ElementsAre(
          Pair("[Content_Types].xml",
               kDeclaration + ("<Types xmlns=\"" + ns + "package/2006/content-types\">") +
                   "<Default Extension=\"rels\" "
                   "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                   "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                   "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                   "</Types>"),
          Pair("_rels/.rels",
               kDeclaration + ("<Relationships xmlns=\"" + ns + "package/2006/relationships\">") +
                   "<Relationship Id=\"rId1\" Type=\"" + ns +
                   "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                   "</Relationships>"),
          Pair("xl/workbook.xml",
               kDeclaration + ("<workbook xmlns=\"" + ns + "spreadsheetml/2006/main\" xmlns:r=\"") +
                   ns + "officeDocument/2006/relationships\">" +
                   "<sheets><sheet name=\"R&amp;D &quot;Q1&quot;\" sheetId=\"1\" r:id=\"rId2\"/>"
                   "</sheets></workbook>"),
          Pair(
              "xl/_rels/workbook.xml.rels",
              kDeclaration + ("<Relationships xmlns=\"" + ns + "package/2006/relationships\">") +
                  "<Relationship Id=\"rId1\" Type=\"" + ns +
                  "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                  "<Relationship Id=\"rId2\" Type=\"" +
                  ns +
                  "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                  "</Relationships>"),
          Pair("xl/styles.xml", ExcelWorkbookWriter::OutputStylesheet::Fixed().Xml()),
          Pair("xl/worksheets/sheet1.xml",
               kDeclaration + ("<worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\">") +
                   "<cols>"
                   "<col min=\"1\" max=\"1\" width=\"4\" customWidth=\"1\"/>"
                   "<col min=\"2\" max=\"2\" width=\"11.5\" customWidth=\"1\"/>"
                   "<col min=\"3\" max=\"3\" width=\"12\" customWidth=\"1\"/>"
                   "<col min=\"4\" max=\"4\" width=\"12\" customWidth=\"1\"/>"
                   "<col min=\"5\" max=\"5\" width=\"8\" customWidth=\"1\"/>"
                   "<col min=\"6\" max=\"6\" width=\"9\" customWidth=\"1\"/>"
                   "<col min=\"7\" max=\"7\" width=\"60\" customWidth=\"1\"/>"
                   "</cols>"
                   "<sheetData>"
                   "<row r=\"1\">"
                   "<c r=\"A1\" t=\"str\"><v>Id</v></c>"
                   "<c r=\"B1\" t=\"str\"><v>Name</v></c>"
                   "<c r=\"C1\" t=\"str\"><v>Amount</v></c>"
                   "<c r=\"D1\" t=\"str\"><v>Signup</v></c>"
                   "<c r=\"E1\" t=\"str\"><v>Active</v></c>"
                   "<c r=\"F1\" t=\"str\"><v>Score</v></c>"
                   "<c r=\"G1\" t=\"str\"><v>Id2</v></c>"
                   "</row>"
                   "<row r=\"2\">"
                   "<c r=\"A2\" s=\"1\"><v>5</v></c>"
                   "<c r=\"B2\" t=\"str\"><v>Ann &amp; Bob</v></c>"
                   "<c r=\"C2\" s=\"2\"><v>1234.5</v></c>"
                   "<c r=\"D2\" s=\"3\"><v>45292</v></c>"
                   "<c r=\"E2\" t=\"b\"><v>1</v></c>"
                   "<c r=\"F2\" s=\"0\"><v>0.1</v></c>"
                   "<c r=\"G2\"/>"
                   "</row>"
                   "<row r=\"3\">"
                   "<c r=\"A3\" s=\"1\"><v>6</v></c>"
                   "<c r=\"B3\"/>"
                   "<c r=\"C3\" s=\"2\"><v>10.12</v></c>"
                   "<c r=\"D3\" s=\"3\"><v>45292.5</v></c>"
                   "<c r=\"E3\" t=\"b\"><v>0</v></c>"
                   "<c r=\"F3\"/>"
                   "<c r=\"G3\"/>"
                   "</row>"
                   "</sheetData></worksheet>")));
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx")) << "no temporary file is left";
}

// An empty sheet name becomes "Sheet1"; part 2 is xl/workbook.xml, the third part added.
TEST_F(ExcelWorkbookWriterTest, NoRowsGiveTheHeaderRowAlone) {
  const test_support::VectorBlockSource rows({"A"}, {});
  Write("", {"A"}, {F::General}, rows);
  EXPECT_THAT(WrittenSheet(), HasSubstr("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>A</v>"
                                        "</c></row></sheetData></worksheet>"));
  EXPECT_THAT(WrittenParts()[2].second, HasSubstr("<sheet name=\"Sheet1\""));
}

TEST_F(ExcelWorkbookWriterTest, ReplacesAnExistingFile) {
  test_support::WriteFile(OutputPath(), "old content");
  const test_support::VectorBlockSource rows({"A"}, {{Int(1)}});
  Write("S", {"A"}, {F::General}, rows);
  // A General number takes style 0 and starts on row 2, below the header row.
  EXPECT_THAT(WrittenSheet(), HasSubstr("<c r=\"A2\" s=\"0\"><v>1</v></c>"));
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
}

// The generator's only block throws after the first parts have already gone to the temporary file,
// so cleanup has written bytes to remove.
TEST_F(ExcelWorkbookWriterTest, FailureWhileWritingKeepsTheExistingFile) {
  test_support::WriteFile(OutputPath(), "what the user had");
  FailingGenerator rows(1000);
  // The generator's own error passes through unchanged.
  EXPECT_THAT([&] { Write("S", {"Id"}, {F::Integer}, rows); },
              ThrowsMessage<InvalidOperationError>(StrEq("The generator failed.")));
  EXPECT_EQ(test_support::ReadFile(OutputPath()), "what the user had");
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx")) << "the temporary file is removed";
}

TEST_F(ExcelWorkbookWriterTest, FullDiskIsReportedAndCleanedUp) {
  // A file-size limit makes write() fail as a full disk would (EFBIG instead
  // of ENOSPC); SIGXFSZ is ignored so that the call returns the error.
  test_support::WriteFile(OutputPath(), "what the user had");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // 4096 bytes is less than the package takes, and the expected message shows that the file error
  // surfaces before block 244 of FailingGenerator(1'000'000) could throw.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string message;
  try {
    FailingGenerator rows(1'000'000);
    Write("S", {"Id"}, {F::Integer}, rows);
  } catch (const InvalidOperationError& error) {
    message = error.what();
  }
  // The limit and the signal handler are restored before the checks, so reading the files back is
  // not limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  // The message names the path and the system's text for EFBIG.
  EXPECT_EQ(message,
            "Could not write the output file '" + OutputPath().string() + "': File too large.");
  EXPECT_EQ(test_support::ReadFile(OutputPath()), "what the user had");
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
}

TEST_F(ExcelWorkbookWriterTest, FileSystemErrorsNameThePath) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::string message;
  };
  // "taken" stays for the whole test, so every case must leave exactly that one entry in the
  // folder.
  std::filesystem::create_directory(scratch_.path() / "taken");
  const std::filesystem::path missing = scratch_.path() / "missing" / "out.xlsx";
  const std::filesystem::path directory = scratch_.path() / "taken";
  // 251 x's plus ".xlsx" make a 256-byte name, one byte longer than the names that
  // LongestFileNamesCanBeWritten writes.
  const std::filesystem::path too_long = scratch_.path() / (std::string(251, 'x') + ".xlsx");
  const Case cases[] = {
      {"file name too long", too_long,
       "Could not create the output file '" + too_long.string() + "': File name too long."},
      {"missing directory", missing,
       "Could not create the output file '" + missing.string() + "': No such file or directory."},
      {"a directory is in the way", directory,
       "Could not replace the output file '" + directory.string() +
           "': it is a directory, not a regular file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::VectorBlockSource rows({"A"}, {{Int(1)}});
    EXPECT_THAT(
        [&] {
          ExcelWorkbookWriter::Write(c.path.string(), "S", Columns({"A"}, {F::General}), rows);
        },
        ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
    // No case may leave a temporary file, nor create the missing directory.
    EXPECT_THAT(scratch_.List(), ElementsAre("taken"));
  }
}

TEST_F(ExcelWorkbookWriterTest, LongestFileNamesCanBeWritten) {
  struct Case {
    const char* name;
    std::string file_name;
  };
  std::string accented;
  // 125 two-byte sequences make 250 bytes; with ".xlsx" the name is 255 bytes, as long as the
  // ASCII case.
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  const Case cases[] = {
      {"255 ASCII bytes", std::string(250, 'x') + ".xlsx"},
      {"255 bytes of two-byte characters", accented + ".xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path path = scratch_.path() / c.file_name;
    const test_support::VectorBlockSource rows({"A"}, {{Int(1)}});
    ExcelWorkbookWriter::Write(path.string(), "S", Columns({"A"}, {F::General}), rows);
    // Six entries: content types, package relationships, workbook, workbook relationships, styles
    // and worksheet.
    EXPECT_THAT(test_support::ReadZipEntries(test_support::ReadFile(path)), ::testing::SizeIs(6));
    EXPECT_THAT(scratch_.List(), ElementsAre(c.file_name)) << "no temporary file is left";
    // Removed so that the next case finds the folder holding only its own file.
    std::filesystem::remove(path);
  }
}

TEST_F(ExcelWorkbookWriterTest, SymbolicLinkIsFollowedAndKept) {
  struct Case {
    const char* name;
    std::filesystem::path link_target;
  };
  std::filesystem::create_directory(scratch_.path() / "data");
  const std::filesystem::path file = scratch_.path() / "data" / "real.xlsx";
  const Case cases[] = {
      {"relative link", "data/real.xlsx"},
      {"absolute link", file},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::WriteFile(file, "old content");
    // The link is made anew each round and removed at its end, while real.xlsx is rewritten with
    // old content first.
    std::filesystem::create_symlink(c.link_target, OutputPath());
    const test_support::VectorBlockSource rows({"A"}, {{Int(1)}});
    Write("S", {"A"}, {F::General}, rows);
    // The link itself must survive; the new package goes to the file it points at, so the folder
    // still lists only "data" and the link.
    EXPECT_TRUE(std::filesystem::is_symlink(OutputPath()));
    EXPECT_THAT(test_support::ReadZipEntries(test_support::ReadFile(file)), ::testing::SizeIs(6));
    EXPECT_THAT(scratch_.List(), ElementsAre("data", "out.xlsx"));
    std::filesystem::remove(OutputPath());
  }
}

// Lets the calling test act as a user without root's right to write
// anywhere: as "nobody" when the tests run as root.
class UnprivilegedScope {
 public:
  // Only a root process gives up its rights; seteuid changes only the effective user, so the
  // destructor can return to root. If seteuid fails, `dropped_` stays false and unprivileged()
  // reports false, so the test skips.
  UnprivilegedScope() {
    if (geteuid() == 0) dropped_ = seteuid(kNobody) == 0;
  }
  ~UnprivilegedScope() {
    if (dropped_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
  // Reads the effective user at call time, so a run that never was root counts as unprivileged
  // without dropping anything.
  bool unprivileged() const { return geteuid() != 0; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool dropped_ = false;
};

// "Could not " + `reason` with '%' standing for `path`.
std::string Message(std::string_view reason, const std::filesystem::path& path) {
  std::string text = "Could not " + std::string(reason);
  // The path goes in at the first '%'; each reason in the test has exactly one.
  return text.replace(text.find('%'), 1, path.string());
}

TEST_F(ExcelWorkbookWriterTest, WhatTheUserMayNotWriteIsLeftAlone) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    const char* reason;
  };
  const std::filesystem::path locked = scratch_.path() / "locked";
  const std::filesystem::path open = scratch_.path() / "open";
  std::filesystem::create_directory(locked);
  std::filesystem::create_directory(open);
  test_support::WriteFile(locked / "out.xlsx", "what the user had");
  test_support::WriteFile(open / "out.xlsx", "what the user had");
  // The scratch directory and `open` are writable by anyone; `locked` by
  // nobody, and the file in `open` is read-only.
  ASSERT_EQ(chmod(scratch_.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  // 0555 lets anyone list and enter `locked` but nobody create a file in it, so creating the
  // output fails there.
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // 0444 makes the target read-only while its directory stays writable, so the refusal comes from
  // the target itself and not from creating the temporary file.
  ASSERT_EQ(chmod((open / "out.xlsx").c_str(), 0444), 0);
  const Case cases[] = {
      {"read-only directory", locked / "out.xlsx",
       "create the output file '%': Permission denied."},
      {"read-only file", open / "out.xlsx", "replace the output file '%': it is read-only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::VectorBlockSource rows({"A"}, {{Int(1)}});
    {
      // The scope closes before the files are read back, so the checks run with the rights the
      // test started with.
      const UnprivilegedScope scope;
      // GTEST_SKIP returns from the whole test, so the remaining cases are skipped as well.
      if (!scope.unprivileged()) GTEST_SKIP() << "cannot give up root";
      EXPECT_THAT(
          [&] {
            ExcelWorkbookWriter::Write(c.path.string(), "S", Columns({"A"}, {F::General}), rows);
          },
          ThrowsMessage<InvalidOperationError>(StrEq(Message(c.reason, c.path))));
    }
    EXPECT_EQ(test_support::ReadFile(c.path), "what the user had");
    // Only the original file may remain in its directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(c.path.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
  }
}

// Every part must be well-formed XML and give the texts back to a reader
// that decodes `_xHHHH_`, whatever the texts hold: characters XML cannot
// carry, markup, text that looks like the escapes, and bytes that are not
// UTF-8 (one U+FFFD per bad byte).
TEST_F(ExcelWorkbookWriterTest, HostileTextsGiveWellFormedPartsThatReadBack) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string kBad = "\xEF\xBF\xBD";
  // Most cases must read back unchanged; the others give their expected text once bad bytes are
  // replaced.
  const auto same = [](const char* name, std::string text) { return Case{name, text, text}; };
  const Case cases[] = {
      same("NUL", std::string("a\0b", 3)),
      same("C0 controls", "\x01\x08\x0B\x0C\x1F"),
      same("lone CR", "a\rb"),
      same("CR LF", "a\r\nb"),
      same("tab and LF", "a\tb\nc"),
      same("CDATA end", "]]>"),
      same("markup", "<b>&amp;</b><!-- x -->"),
      same("processing instruction and CDATA", "<?pi?><![CDATA[y]]>"),
      same("quotes", "\"double\" 'single'"),
      same("U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF"),
      same("literal escapes", "_x0041_ _x005F_ _xd800_"),
      same("escape-like text before a control", "_xABCD\x01"),
      same("escape-like text before U+FFFF", "_x0041\xEF\xBF\xBF"),
      same("character outside the BMP", "\xF0\x9F\x98\x80"),
      {"invalid bytes",
       "a\xFF\xFE"
       "b",
       "a" + kBad + kBad + "b"},
      {"overlong NUL", "\xC0\x80", kBad + kBad},
      {"encoded surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
      {"truncated sequence", "\xE2\x82", kBad + kBad},
  };
  // Every case text is at once a header and a cell of the one data row, and each becomes the sheet
  // name in turn, so every text passes through attribute escaping and cell escaping.
  std::vector<std::string> headers;
  TableRow values;
  for (const Case& c : cases) {
    headers.push_back(c.text);
    values.push_back(Text(c.text));
  }
  const std::vector<NumberDisplayFormat> formats(headers.size(), F::General);

  for (const Case& sheet : cases) {
    SCOPED_TRACE(std::string("sheet name: ") + sheet.name);
    const test_support::VectorBlockSource rows(headers, {values});
    Write(sheet.text, headers, formats, rows);
    std::map<std::string, std::unique_ptr<test_support::XmlElement>> parts;
    for (const auto& [name, content] : WrittenParts()) {
      SCOPED_TRACE(name);
      parts[name] = test_support::ParseXml(content);
      // A part that fails to parse gives null, which stops this sheet name's checks.
      ASSERT_NE(parts[name], nullptr);
    }

    const test_support::XmlElement& workbook = *parts.at("xl/workbook.xml");
    ASSERT_THAT(workbook.ChildNames(), ElementsAre("sheets"));
    ASSERT_THAT(workbook.children[0]->ChildNames(), ElementsAre("sheet"));
    const test_support::XmlElement& sheet_element = *workbook.children[0]->children[0];
    // name, sheetId and r:id are the only attributes expected on the sheet element.
    EXPECT_EQ(sheet_element.attributes.size(), 3u);
    EXPECT_EQ(test_support::DecodeSpreadsheetEscapes(sheet_element.attributes.at("name")),
              sheet.expected);
    EXPECT_EQ(sheet_element.attributes.at("sheetId"), "1");
    // The relationship id leads to the worksheet part.
    std::string target;
    // Follows r:id through the workbook relationships instead of assuming the part name, so the
    // link a reader would use is checked.
    for (const auto& relationship : parts.at("xl/_rels/workbook.xml.rels")->children) {
      if (relationship->attributes.at("Id") == sheet_element.attributes.at("r:id")) {
        EXPECT_THAT(relationship->attributes.at("Type"), ::testing::EndsWith("/worksheet"));
        target = "xl/" + relationship->attributes.at("Target");
      }
    }
    // An empty target here means that no relationship matched the r:id.
    ASSERT_TRUE(parts.count(target) == 1) << "r:id leads to '" << target << "'";

    const test_support::XmlElement& worksheet = *parts.at(target);
    ASSERT_THAT(worksheet.ChildNames(), ElementsAre("sheetData"));
    const test_support::XmlElement& sheet_data = *worksheet.children[0];
    // The header row and the single data row.
    ASSERT_THAT(sheet_data.ChildNames(), ElementsAre("row", "row"));
    for (std::size_t r = 0; r < 2; ++r) {
      const test_support::XmlElement& row = *sheet_data.children[r];
      EXPECT_EQ(row.attributes.at("r"), std::to_string(r + 1));
      ASSERT_EQ(row.children.size(), std::size(cases));
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const test_support::XmlElement& cell = *row.children[i];
        // With 19 cases the columns run from A to S, so single letters suffice.
        EXPECT_EQ(cell.attributes.at("r"),
                  std::string(1, static_cast<char>('A' + i)) + std::to_string(r + 1));
        // Every text, the headers' included, is written as an inline str cell without a style.
        EXPECT_EQ(cell.attributes.at("t"), "str");
        EXPECT_EQ(cell.attributes.count("s"), 0u);
        const test_support::XmlElement* v = cell.Only("v");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(test_support::DecodeSpreadsheetEscapes(v->text), cases[i].expected);
      }
    }
  }
}

// Streaming unzippers read the package from its first byte and never look
// at the central directory; both ways must give the same parts. The sheet is
// large and varied enough that its part spans many deflate blocks.
TEST_F(ExcelWorkbookWriterTest, PackageReadsFrontToBackAsItsDirectorySays) {
  const std::vector<std::string> headers = {"Id", "Code", "Amount", "Day"};
  std::vector<TableRow> values;
  // A fixed seed gives the same varied texts on every run, enough that the compressed package
  // exceeds 512 KiB.
  std::uint64_t state = 1;
  for (int i = 0; i < 20'000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    values.push_back({Int(i), Text(std::to_string(state >> 11)),
                      Real(static_cast<double>(state >> 40) / 7),
                      Date(2000 + i % 30, 1 + i % 12, 1 + i % 28)});
  }
  const test_support::VectorBlockSource rows(headers, std::move(values));
  Write("Big", headers, {F::Integer, F::General, F::Currency, F::Date}, rows);
  const std::string package = test_support::ReadFile(OutputPath());
  EXPECT_GT(package.size(), 512u * 1024);
  // WalkZipFromFront reads local headers in order, while ReadZipEntries goes by the central
  // directory; equal results mean both agree on every entry's name and content.
  EXPECT_EQ(test_support::WalkZipFromFront(package), test_support::ReadZipEntries(package));
}

// The column letters run on past XFD, the last column spreadsheet programs
// show: references stay bijective base 26 however many headers there are.
TEST_F(ExcelWorkbookWriterTest, SheetsWiderThanXfdKeepCountingColumns) {
  // One column past XFD, which is column 16384.
  constexpr std::size_t kColumns = 16385;
  std::vector<std::string> headers;
  TableRow values;
  for (std::size_t i = 0; i < kColumns; ++i) {
    // The angle brackets make every header need escaping, yet its parsed text must equal it.
    headers.push_back("<H" + std::to_string(i) + ">");
    values.push_back(Int(static_cast<std::int64_t>(i)));
  }
  const test_support::VectorBlockSource rows(headers, {values});
  Write("Wide", headers, std::vector<NumberDisplayFormat>(kColumns, F::Integer), rows);
  const auto worksheet = test_support::ParseXml(WrittenSheet());
  ASSERT_NE(worksheet, nullptr);
  const test_support::XmlElement* sheet_data = worksheet->Only("sheetData");
  ASSERT_NE(sheet_data, nullptr);
  ASSERT_EQ(sheet_data->children.size(), 2u);
  for (std::size_t r = 0; r < 2; ++r) {
    const auto& cells = sheet_data->children[r]->children;
    ASSERT_EQ(cells.size(), kColumns);
    for (std::size_t i = 0; i < kColumns; ++i) {
      // Read the letters back as a bijective base-26 number.
      const std::string& reference = cells[i]->attributes.at("r");
      // The letters accumulate as bijective base 26 with A = 1 and Z = 26: XFD gives (24 * 26 + 6)
      // * 26 + 4 = 16384, and XFE 16385.
      std::size_t number = 0;
      std::size_t pos = 0;
      for (; pos < reference.size() && reference[pos] >= 'A' && reference[pos] <= 'Z'; ++pos) {
        number = number * 26 + static_cast<std::size_t>(reference[pos] - 'A' + 1);
      }
      ASSERT_EQ(number, i + 1) << reference;
      // What follows the letters must be the row number: 1 for headers, 2 for values.
      ASSERT_EQ(reference.substr(pos), std::to_string(r + 1));
      ASSERT_EQ(cells[i]->Only("v")->text, r == 0 ? headers[i] : std::to_string(i));
    }
    EXPECT_EQ(cells[16383]->attributes.at("r"), "XFD" + std::to_string(r + 1));
    EXPECT_EQ(cells[16384]->attributes.at("r"), "XFE" + std::to_string(r + 1));
  }
}

// Independent readers: they must open what the writer makes and see the
// values and formats a user would.
// Rows of ten columns that differ from row to row, as generated rows do.
std::vector<TableRow> VariedRows(int count) {
  // Row i varies every column with i; for example i = 3 gives Id 4, State NY, Amount 3.75, Status
  // "Pending & more" and Flag false, and the eighth column is always missing.
  std::vector<TableRow> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back(
        {Int(i + 1), Text("test " + std::to_string(i)),
         Text("user" + std::to_string(i * 7919 % 100000) + "@example.com"),
         Text(i % 3 == 0 ? "NY" : "CA"), Real(i * 1.25), Date(2020, 1 + i % 12, 1 + i % 28),
         Text(i % 5 == 0 ? "Active" : "Pending & more"), TableCellValue(),
         Text(std::to_string(i % 977) + " Main St"), TableCellValue::FromBoolean(i % 2 == 0)});
  }
  return rows;
}

// Ten headers in the order of VariedRows' values, with Integer for Id, Currency for Amount and
// Date for Signup.
const std::vector<std::string> kTenHeaders = {"Id",     "Name",   "Email", "State",   "Amount",
                                              "Signup", "Status", "Blank", "Address", "Flag"};
const std::vector<NumberDisplayFormat> kTenFormats = {
    F::Integer, F::General, F::General, F::General, F::Currency,
    F::Date,    F::General, F::General, F::General, F::General};

// The same rows give the same bytes at any thread count and any block size,
// and the worksheet text equals the one that all rows in one block make, so
// rows are numbered across blocks.
TEST_F(ExcelWorkbookWriterTest, BlocksGiveTheSameWorkbookAtAnyThreadCount) {
  const std::vector<TableRow> rows = VariedRows(3000);
  const auto columns = Columns(kTenHeaders, kTenFormats);
  // The reference worksheet comes from all 3000 rows in one block, where numbering across blocks
  // cannot go wrong.
  const test_support::VectorBlockSource one_block(kTenHeaders, rows, 3000);
  Write("S", kTenHeaders, kTenFormats, one_block);
  const std::string expected_sheet = WrittenSheet();

  // Blocks of 1 and 64 rows give many blocks, 2999 leaves a one-row last block, and 5000 exceeds
  // the row count, so the only block is short.
  for (const std::int32_t block_rows : {1, 64, 2999, 5000}) {
    const test_support::VectorBlockSource blocks(kTenHeaders, rows, block_rows);
    std::string first;
    for (const int threads : {1, 2, 8}) {
      SCOPED_TRACE(std::to_string(block_rows) + " rows a block, " + std::to_string(threads) +
                   " threads");
      test_support::StringSink sink;
      std::vector<std::int64_t> progress;
      ExcelWorkbookWriter::Write(
          sink, "S", columns, blocks,
          {.threads = threads, .on_rows_written = [&](std::int64_t n) { progress.push_back(n); }});
      // The first thread count of each block size sets the expected bytes, so whole packages are
      // compared within a block size, while the worksheet part is compared with the one-block run
      // for every size.
      if (first.empty()) first = sink.bytes();
      EXPECT_TRUE(sink.bytes() == first) << "bytes differ from one thread's";
      ASSERT_FALSE(progress.empty());
      // Progress must never go back and must end at the row count; with 64-row blocks it reports
      // 64, 128, … 2944, then 3000, as min caps 47 * 64 = 3008.
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
      EXPECT_EQ(progress.back(), 3000);
      const auto parts = test_support::ReadZipEntries(sink.bytes());
      // Part 5 is the worksheet, the last entry added.
      ASSERT_EQ(parts.size(), 6u);
      EXPECT_TRUE(parts[5].second == expected_sheet) << "worksheet text differs";
    }
  }
}

// A source whose blocks 2 and 5 fail, block 5 first.
class FailingBlockSource : public RowBlockSource {
 public:
  const std::vector<std::string>& ColumnNames() const override { return names_; }
  // 800 rows in blocks of 100 give blocks 0 to 7.
  std::int64_t RowCount() const override { return 800; }
  std::int32_t BlockRows() const override { return 100; }
  void FillBlock(std::int64_t block, std::vector<TableRow>& rows) const override {
    if (block == 2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      throw InvalidOperationError("Block 2 failed.");
    }
    if (block == 5) throw InvalidOperationError("Block 5 failed.");
    // Block 7's 99 rows would fail the writer's row-count check too, but that error is higher than
    // block 2's, so it is never the one reported.
    rows.assign(block == 7 ? 99 : 100, TableRow{Int(block)});
  }

 private:
  std::vector<std::string> names_ = {"Id"};
};

// A source that hands out too few rows for its last block.
class ShortBlockSource : public FailingBlockSource {
 public:
  // Only the short last block fails here, so the writer's own row-count message is the error
  // reported.
  void FillBlock(std::int64_t block, std::vector<TableRow>& rows) const override {
    rows.assign(block == 7 ? 99 : 100, TableRow{Int(block)});
  }
};

TEST_F(ExcelWorkbookWriterTest, BlockErrorsAreTheSameAtAnyThreadCount) {
  for (const int threads : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    test_support::StringSink sink;
    EXPECT_THAT(
        [&] {
          ExcelWorkbookWriter::Write(sink, "S", Columns({"Id"}, {F::Integer}), FailingBlockSource(),
                                     Threads(threads));
        },
        ThrowsMessage<InvalidOperationError>(StrEq("Block 2 failed.")));
    EXPECT_THAT(
        [&] {
          ExcelWorkbookWriter::Write(sink, "S", Columns({"Id"}, {F::Integer}), ShortBlockSource(),
                                     Threads(threads));
        },
        ThrowsMessage<InvalidOperationError>(StrEq("Row block 7 holds 99 rows instead of 100.")));
  }
}

TEST_F(ExcelWorkbookWriterTest, BlockSourceChecks) {
  test_support::StringSink sink;
  // 16 rows a block but no rows at all, so there are zero blocks.
  const test_support::VectorBlockSource none({"A"}, {}, 16);
  EXPECT_THAT([&] { ExcelWorkbookWriter::Write(sink, "S", {}, none); },
              ThrowsMessage<InvalidOperationError>(
                  StrEq("Cannot write a workbook without column headers.")));
  // Columns are checked before anything reaches the sink, so the sink stays empty.
  EXPECT_EQ(sink.bytes(), "");

  // Four threads are asked for but there are zero blocks: WorkerCount still gives one worker, and
  // the pipeline's loop over no blocks adds no rows after the header.
  ExcelWorkbookWriter::Write(sink, "S", Columns({"A"}, {F::General}), none, Threads(4));
  const auto parts = test_support::ReadZipEntries(sink.bytes());
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_THAT(parts[5].second, HasSubstr("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>A</v>"
                                         "</c></row></sheetData></worksheet>"));
}

class ExternalReaderTest : public ExcelWorkbookWriterTest {
 protected:
  void WriteCustomers() {
    // The rows cover an integer under a Currency column, a missing name, a leap day, a boolean,
    // non-ASCII letters, markup characters, tab and CR, and text that looks like an escape.
    std::vector<TableRow> rows = {
        {Int(5), Text("test 5"), Text("ann@example.com"), Text("CA"), Real(1234.5),
         Date(2024, 1, 1), Text("Active"), Text("a < b & \"c\"")},
        {Int(6), Text("Zoë Ørsted"), Text("bob@example.com"), Text("NY"), Real(10.125),
         Date(2023, 12, 31), Text("Inactive"), Text("tab\there\rCR")},
        {Int(7), TableCellValue(), Text("c@example.com"), Text("TX"), Int(7), Date(2024, 2, 29),
         TableCellValue::FromBoolean(true), Text("_x0041_ literal \x01.")},
    };
    // One row per block on three threads: the readers see blocks deflated
    // apart and joined into one entry.
    const std::vector<std::string> headers = {"CustomerId", "Name",       "Email",  "State",
                                              "Amount",     "SignupDate", "Status", "Note"};
    const test_support::VectorBlockSource blocks(headers, std::move(rows), 1);
    test_support::StringSink sink;
    ExcelWorkbookWriter::Write(sink, "Customers",
                               Columns(headers, {F::Integer, F::General, F::General, F::General,
                                                 F::Currency, F::Date, F::General, F::General}),
                               blocks, Threads(3));
    // The sink's bytes go to OutputPath so the external tools and WrittenParts read the same
    // package.
    test_support::WriteFile(OutputPath(), sink.bytes());
  }

  // The output workbook as LibreOffice shows it in CSV, values as formatted.
  std::string ConvertWithLibreOffice() {
    const auto profile = scratch_.path() / "profile";
    // Points the converter at a profile inside the scratch folder, so each run starts from a fresh
    // profile there.
    const auto result =
        test_support::RunCommand("soffice -env:UserInstallation=file://" + profile.string() +
                                 " --headless --convert-to 'csv:Text - txt - csv "
                                 "(StarCalc):44,34,76,1,,1033,false,true,true' --outdir " +
                                 test_support::ShellQuote(scratch_.path().string()) + " " +
                                 test_support::ShellQuote(OutputPath().string()));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    // The converter names its output after the input, so out.xlsx becomes out.csv in the output
    // folder.
    return test_support::ReadFile(scratch_.path() / "out.csv");
  }
};

TEST_F(ExternalReaderTest, OpenpyxlReadsValuesAndFormats) {
  if (!test_support::HasProgram("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  if (test_support::RunCommand("/usr/bin/python3 -c 'import openpyxl'").exit_code != 0) {
    GTEST_SKIP() << "openpyxl missing";
  }
  WriteCustomers();
  // The script prints each cell's reference, Python type, value and number format, which the
  // expected text below is compared against line by line.
  const auto result = test_support::RunCommand("/usr/bin/python3 " TABLOOM_TESTDATA_DIR
                                               "/writer/dump_with_openpyxl.py " +
                                               test_support::ShellQuote(OutputPath().string()));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // Ids show format "0", the Integer format; 10.125 under Currency reads back as 10.12, the value
  // the writer stored; and the missing name reads as None with format General.
  EXPECT_EQ(result.output,
            "sheets ['Customers']\n"
            "A1 str 'CustomerId' General\n"
            "B1 str 'Name' General\n"
            "C1 str 'Email' General\n"
            "D1 str 'State' General\n"
            "E1 str 'Amount' General\n"
            "F1 str 'SignupDate' General\n"
            "G1 str 'Status' General\n"
            "H1 str 'Note' General\n"
            "A2 int 5 0\n"
            "B2 str 'test 5' General\n"
            "C2 str 'ann@example.com' General\n"
            "D2 str 'CA' General\n"
            "E2 float 1234.5 $#,##0.00\n"
            "F2 datetime datetime.datetime(2024, 1, 1, 0, 0) yyyy-mm-dd\n"
            "G2 str 'Active' General\n"
            "H2 str 'a < b & \"c\"' General\n"
            "A3 int 6 0\n"
            "B3 str 'Zo\u00EB \u00D8rsted' General\n"
            "C3 str 'bob@example.com' General\n"
            "D3 str 'NY' General\n"
            "E3 float 10.12 $#,##0.00\n"
            "F3 datetime datetime.datetime(2023, 12, 31, 0, 0) yyyy-mm-dd\n"
            "G3 str 'Inactive' General\n"
            "H3 str 'tab\\there\\rCR' General\n"
            "A4 int 7 0\n"
            "B4 NoneType None General\n"
            "C4 str 'c@example.com' General\n"
            "D4 str 'TX' General\n"
            "E4 int 7 $#,##0.00\n"
            "F4 datetime datetime.datetime(2024, 2, 29, 0, 0) yyyy-mm-dd\n"
            "G4 bool True General\n"
            // openpyxl does not decode `_xHHHH_` in cell values; it shows the
            // escapes as written.
            "H4 str '_x005F_x0041_ literal _x0001_.' General\n");
}

// jar reads an archive from standard input front to back, trusting the data
// descriptors; it fails on sizes that only the central directory has right.
TEST_F(ExternalReaderTest, JarExtractsFromAStream) {
  if (!test_support::HasProgram("jar")) GTEST_SKIP() << "jar missing";
  WriteCustomers();
  // Extracts into an empty folder so each part lands under its own name and can be compared with
  // what the central directory holds.
  const auto folder = scratch_.path() / "extracted";
  std::filesystem::create_directory(folder);
  const auto result =
      test_support::RunCommand("cd " + test_support::ShellQuote(folder.string()) + " && jar x < " +
                               test_support::ShellQuote(OutputPath().string()));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // The tool prints nothing on success, so any warning fails the test.
  EXPECT_EQ(result.output, "");
  for (const auto& [name, content] : WrittenParts()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test_support::ReadFile(folder / name), content);
  }
}

// Info-ZIP's unzip checks every entry's CRC and sizes against the joined
// blocks.
TEST_F(ExternalReaderTest, UnzipFindsNoErrors) {
  if (!test_support::HasProgram("unzip")) GTEST_SKIP() << "unzip missing";
  WriteCustomers();
  // -t tests every entry and -q keeps the output short enough to end with the summary line.
  const auto result =
      test_support::RunCommand("unzip -tq " + test_support::ShellQuote(OutputPath().string()));
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("No errors detected"));
}

TEST_F(ExternalReaderTest, LibreOfficeShowsFormattedValues) {
  if (!test_support::HasProgram("soffice")) GTEST_SKIP() << "soffice missing";
  WriteCustomers();
  // The last line shows that LibreOffice keeps `_xHHHH_` in cell values as
  // written.
  EXPECT_EQ(
      ConvertWithLibreOffice(),
      "CustomerId,Name,Email,State,Amount,SignupDate,Status,Note\n"
      "5,test 5,ann@example.com,CA,\"$1,234.50\",2024-01-01,Active,\"a < b & \"\"c\"\"\"\n"
      "6,Zo\u00EB \u00D8rsted,bob@example.com,NY,$10.12,2023-12-31,Inactive,\"tab\there\rCR\"\n"
      "7,,c@example.com,TX,$7.00,2024-02-29,TRUE,_x005F_x0041_ literal _x0001_.\n");
}

TEST_F(ExternalReaderTest, LibreOfficeKeepsWhiteSpaceAtTextEnds) {
  if (!test_support::HasProgram("soffice")) GTEST_SKIP() << "soffice missing";
  // A leading space in a header, leading spaces in a cell and a trailing space in another must all
  // survive into the CSV.
  const std::vector<std::string> headers = {" Code", "Label"};
  const test_support::VectorBlockSource rows(
      headers, {{Text("  A1"), Text("x ")}, {Text("B 2"), Text("y")}});
  Write("Padded", headers, {F::General, F::General}, rows);
  EXPECT_EQ(ConvertWithLibreOffice(), " Code,Label\n  A1,x \nB 2,y\n");
}

TEST_F(ExternalReaderTest, GnumericShowsFormattedValues) {
  if (!test_support::HasProgram("ssconvert")) GTEST_SKIP() << "ssconvert missing";
  WriteCustomers();
  const auto csv = scratch_.path() / "gnumeric.csv";
  // format=preserve exports values as their number formats show them, so Amount appears as
  // currency and SignupDate as a date.
  const auto result = test_support::RunCommand(
      "ssconvert --export-type=Gnumeric_stf:stf_assistant -O format=preserve " +
      test_support::ShellQuote(OutputPath().string()) + " " +
      test_support::ShellQuote(csv.string()));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // Unlike the other converter, this one also quotes texts that contain spaces.
  EXPECT_EQ(
      test_support::ReadFile(csv),
      "CustomerId,Name,Email,State,Amount,SignupDate,Status,Note\n"
      "5,\"test 5\",ann@example.com,CA,\"$1,234.50\",2024-01-01,Active,\"a < b & \"\"c\"\"\"\n"
      "6,\"Zo\u00EB \u00D8rsted\",bob@example.com,NY,$10.12,2023-12-31,Inactive,\"tab\there\rCR\"\n"
      "7,,c@example.com,TX,$7.00,2024-02-29,TRUE,\"_x005F_x0041_ literal _x0001_.\"\n");
}

}  // namespace
}  // namespace tabloom
