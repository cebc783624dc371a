/*
 * Tests ExcelWorkbookWriter::Write by writing to out.xlsx in a scratch directory and reading the
 * package back through the zip helpers. The tests cover several cases: the argument checks run
 * before any file appears, every part of a small sheet matches byte for byte, a sheet with no rows
 * holds only the header row, and an existing file is replaced. Others check that a failing row
 * source or a full disk removes the temporary file and leaves the user's file as it was, and that
 * file-system errors name the path. A subclass writes one customer table and compares what
 * openpyxl, LibreOffice and Gnumeric read from it, skipping each reader that is not installed.
 */
#include "xlsx/excel_workbook_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "table/date_time.h"
#include "table/errors.h"
#include "xlsx/output_stylesheet.h"
#include "xlsx/writer_test_support.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::StrEq;
using ::testing::ThrowsMessage;
using F = NumberDisplayFormat;

// Every expected XML part starts with this declaration, and the line break after it is part of the
// bytes.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Builds one profile per format, in order. Each profile has the same name "c", so columns differ
// only by position and display format.
std::vector<ColumnProfile> Profiles(const std::vector<NumberDisplayFormat>& formats) {
  std::vector<ColumnProfile> profiles;
  for (const NumberDisplayFormat format : formats) {
    profiles.push_back(ColumnProfile("c").With([&](auto& m) { m.display_format = format; }));
  }
  return profiles;
}

TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
TableCellValue Text(std::string value) { return TableCellValue::FromText(std::move(value)); }
// The hour defaults to 0. Date(2024, 1, 1) is written as serial 45292, and adding hour 12 gives
// 45292.5 because half a day is 0.5.
TableCellValue Date(int year, int month, int day, int hour = 0) {
  return TableCellValue::FromDate(DateTime::FromParts(year, month, day, hour));
}

// Hands out `good_rows` rows and then throws, as a generator failing midway.
class FailingRowSource : public RowSource {
 public:
  // `good_rows` is how many calls to Next return a row before the source throws.
  explicit FailingRowSource(int good_rows) : good_rows_(good_rows) {}
  const std::vector<std::string>& ColumnNames() const override { return names_; }
  const TableRow* Next() override {
    // The test uses the value before the decrement. With good_rows 2, calls one and two see 2 and
    // 1 and return the row, and call three sees 0 and throws. Next never returns null, so the
    // source can only end by throwing.
    if (good_rows_-- == 0) throw InvalidOperationError("The generator failed.");
    // Each good row is the same object with Id 1, so the output grows by one identical row per
    // call.
    return &row_;
  }

 private:
  std::vector<std::string> names_ = {"Id"};
  TableRow row_ = {Int(1)};
  int good_rows_;
};

class ExcelWorkbookWriterTest : public ::testing::Test {
 protected:
  // Every fixture write goes to this one path, so the scratch listing shows out.xlsx plus any file
  // left beside it.
  std::filesystem::path OutputPath() const { return scratch_.path() / "out.xlsx"; }

  // Takes formats instead of profiles, so each test gives only the display format of each header.
  void Write(std::string_view sheet_name, const std::vector<std::string>& headers,
             const std::vector<NumberDisplayFormat>& formats, RowSource& rows) {
    ExcelWorkbookWriter::Write(OutputPath().string(), sheet_name, headers, Profiles(formats), rows);
  }

  // Returns the entries in the order they are stored. WritesEveryPartExactly checks that order
  // with ElementsAre, and NoRowsGiveTheHeaderRowAlone indexes into it.
  std::vector<std::pair<std::string, std::string>> WrittenParts() const {
    return testing::ReadZipEntries(testing::ReadFileBytes(OutputPath()));
  }

  // When no worksheet part exists, the test is marked failed and an empty string is returned, so
  // the substring checks that follow fail instead of crashing.
  std::string WrittenSheet() const {
    for (const auto& [name, content] : WrittenParts()) {
      if (name == "xl/worksheets/sheet1.xml") return content;
    }
    ADD_FAILURE() << "no worksheet part";
    return "";
  }

  testing::ScratchDirectory scratch_;
};

TEST_F(ExcelWorkbookWriterTest, ChecksComeBeforeAnythingIsCreated) {
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    std::vector<NumberDisplayFormat> formats;
    const char* message;
  };
  // The second case has a profile but no headers and still gets the headers message, which shows
  // the missing-headers check runs before the alignment check.
  const Case cases[] = {
      {"no headers", {}, {}, "Cannot write a workbook without column headers."},
      {"no headers, some profiles",
       {},
       {F::General},
       "Cannot write a workbook without column headers."},
      {"fewer profiles",
       {"A", "B", "C"},
       {F::General, F::General},
       "Column profiles must align with headers."},
      {"more profiles",
       {"A"},
       {F::General, F::Integer},
       "Column profiles must align with headers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file is already in place so the test can show that a rejected call leaves its bytes
    // untouched.
    testing::WriteFileBytes(OutputPath(), "what the user had");
    // The row source itself is valid, with one column and one row, so only the headers and formats
    // of the case cause the error.
    testing::VectorRowSource rows({"A"}, {{Int(1)}});
    EXPECT_THAT([&] { Write("Sheet", c.headers, c.formats, rows); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
    EXPECT_EQ(testing::ReadFileBytes(OutputPath()), "what the user had");
    // The listing holds only the user's file, so no temporary file was made beside it.
    EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
    // The second run has no file at the output path, which shows that a rejected call creates
    // nothing at all.
    std::filesystem::remove(OutputPath());
    EXPECT_THAT([&] { Write("Sheet", c.headers, c.formats, rows); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
    EXPECT_THAT(scratch_.List(), ::testing::IsEmpty());
  }
}

// The whole package, part by part, for a small sheet that has a cell of each
// kind: the header row, a blank, a boolean, numbers under each display
// format, dates, texts that need escaping, and a header without values.
TEST_F(ExcelWorkbookWriterTest, WritesEveryPartExactly) {
  // The header Id2 has no column in the source, so G2 and G3 are empty cells. The all-space text "
  // " and the default TableCellValue also come out as empty cells (B3 and F3).
  testing::VectorRowSource rows({"Id", "Name", "Amount", "Signup", "Active", "Score"},
                                {
                                    {Int(5), Text("Ann & Bob"), Real(1234.5), Date(2024, 1, 1),
                                     TableCellValue::FromBoolean(true), Real(0.1)},
                                    {Int(6), Text("   "), Real(10.125), Date(2024, 1, 1, 12),
                                     TableCellValue::FromBoolean(false), TableCellValue()},
                                });
  // The sheet name is trimmed and escaped to `R&amp;D &quot;Q1&quot;`. Style indices follow the
  // stylesheet: s="1" for Integer, "2" for Currency, "3" for Date and "0" for General numbers.
  // Texts and booleans get no `s`. Under Currency, 10.125 is written as 10.12.
  Write(" R&D \"Q1\" ", {"Id", "Name", "Amount", "Signup", "Active", "Score", "Id2"},
        {F::Integer, F::General, F::Currency, F::Date, F::General, F::General, F::Integer}, rows);

  const std::string ns = "http://schemas.openxmlformats.org/";
  // ElementsAre fixes both the content and the order of all six parts, with the content types
  // first and the worksheet last.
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
          Pair("xl/styles.xml", std::string(ExcelWorkbookWriter::OutputStylesheetXml())),
          Pair("xl/worksheets/sheet1.xml",
               kDeclaration + ("<worksheet xmlns=\"" + ns + "spreadsheetml/2006/main\">") +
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
  // The temporary package was moved into place and not left as a second file.
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx")) << "no temporary file is left";
}

TEST_F(ExcelWorkbookWriterTest, NoRowsGiveTheHeaderRowAlone) {
  testing::VectorRowSource rows({"A"}, {});
  // An empty sheet name gives the default name Sheet1. The third stored part is xl/workbook.xml,
  // by the order checked above.
  Write("", {"A"}, {F::General}, rows);
  EXPECT_THAT(WrittenSheet(), HasSubstr("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>A</v>"
                                        "</c></row></sheetData></worksheet>"));
  EXPECT_THAT(WrittenParts()[2].second, HasSubstr("<sheet name=\"Sheet1\""));
}

TEST_F(ExcelWorkbookWriterTest, ReplacesAnExistingFile) {
  testing::WriteFileBytes(OutputPath(), "old content");
  testing::VectorRowSource rows({"A"}, {{Int(1)}});
  Write("S", {"A"}, {F::General}, rows);
  // The General format writes a number with style 0, the plain format.
  EXPECT_THAT(WrittenSheet(), HasSubstr("<c r=\"A2\" s=\"0\"><v>1</v></c>"));
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
}

TEST_F(ExcelWorkbookWriterTest, FailureWhileWritingKeepsTheExistingFile) {
  testing::WriteFileBytes(OutputPath(), "what the user had");
  // The source throws after 1000 good rows, so the failure comes after rows have already been
  // streamed to the temporary file.
  FailingRowSource rows(1000);
  // The row source's own exception and message come out of Write unchanged.
  EXPECT_THAT([&] { Write("S", {"Id"}, {F::Integer}, rows); },
              ThrowsMessage<InvalidOperationError>(StrEq("The generator failed.")));
  EXPECT_EQ(testing::ReadFileBytes(OutputPath()), "what the user had");
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx")) << "the temporary file is removed";
}

TEST_F(ExcelWorkbookWriterTest, FullDiskIsReportedAndCleanedUp) {
  // A file-size limit makes write() fail as a full disk would (EFBIG instead
  // of ENOSPC); SIGXFSZ is ignored so that the call returns the error.
  testing::WriteFileBytes(OutputPath(), "what the user had");
  // The current limit is saved so it can be restored for later tests in the same process.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // At 4096 bytes, the million rows hit the limit long before the source would throw, so the write
  // error is what gets reported.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string message;
  // The exception is caught here, not through EXPECT_THAT, so the limit and handler are restored
  // before any assertion can end the test.
  try {
    FailingRowSource rows(1'000'000);
    Write("S", {"Id"}, {F::Integer}, rows);
  } catch (const InvalidOperationError& error) {
    message = error.what();
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(message,
            "Could not write the output file '" + OutputPath().string() + "': File too large.");
  EXPECT_EQ(testing::ReadFileBytes(OutputPath()), "what the user had");
  EXPECT_THAT(scratch_.List(), ElementsAre("out.xlsx"));
}

TEST_F(ExcelWorkbookWriterTest, FileSystemErrorsNameThePath) {
  struct Case {
    const char* name;
    std::filesystem::path path;
    std::string message;
  };
  // A directory named "taken" serves as an output path that cannot be replaced by a file.
  std::filesystem::create_directory(scratch_.path() / "taken");
  const std::filesystem::path missing = scratch_.path() / "missing" / "out.xlsx";
  const std::filesystem::path directory = scratch_.path() / "taken";
  // A missing parent directory fails when the file is created. A directory at the path fails only
  // at the final replace step.
  const Case cases[] = {
      {"missing directory", missing,
       "Could not create the output file '" + missing.string() + "': No such file or directory."},
      {"a directory is in the way", directory,
       "Could not replace the output file '" + directory.string() + "': Is a directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::VectorRowSource rows({"A"}, {{Int(1)}});
    EXPECT_THAT(
        [&] {
          ExcelWorkbookWriter::Write(c.path.string(), "S", {"A"}, Profiles({F::General}), rows);
        },
        ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
    // After each case only "taken" remains: no temporary file is left, and the missing directory
    // is not created.
    EXPECT_THAT(scratch_.List(), ElementsAre("taken"));
  }
}

// Independent readers: they must open what the writer makes and see the
// values and formats a user would.
class ExternalReaderTest : public ExcelWorkbookWriterTest {
 protected:
  // The Note column holds characters that need escaping: `<`, `&`, quotes, tab, carriage return,
  // control byte 0x01 and a literal `_x0041_`. Row 3 has a blank Name and a whole number under the
  // Currency format.
  void WriteCustomers() {
    testing::VectorRowSource rows(
        {"CustomerId", "Name", "Email", "State", "Amount", "SignupDate", "Status", "Note"},
        {
            {Int(5), Text("test 5"), Text("ann@example.com"), Text("CA"), Real(1234.5),
             Date(2024, 1, 1), Text("Active"), Text("a < b & \"c\"")},
            {Int(6), Text("Zoë Ørsted"), Text("bob@example.com"), Text("NY"), Real(10.125),
             Date(2023, 12, 31), Text("Inactive"), Text("tab\there\rCR")},
            {Int(7), TableCellValue(), Text("c@example.com"), Text("TX"), Int(7), Date(2024, 2, 29),
             TableCellValue::FromBoolean(true), Text("_x0041_ literal \x01.")},
        });
    Write("Customers",
          {"CustomerId", "Name", "Email", "State", "Amount", "SignupDate", "Status", "Note"},
          {F::Integer, F::General, F::General, F::General, F::Currency, F::Date, F::General,
           F::General},
          rows);
  }
};

TEST_F(ExternalReaderTest, OpenpyxlReadsValuesAndFormats) {
  if (!testing::HasProgram("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  // The test is skipped, not failed, when the module cannot be imported, so it runs only where
  // openpyxl is installed.
  if (testing::RunCommand("/usr/bin/python3 -c 'import openpyxl'").exit_code != 0) {
    GTEST_SKIP() << "openpyxl missing";
  }
  WriteCustomers();
  // Each line of the script's output gives a cell's address, its Python type, its value and its
  // number format.
  const auto result = testing::RunCommand("/usr/bin/python3 " TABLOOM_TESTDATA_DIR
                                          "/writer/dump_with_openpyxl.py " +
                                          testing::ShellQuote(OutputPath().string()));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // The A cells report format "0" from style 1. E4 stays an int under the currency format. H4
  // shows the literal `_x0041_` written as `_x005F_x0041_`, and byte 0x01 written as `_x0001_`.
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

TEST_F(ExternalReaderTest, LibreOfficeShowsFormattedValues) {
  if (!testing::HasProgram("soffice")) GTEST_SKIP() << "soffice missing";
  WriteCustomers();
  // A user profile inside the scratch directory keeps the headless conversion apart from any
  // profile of the user running the tests.
  const auto profile = scratch_.path() / "profile";
  const auto result =
      testing::RunCommand("soffice -env:UserInstallation=file://" + profile.string() +
                          " --headless --convert-to 'csv:Text - txt - csv "
                          "(StarCalc):44,34,76,1,,1033,false,true,true' --outdir " +
                          testing::ShellQuote(scratch_.path().string()) + " " +
                          testing::ShellQuote(OutputPath().string()));
  // LibreOffice writes out.csv into the scratch directory, named after the input file.
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // The last line shows that LibreOffice keeps `_xHHHH_` in cell values as
  // written.
  EXPECT_EQ(
      testing::ReadFileBytes(scratch_.path() / "out.csv"),
      "CustomerId,Name,Email,State,Amount,SignupDate,Status,Note\n"
      "5,test 5,ann@example.com,CA,\"$1,234.50\",2024-01-01,Active,\"a < b & \"\"c\"\"\"\n"
      "6,Zo\u00EB \u00D8rsted,bob@example.com,NY,$10.12,2023-12-31,Inactive,\"tab\there\rCR\"\n"
      "7,,c@example.com,TX,$7.00,2024-02-29,TRUE,_x005F_x0041_ literal _x0001_.\n");
}

TEST_F(ExternalReaderTest, GnumericShowsFormattedValues) {
  if (!testing::HasProgram("ssconvert")) GTEST_SKIP() << "ssconvert missing";
  WriteCustomers();
  const auto csv = scratch_.path() / "gnumeric.csv";
  // `format=preserve` asks for each cell's value as formatted, so the CSV can be compared with
  // what LibreOffice shows.
  const auto result = testing::RunCommand(
      "ssconvert --export-type=Gnumeric_stf:stf_assistant -O format=preserve " +
      testing::ShellQuote(OutputPath().string()) + " " + testing::ShellQuote(csv.string()));
  ASSERT_EQ(result.exit_code, 0) << result.output;
  // The values match LibreOffice's output. The only difference is that Gnumeric also quotes texts
  // that contain a space.
  EXPECT_EQ(
      testing::ReadFileBytes(csv),
      "CustomerId,Name,Email,State,Amount,SignupDate,Status,Note\n"
      "5,\"test 5\",ann@example.com,CA,\"$1,234.50\",2024-01-01,Active,\"a < b & \"\"c\"\"\"\n"
      "6,\"Zo\u00EB \u00D8rsted\",bob@example.com,NY,$10.12,2023-12-31,Inactive,\"tab\there\rCR\"\n"
      "7,,c@example.com,TX,$7.00,2024-02-29,TRUE,\"_x005F_x0041_ literal _x0001_.\"\n");
}

}  // namespace
}  // namespace tabloom
