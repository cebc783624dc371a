/*
 * Tests ExcelWorkbookReader end to end. Each test builds a small package with the test-support
 * helpers, or opens a fixture file, and reads it through Read or ReadFromBuffer. The groups cover
 * how cells are typed through the workbook's shared strings, styles and date system; how headers
 * are found, renamed and paired with data cells by column; which sheet is chosen and how its table
 * is named; the warnings a read reports; the one-line errors and size caps; and the number format
 * and width kept per column. Most tests loop over a table of cases under SCOPED_TRACE, so a
 * failure names its case.
 */
#include "xlsx/reader/excel_workbook_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "table/errors.h"
#include "table/testing/table_test_support.h"
#include "xlsx/package/zip_archive.h"
#include "xlsx/testing/reader_test_support.h"

namespace tabloom {
namespace {

using test_support::BuildWorkbook;
using test_support::BuildZip;
using test_support::ReaderFixture;
using test_support::WorkbookSpec;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using test_support::Bool;
using test_support::Date;
using test_support::ExpectSameValue;
using test_support::Int;
using test_support::kEmpty;
using test_support::LocalDate;
using test_support::Real;
using test_support::Text;

// The text is spliced into the XML as is, so callers pass text that is already valid element
// content; the r attribute fixes the cell's column.
std::string InlineCell(const std::string& reference, const std::string& text) {
  return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// The cell typing rules, one data cell under the header "H" at a time (the
// second column keeps the row when that cell is blank).
struct CellCase {
  const char* what;
  std::string cell;  // The XML of cell A2.
  TableCellValue expected;
};

// Each case gets a fresh copy of the base spec with H over column A and K over column B. The text
// in B2 keeps the data row from being dropped as blank when A2 types to kEmpty.
void CheckCells(const WorkbookSpec& base, const std::vector<CellCase>& cases) {
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.what);
    WorkbookSpec spec = base;
    spec.sheet_data = "<row r=\"1\">" + InlineCell("A1", "H") + InlineCell("B1", "K") +
                      "</row><row r=\"2\">" + c.cell + InlineCell("B2", "keeps the row") + "</row>";
    const ExcelTableData table =
        ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt);
    // Exactly one data row must come back before its first cell is compared.
    ASSERT_EQ(RowsOf(table).size(), 1u);
    ExpectSameValue(RowsOf(table)[0][0], c.expected);
  }
}

// Cell typing has its own tests; these check that the reader hands it the
// workbook's shared strings, cell formats and date system.
TEST(ExcelWorkbookReaderTest, TypesCellsThroughTheWorkbooksParts) {
  WorkbookSpec spec;
  spec.shared_strings = "<si><t>2024-01-15</t></si><si><r><t>Ri</t></r><r><t>ch</t></r></si>";
  spec.styles = R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>)";
  // Cell format 1 turns the serial 45306 into a date, while the same number under format 0 stays
  // an integer, so the styles part reaches cell typing.
  CheckCells(spec, {{"shared date text", R"(<c r="A2" t="s"><v>0</v></c>)", LocalDate(2024, 1, 15)},
                    {"shared rich text", R"(<c r="A2" t="s"><v>1</v></c>)", Text("Rich")},
                    {"general format", R"(<c r="A2"><v>45306</v></c>)", Int(45306)},
                    {"date format", R"(<c r="A2" s="1"><v>45306</v></c>)", Date(2024, 1, 15)}});
  // Both spellings of the flag switch to the 1904 system. 43844 + 1462 = 45306, the 1900 serial of
  // the same day, so the expected date is unchanged; each pass overwrites the previous flag.
  for (const char* flag : {"1", "true"}) {
    SCOPED_TRACE(flag);
    spec.workbook_properties = std::string("<workbookPr date1904=\"") + flag + "\"/>";
    CheckCells(spec, {{"1904 serial", R"(<c r="A2" s="1"><v>43844</v></c>)", Date(2024, 1, 15)}});
  }
  // A value of 0 keeps the 1900 system, where 45306 is 2024-01-15.
  spec.workbook_properties = R"(<workbookPr date1904="0"/>)";
  CheckCells(spec, {{"1900 serial", R"(<c r="A2" s="1"><v>45306</v></c>)", Date(2024, 1, 15)}});
}

// An external relationship names no part of the package: it gives neither
// shared strings nor styles, and the workbook part is only ever an internal
// target.
TEST(ExcelWorkbookReaderTest, IgnoresExternalRelationshipsToCellParts) {
  WorkbookSpec spec;
  spec.extra_relationships =
      R"(<Relationship Id="x1" TargetMode="External" Target="http://example.com/sst.xml" )"
      R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/>)"
      R"(<Relationship Id="x2" TargetMode="External" Target="file:///styles.xml" )"
      R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"/>)";
  // With only external relationships, FindByType finds neither shared strings nor styles. Shared
  // index 0 stays the text '0', and the styled 42 falls to the range rule, counting from
  // 1899-12-30 to 1900-02-10.
  CheckCells(
      spec,
      {{"shared index without shared strings", R"(<c r="A2" t="s"><v>0</v></c>)", Text("0")},
       {"styled number without styles", R"(<c r="A2" s="0"><v>42</v></c>)", Date(1900, 2, 10)}});
  // With an internal table after the external one, that table is used.
  spec.shared_strings = "<si><t>Hello</t></si>";
  // The spec now also holds an internal shared-strings part, and index 0 resolves to its first
  // item.
  CheckCells(spec, {{"shared string", R"(<c r="A2" t="s"><v>0</v></c>)", Text("Hello")}});
}

struct HeaderCase {
  const char* what;
  std::string sheet_data;
  std::vector<std::string> headers;
  std::vector<TableRow> rows;
};

TEST(ExcelWorkbookReaderTest, ReadsHeadersAndPairsDataCellsByColumn) {
  // Renaming compares without case and skips names already taken: 'name' clashes with 'Name' and
  // becomes name_2, so the later 'NAME_2' clashes with name_2 and becomes NAME_2_2; the second
  // Amount becomes Amount_2.
  const std::vector<HeaderCase> cases = {
      {"repeats renamed without case",
       "<row>" + InlineCell("A1", "Name") + InlineCell("B1", "name") + InlineCell("C1", "NAME_2") +
           InlineCell("D1", "Email") + InlineCell("E1", "Amount") + InlineCell("F1", "Amount") +
           R"(</row><row><c r="A2"><v>1</v></c></row>)",
       {"Name", "name_2", "NAME_2_2", "Email", "Amount", "Amount_2"},
       {{Int(1), kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}}},
      {"blank header ends the columns; data beyond is dropped",
       "<row>" + InlineCell("A1", "Id") + InlineCell("B1", " Name ") + InlineCell("C1", " ") +
           R"(</row><row><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><t>Ada</t></is></c><c r="C2"><v>9</v></c></row>)",
       {"Id", "Name"},
       {{Int(1), Text("Ada")}}},
      {"a blank header cell leaves a gap; later headers keep their columns",
       "<row>" + InlineCell("A1", "Id") + InlineCell("B1", " ") + InlineCell("C1", "Total") +
           InlineCell("D1", "Note") +
           R"(</row><row><c r="A2"><v>1</v></c><c r="B2"><v>99</v></c><c r="C2"><v>5</v></c>)" +
           InlineCell("D2", "x") +
           // Only header columns count: a value in column B alone is a blank row.
           R"(</row><row><c r="B3"><v>7</v></c></row><row>)" + InlineCell("D4", "y") + "</row>",
       {"Id", "Total", "Note"},
       {{Int(1), Int(5), Text("x")}, {kEmpty, kEmpty, Text("y")}}},
      {"a table that starts right of column A",
       "<row>" + InlineCell("C1", "Id") + InlineCell("D1", "Name") +
           R"(</row><row><c r="A2"><v>8</v></c><c r="C2"><v>1</v></c>)" + InlineCell("D2", "Ada") +
           R"(</row><row><c r="D3"><v>2</v></c><c r="E3"><v>3</v></c></row>)",
       {"Id", "Name"},
       {{Int(1), Text("Ada")}, {kEmpty, Int(2)}}},
      {"two header cells in one column both take its value",
       "<row>" + InlineCell("B1", "X") + InlineCell("B1", "x") +
           R"(</row><row><c r="B2"><v>4</v></c></row>)",
       {"X", "x_2"},
       {{Int(4), Int(4)}}},
      {"header cells sorted by column; a number header is its text",
       "<row>" + InlineCell("B1", "Second") +
           R"(<c r="A1"><v>2024</v></c></row><row><c r="B2"><v>5</v></c></row>)",
       {"2024", "Second"},
       {{kEmpty, Int(5)}}},
      {"first row element is the header whatever its number; blank rows dropped",
       R"(<row r="3">)" + InlineCell("A3", "Id") +
           R"(</row><row r="4"><c r="A4" t="inlineStr"><is><t> </t></is></c></row>)"
           R"(<row r="5"/><row r="6"><c r="A6"><v>6</v></c></row>)",
       {"Id"},
       {{Int(6)}}},
      {"rows without text above the header row are skipped",
       R"(<row r="1" ht="64.8" customHeight="true"></row><row r="2"><c r="A2" s="1"/>)" +
           InlineCell("B2", " ") + "</row><row r=\"3\">" + InlineCell("B3", "Id") +
           InlineCell("C3", "Name") + R"(</row><row r="4"><c r="B4"><v>1</v></c>)" +
           InlineCell("C4", "Ada") + "</row>",
       {"Id", "Name"},
       {{Int(1), Text("Ada")}}},
      {"a later cell at the same column wins",
       "<row>" + InlineCell("A1", "Id") +
           R"(</row><row><c r="A2"><v>1</v></c><c r="A2"><v>2</v></c></row>)",
       {"Id"},
       {{Int(2)}}},
      {"a cell without a reference sits after the row's previous cell",
       R"(<row><c t="inlineStr"><is><t>Id</t></is></c><c t="inlineStr"><is><t>Name</t></is></c>)" +
           InlineCell("C1", "Note") +
           R"(<c t="inlineStr"><is><t>Extra</t></is></c></row>)"
           R"(<row><c><v>1</v></c><c r="C2"><v>3</v></c><c><v>4</v></c></row>)"
           // An empty reference counts as none.
           R"(<row><c r="B3"><v>5</v></c><c r=""><v>6</v></c></row>)"
           // Each row starts again at column A.
           R"(<row><c><v>7</v></c></row>)",
       {"Id", "Name", "Note", "Extra"},
       {{Int(1), kEmpty, Int(3), Int(4)},
        {kEmpty, Int(5), Int(6), kEmpty},
        {Int(7), kEmpty, kEmpty, kEmpty}}},
  };
  // Each case builds a workbook around its sheet data alone and compares the headers and the full
  // rows, with kEmpty standing for header columns a row leaves blank.
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    WorkbookSpec spec;
    spec.sheet_data = c.sheet_data;
    const ExcelTableData table =
        ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt);
    EXPECT_EQ(table.headers, c.headers);
    EXPECT_EQ(RowsOf(table), c.rows);
  }
}

TEST(ExcelWorkbookReaderTest, ShowsNumbersInDateFormattedHeaderCellsAsDates) {
  // Cell formats 0..5 name ids 0, 14, 164 (date and time code), 21, 165 (a plain number code) and
  // 46, so each case's s picks the format its header cell is read with.
  const std::string styles =
      R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy-mm-dd hh:mm"/>)"
      R"(<numFmt numFmtId="165" formatCode="#,##0.00"/></numFmts>)"
      R"(<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/>)"
      R"(<xf numFmtId="21"/><xf numFmtId="165"/><xf numFmtId="46"/></cellXfs>)";
  struct Case {
    const char* what;
    std::string cell;  // The XML of cell A1.
    std::string header;
    bool with_styles = true;
    std::string workbook_properties = {};
  };
  // Worked values: 44197.5 is half a day past midnight and shows 12:00:00. 44197.99999999 is under
  // a millisecond before midnight, rounds to the next day and so shows no time. 0.50001 of a day
  // is 43200.864 seconds and rounds to 12:00:01. The elapsed 1.5 under s=5 exceeds a day, so its
  // day, serial 1 = 1899-12-31, is shown with the time.
  const std::vector<Case> cases = {
      {"date format", R"(<c r="A1" s="1" t="n"><v>44197</v></c>)", "2021-01-01"},
      {"date format with a time of day", R"(<c r="A1" s="2"><v>44197.5</v></c>)",
       "2021-01-01 12:00:00"},
      {"seconds rounded into the next day", R"(<c r="A1" s="2"><v>44197.99999999</v></c>)",
       "2021-01-02"},
      {"time format below one day", R"(<c r="A1" s="3"><v>0.75</v></c>)", "18:00:00"},
      {"seconds rounded to the nearest", R"(<c r="A1" s="3"><v>0.50001</v></c>)", "12:00:01"},
      {"elapsed time of more than a day shows its day", R"(<c r="A1" s="5"><v>1.5</v></c>)",
       "1899-12-31 12:00:00"},
      {"1904 date system", R"(<c r="A1" s="1"><v>1</v></c>)", "1904-01-02", true,
       R"(<workbookPr date1904="1"/>)"},
      {"1904 date system, time of day", R"(<c r="A1" s="3"><v>0.75</v></c>)", "18:00:00", true,
       R"(<workbookPr date1904="1"/>)"},
      {"1904 date system, elapsed time", R"(<c r="A1" s="5"><v>1.5</v></c>)", "1899-12-31 12:00:00",
       true, R"(<workbookPr date1904="1"/>)"},
      {"number format keeps the stored text", R"(<c r="A1" s="4"><v>2024</v></c>)", "2024"},
      {"general format keeps the stored text", R"(<c r="A1"><v>2024</v></c>)", "2024"},
      {"style index naming no format", R"(<c r="A1" s="99"><v>44197</v></c>)", "44197"},
      {"string cell in a date format", R"(<c r="A1" s="1" t="str"><v>44197</v></c>)", "44197"},
      {"text that is no number", R"(<c r="A1" s="1"><v>soon</v></c>)", "soon"},
      // Without a styles part nothing says the cell shows a date.
      {"no styles part", R"(<c r="A1" s="1"><v>44197</v></c>)", "44197", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkbookSpec spec;
    if (c.with_styles) spec.styles = styles;
    // In the 1904 cases only the date moves: serial 1 is 1904-01-02, while 0.75 and the elapsed
    // 1.5 show as they do in the 1900 system.
    spec.workbook_properties = c.workbook_properties;
    // The second row gives the header one data row; without it the read fails with the no-data
    // error.
    spec.sheet_data = "<row>" + c.cell + R"(</row><row><c r="A2"><v>1</v></c></row>)";
    const ExcelTableData table =
        ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt);
    EXPECT_EQ(table.headers, std::vector<std::string>{c.header});
  }
}

// The smallest sheet that reads: a header Id and one data row.
const char* const kOneRow =
    "<row><c r=\"A1\" t=\"inlineStr\"><is><t>Id</t></is></c></row><row><c "
    "r=\"A2\"><v>1</v></c></row>";

TEST(ExcelWorkbookReaderTest, ChoosesTheSheetByNameWithoutCase) {
  struct Case {
    std::optional<std::string> requested;
    std::string sheet_name;
  };
  // No request, an empty one and one of spaces all fall to the first visible sheet, Summary;
  // 'data' and 'DATA' match 'Data' without case.
  const std::vector<Case> cases = {{std::nullopt, "Summary"},
                                   {"", "Summary"},
                                   {"  ", "Summary"},
                                   {"data", "Data"},
                                   {"DATA", "Data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested.value_or("(none)"));
    WorkbookSpec spec;
    spec.sheet_data = kOneRow;
    // Both sheets lead to the same part; the first is read even when another
    // is the active tab.
    spec.sheets =
        R"(<sheet name="Summary" sheetId="1" r:id="rId1"/><sheet name="Data" sheetId="2" r:id="rId1"/>)";
    // The workbook handler reads only sheets and workbookPr under the root, so bookViews and its
    // active tab have no say in which sheet is read.
    spec.workbook_properties = R"(<bookViews><workbookView activeTab="1"/></bookViews>)";
    EXPECT_EQ(ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), c.requested).sheet_name,
              c.sheet_name);
  }
}

TEST(ExcelWorkbookReaderTest, WithoutARequestReadsTheFirstSheetAUserSees) {
  struct Case {
    const char* sheets;
    std::optional<std::string> requested;
    std::string sheet_name;
  };
  // Hidden and veryHidden both count as hidden, while state="visible" does not. A request by name
  // is matched against every sheet, hidden ones included.
  const std::vector<Case> cases = {
      {R"(<sheet name="Secret" sheetId="1" state="hidden" r:id="rId1"/>)"
       R"(<sheet name="Data" sheetId="2" r:id="rId1"/>)",
       std::nullopt, "Data"},
      {R"(<sheet name="A" sheetId="1" state="veryHidden" r:id="rId1"/>)"
       R"(<sheet name="B" sheetId="2" state="hidden" r:id="rId1"/>)"
       R"(<sheet name="C" sheetId="3" state="visible" r:id="rId1"/>)",
       "", "C"},
      // Every sheet hidden: the first.
      {R"(<sheet name="A" sheetId="1" state="hidden" r:id="rId1"/>)"
       R"(<sheet name="B" sheetId="2" state="veryHidden" r:id="rId1"/>)",
       std::nullopt, "A"},
      // A hidden sheet asked for by name is read.
      {R"(<sheet name="Secret" sheetId="1" state="hidden" r:id="rId1"/>)"
       R"(<sheet name="Data" sheetId="2" r:id="rId1"/>)",
       "secret", "Secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheets);
    WorkbookSpec spec;
    spec.sheet_data = kOneRow;
    spec.sheets = c.sheets;
    EXPECT_EQ(ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), c.requested).sheet_name,
              c.sheet_name);
  }
}

// The warnings a read passes on, read whole and in pieces of a few rows.
std::vector<std::string> ReadWarnings(const std::string& sheet_data, int threads) {
  WorkbookSpec spec;
  spec.sheet_data = sheet_data;
  std::vector<std::string> warnings;
  WorksheetReader::ReadSettings settings;
  settings.threads = threads;
  // A 200-byte piece holds only a few rows, so each sheet below is split into several pieces. With
  // one or several threads, the warnings must come out the same and in the same order.
  settings.piece_bytes = 200;
  settings.on_warning = [&](const std::string& warning) { warnings.push_back(warning); };
  try {
    ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt, settings);
  } catch (const InvalidOperationError& error) {
    // A failed read appends its message after the warnings, prefixed with 'error: ', so one
    // expected list covers both.
    warnings.push_back(std::string("error: ") + error.what());
  }
  return warnings;
}

std::string NumberCell(const std::string& reference, const std::string& value) {
  return "<c r=\"" + reference + "\"><v>" + value + "</v></c>";
}

TEST(ExcelWorkbookReaderTest, WarnsOfSheetsThatLookMisread) {
  // Rows 1 and 2 hold one cell each and rows 3 and 4 are absent. Row 5 is the first row with
  // several cells and is followed by six data rows, 6 to 11, so the warning points at row 5.
  std::string title_rows = "<row r=\"1\">" + InlineCell("A1", "Prepared by Finance") + "</row>" +
                           "<row r=\"2\">" + InlineCell("A2", "Q3 figures") + "</row>" +
                           "<row r=\"5\">" + InlineCell("C5", "Order") + InlineCell("D5", "Qty") +
                           "</row>";
  for (int row = 6; row < 12; ++row) {
    const std::string r = std::to_string(row);
    title_rows +=
        "<row r=\"" + r + "\">" + InlineCell("C" + r, "A" + r) + NumberCell("D" + r, r) + "</row>";
  }
  // Rows without numbers: each follows the one before.
  std::string unnumbered = "<row>" + InlineCell("A1", "Title") + "</row><row></row>";
  // The cells' references say row 1, yet the warning names row 3: the row numbers follow the
  // unnumbered row elements in order (Title, an empty row, then the first two-cell row). The later
  // rows have cells only in B and C, outside the single header column A, so none is kept and the
  // read ends with the no-data error.
  for (int row = 0; row < 6; ++row) {
    unnumbered += "<row>" + InlineCell("B1", "x") + InlineCell("C1", "y") + "</row>";
  }
  std::string formulas = "<row r=\"1\">" + InlineCell("A1", "qty") + InlineCell("B1", "price") +
                         InlineCell("C1", "line_total") + InlineCell("D1", "note") + "</row>";
  // Rows 2..8 give 7 formula cells in column C without a result, four with an empty v and three
  // with none. Both kinds count, hence '7 formula cells'.
  for (int row = 2; row < 9; ++row) {
    const std::string r = std::to_string(row);
    formulas += "<row r=\"" + r + "\">" + NumberCell("A" + r, "2") + NumberCell("B" + r, "3") +
                // Written without a result: an empty value, or none at all.
                "<c r=\"C" + r + "\"><f>A" + r + "*B" + r + "</f>" +
                (row % 2 == 0 ? "<v></v>" : "") + "</c>" +
                // A computed formula is no concern.
                "<c r=\"D" + r + "\" t=\"str\"><f>\"n\"</f><v>n</v></c></row>";
  }
  // The last row's label sits in A. 10.1 + 20.2 = 30.3 in B and 1 + 2 = 3 in C match the rows
  // above, so with a totals label the row warns. A total of 31, or the label 'X3', gives no
  // warning.
  const auto totals = [](const std::string& label, const std::string& total) {
    return "<row r=\"1\">" + InlineCell("A1", "ref") + InlineCell("B1", "amount") +
           InlineCell("C1", "qty") + "</row><row r=\"2\">" + InlineCell("A2", "X1") +
           NumberCell("B2", "10.1") + NumberCell("C2", "1") + "</row><row r=\"3\">" +
           InlineCell("A3", "X2") + NumberCell("B3", "20.2") + NumberCell("C3", "2") +
           "</row><row r=\"4\">" + InlineCell("A4", label) + NumberCell("B4", total) +
           NumberCell("C4", "3") + "</row>";
  };
  struct Case {
    const char* what;
    std::string sheet_data;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"title above a table",
       title_rows,
       {"Row 1, read as the header row, holds one cell ('Prepared by Finance') but row 5 holds "
        "several: the table seems to start at row 5."}},
      {"title above a table, rows unnumbered",
       unnumbered,
       {"Row 1, read as the header row, holds one cell ('Title') but row 3 holds several: the "
        "table seems to start at row 3.",
        "error: No data rows were found below the header row. Add at least one sample row."}},
      {"a one-column table",
       "<row r=\"1\">" + InlineCell("A1", "Name") + "</row><row r=\"2\">" +
           InlineCell("A2", "Ada") + "</row>",
       {}},
      {"formulas without results",
       formulas,
       {"Column 'line_total': 7 formula cells have no saved result (the workbook was saved "
        "without calculating it), so the sample lacks their values."}},
      {"totals row",
       totals("Total:", "30.3"),
       {"The last row (row 4) looks like a totals row: it starts with 'Total:' and holds the sums "
        "of the rows above, yet it is read as a sample."}},
      {"sum row",
       totals("SUM", "30.3"),
       {"The last row (row 4) looks like a totals row: it starts with 'SUM' and holds the sums of "
        "the rows above, yet it is read as a sample."}},
      {"a total that is no sum", totals("Total", "31"), {}},
      {"a sum without the label", totals("X3", "30.3"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is read with one thread and with three, and both must yield the same list.
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(threads);
      EXPECT_EQ(ReadWarnings(c.sheet_data, threads), c.warnings);
    }
  }
}

TEST(ExcelWorkbookReaderTest, NamesTheTableAfterTheSheetOrTheRequest) {
  struct Case {
    const char* what;
    std::string sheet;
    std::optional<std::string> requested;
    std::string sheet_name;
  };
  // The table takes the sheet's name attribute when present, even when empty; else the request as
  // given; else 'Sheet1'. So a nameless sheet under a request of two spaces is named with those
  // spaces, although the blank request still chose the first visible sheet.
  const std::vector<Case> cases = {
      {"named sheet, blank request", R"(<sheet name="Data" r:id="rId1"/>)", " ", "Data"},
      {"name attribute without a value", R"(<sheet name="" r:id="rId1"/>)", std::nullopt, ""},
      {"no name, no request", R"(<sheet r:id="rId1"/>)", std::nullopt, "Sheet1"},
      // A blank request still chooses the first sheet, and names its table.
      {"no name, empty request", R"(<sheet r:id="rId1"/>)", "", ""},
      {"no name, blank request", R"(<sheet r:id="rId1"/>)", "  ", "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkbookSpec spec;
    spec.sheet_data = kOneRow;
    spec.sheets = c.sheet;
    EXPECT_EQ(ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), c.requested).sheet_name,
              c.sheet_name);
  }
}

// sheet is the requested name, nullopt for none; message must match the thrown text exactly.
struct ErrorCase {
  const char* what;
  std::string package;
  std::optional<std::string> sheet;
  std::string message;
};

WorkbookSpec WithSheetData(std::string sheet_data) {
  WorkbookSpec spec;
  spec.sheet_data = std::move(sheet_data);
  return spec;
}

// A worksheet of `worksheet_children` beside shared strings and styles that
// are not well-formed XML.
WorkbookSpec WithBrokenCellParts(std::string worksheet_children) {
  WorkbookSpec spec;
  spec.worksheet = std::move(worksheet_children);
  // Neither cell part is well-formed, so any read of them fails. Whether a case fails on them or
  // on the worksheet shows when they are read: the cell parts load only once the worksheet shows
  // sheetData. A sheet without sheetData reports no row data, while an empty sheetData first reads
  // the broken shared strings.
  spec.shared_strings = "<si><t>unclosed</si>";
  spec.styles = "<cellXfs><xf></cellXfs>";
  return spec;
}

// Keeps kOneRow as the sheet data, so only the sheet list decides the outcome.
WorkbookSpec WithSheets(std::string sheets) {
  WorkbookSpec spec = WithSheetData(kOneRow);
  spec.sheets = std::move(sheets);
  return spec;
}

TEST(ExcelWorkbookReaderTest, ReportsWorkbooksItCannotRead) {
  // A complete package except that its worksheet holds cols and no sheetData.
  const std::string no_sheet_data = BuildZip({
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="wb.xml"/></Relationships>)"},
      {"wb.xml",
       R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" r:id="a"/></sheets></workbook>)"},
      {"_rels/wb.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="s.xml"/></Relationships>)"},
      {"s.xml",
       R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cols/></worksheet>)"},
  });
  std::string many_sheets;
  // With 25 sheets, the message lists the first 20 (kMaxListedSheets) and counts the remaining 5.
  for (int i = 1; i <= 25; ++i) {
    many_sheets += "<sheet name=\"S" + std::to_string(i) + "\" r:id=\"rId1\"/>";
  }
  // A name over 64 UTF-16 units is cut without splitting a surrogate pair.
  const std::string long_name = std::string(63, 'n') + "\U0001F600" + "tail";
  std::string too_many_sheets;
  // i runs from 0 to 65536, so there are 65537 sheet elements. The handler throws when the last
  // one arrives while 65536 are already kept.
  for (int i = 0; i <= 65536; ++i) too_many_sheets += "<sheet/>";
  // Message traces: without _rels/.rels no officeDocument relationship is found, and with one but
  // no workbook entry the same message follows. ' Data' differs from 'Data' by a space, and names
  // are compared untrimmed. The emoji in long_name takes UTF-16 units 64 and 65, so the cut keeps
  // the 63 letters before it and adds '...'.
  const std::vector<ErrorCase> cases = {
      {"no package relationships", BuildZip({{"xl/workbook.xml", "<workbook/>"}}), std::nullopt,
       "The workbook does not contain a workbook part."},
      {"main part missing",
       BuildZip(
           {{"_rels/.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="r" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"}}),
       std::nullopt, "The workbook does not contain a workbook part."},
      {"no sheet in sheets", BuildWorkbook(WithSheets("")), std::nullopt,
       "The workbook has no sheets."},
      {"requested sheet missing",
       BuildWorkbook(WithSheets(
           R"(<sheet name="Sheet1" r:id="rId1"/><sheet name="Customers" r:id="rId1"/>)")),
       "Orders", "Worksheet 'Orders' was not found. Available: Sheet1, Customers"},
      {"names are not trimmed; a sheet without a name shows as ?",
       BuildWorkbook(WithSheets(R"(<sheet name="Data" r:id="rId1"/><sheet r:id="rId1"/>)")),
       " Data", "Worksheet ' Data' was not found. Available: Data, ?"},
      {"a long list of sheets is cut", BuildWorkbook(WithSheets(many_sheets)), "Orders",
       "Worksheet 'Orders' was not found. Available: S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, "
       "S12, S13, S14, S15, S16, S17, S18, S19, S20 and 5 more"},
      {"a long sheet name is cut",
       BuildWorkbook(WithSheets("<sheet name=\"" + long_name + "\" r:id=\"rId1\"/>")), "Orders",
       "Worksheet 'Orders' was not found. Available: " + std::string(63, 'n') + "..."},
      {"more sheets than a workbook may list", BuildWorkbook(WithSheets(too_many_sheets)), "Orders",
       "The part 'xl/workbook.xml' lists more than 65536 sheets."},
      {"no relationship id", BuildWorkbook(WithSheets(R"(<sheet name="Data"/>)")), std::nullopt,
       "Could not resolve a worksheet to read."},
      {"empty relationship id", BuildWorkbook(WithSheets(R"(<sheet name="Data" r:id=""/>)")),
       std::nullopt, "Could not resolve a worksheet to read."},
      {"relationship id without relationship",
       BuildWorkbook(WithSheets(R"(<sheet name="Data" r:id="rId9"/>)")), std::nullopt,
       "The relationship 'rId9' of sheet 'Data' does not exist in 'xl/workbook.xml'."},
      {"no sheetData", no_sheet_data, std::nullopt, "The worksheet has no row data."},
      {"no sheetData is reported before the parts that type cells are read",
       BuildWorkbook(WithBrokenCellParts("<sheetPr/><cols/>")), std::nullopt,
       "The worksheet has no row data."},
      {"the shared strings are read before the rows are counted",
       BuildWorkbook(WithBrokenCellParts("<sheetPr/><sheetData/>")), std::nullopt,
       "The part 'xl/sharedStrings.xml' is not well-formed XML: mismatched tag at line 1, column "
       "126."},
      {"no rows", BuildWorkbook(WithSheetData("")), std::nullopt, "The worksheet is empty."},
      {"rows without text only",
       BuildWorkbook(WithSheetData("<row>" + InlineCell("A1", " ") +
                                   R"(</row><row r="2" ht="30" customHeight="1"/>)"
                                   R"(<row><c r="A3" s="1"/></row>)")),
       std::nullopt, "The first row must contain column headers."},
      {"header only", BuildWorkbook(WithSheetData("<row>" + InlineCell("A1", "Id") + "</row>")),
       std::nullopt, "No data rows were found below the header row. Add at least one sample row."},
      {"blank data rows only",
       BuildWorkbook(WithSheetData("<row>" + InlineCell("A1", "Id") + "</row><row>" +
                                   InlineCell("A2", "  ") +
                                   R"(</row><row><c r="B3"><v>5</v></c></row>)")),
       std::nullopt, "No data rows were found below the header row. Add at least one sample row."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    // ThrowsMessage checks both the exception type and the exact message text.
    EXPECT_THAT([&c] { ExcelWorkbookReader::ReadFromBuffer(c.package, c.sheet); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
  }
}

TEST(ExcelWorkbookReaderTest, RefusesAHeaderRowWiderThanTheGrid) {
  std::string header;
  // i runs from 0 to 16384, giving 16385 header cells, one over the limit. Each cell has no
  // reference and so takes the column after the previous one.
  for (int i = 0; i <= 16384; ++i) header += "<c t=\"inlineStr\"><is><t>h</t></is></c>";
  WorkbookSpec spec = WithSheetData("<row>" + header + "</row>" + kOneRow);
  EXPECT_THAT(
      [&spec] { ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt); },
      ThrowsMessage<InvalidOperationError>(StrEq("The header row has more than 16384 columns.")));
}

// A worksheet is parsed as it inflates and never held whole, so it may be far
// larger than a part kept in memory may be: an ordinary sheet of 300,000 rows
// reads.
TEST(ExcelWorkbookReaderTest, ReadsAWorksheetLargerThanAPartKeptInMemory) {
  constexpr int kRows = 300'000;
  std::string sheet_data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Id</t></is></c></row>)";
  for (int i = 2; i <= kRows + 1; ++i) {
    const std::string r = std::to_string(i);
    sheet_data += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + r + "</v></c>";
    for (const char* column : {"B", "C", "D", "E", "F"})
      sheet_data += std::string("<c r=\"") + column + r + "\" s=\"0\"><v>12345.678</v></c>";
    sheet_data += "</row>";
  }
  // The sheet data must exceed the per-entry inflate limit; otherwise a pass would not show that
  // the worksheet is parsed while it streams.
  ASSERT_GT(sheet_data.size(), ZipLimits{}.max_entry_size);
  const ExcelTableData table =
      ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(WithSheetData(std::move(sheet_data))), {});
  EXPECT_EQ(table.headers, std::vector<std::string>{"Id"});
  // The header row is not counted: 300,001 row elements give 300,000 rows.
  EXPECT_EQ(table.RowCount(), static_cast<std::size_t>(kRows));
}

// The table may hold 5,000,000 cells: kept data rows times headers (the
// header row itself does not count). 15,625 headers by 320 rows fill it
// exactly; one row more is refused. Each data row holds one cell in column A,
// so the package stays small while the table reaches the cap; a blank row
// takes no part.
TEST(ExcelWorkbookReaderTest, HoldsAtMostFiveMillionCells) {
  constexpr std::size_t kHeaders = 15'625;
  constexpr std::size_t kRowsAtCap = 320;
  std::string header_row = "<row>";
  for (std::size_t i = 0; i < kHeaders; ++i) {
    header_row += "<c t=\"inlineStr\"><is><t>h" + std::to_string(i) + "</t></is></c>";
  }
  header_row += "</row>";
  const auto sheet_with = [&header_row](std::size_t rows) {
    // Every data row is one unreferenced cell that lands in column A; the other 15,624 header
    // columns stay empty, yet each still counts toward the cap.
    std::string sheet_data = header_row + "<row><c t=\"inlineStr\"><is><t> </t></is></c></row>";
    for (std::size_t i = 0; i < rows; ++i) sheet_data += "<row><c><v>1</v></c></row>";
    return BuildWorkbook(WithSheetData(std::move(sheet_data)));
  };

  {
    SCOPED_TRACE("exactly at the cap");
    const ExcelTableData table = ExcelWorkbookReader::ReadFromBuffer(sheet_with(kRowsAtCap), {});
    EXPECT_EQ(table.headers.size(), kHeaders);
    // 15,625 × 320 = 5,000,000, exactly the cap.
    EXPECT_EQ(table.RowCount(), kRowsAtCap);
  }
  {
    SCOPED_TRACE("one row over the cap");
    // 15,625 × 321 = 5,015,625 cells, past the cap, so the read is refused.
    EXPECT_THAT(
        [&] { ExcelWorkbookReader::ReadFromBuffer(sheet_with(kRowsAtCap + 1), {}); },
        ThrowsMessage<InvalidOperationError>(StrEq("The worksheet holds more than 5000000 cells "
                                                   "under its headers, more than a sample table "
                                                   "may have.")));
  }
}

// Workbooks made by real producers and by hand (see make_fixtures.py) read
// as the producer shows them: ids and amounts as numbers, dates as dates.
struct FixtureCase {
  const char* file;
  std::optional<std::string> sheet;
  std::string sheet_name;
  std::vector<std::string> headers;
  std::vector<TableRow> rows;
};

TEST(ExcelWorkbookReaderTest, ReadsFixtureWorkbooks) {
  // Each fixture pins the sheet chosen, the headers and every cell. The 1904 fixture reads 43844
  // as 2024-01-15 under a date format, while the same number in a plain column stays Int(43844).
  // The streaming-writer fixture has no styles part, so its styled numbers in 1..60000 become
  // dates (Id 1 is 1899-12-31), while 0.0015 stays a real.
  const std::vector<FixtureCase> cases = {
      {"openpyxl.xlsx",
       std::nullopt,
       "Customers",
       {"CustomerId", "Name", "Amount", "SignupDate", "Active"},
       {{Int(1), Text("Ada Lovelace"), Real(120.5), Date(2024, 1, 15), Bool(true)},
        {Int(2), Text("Alan Turing"), Int(99), Date(2023, 11, 2, 10, 30), Bool(false)},
        {Int(3), Text("Grace Hopper"), Real(250.75), Date(2024, 3, 1), Bool(true)}}},
      {"openpyxl.xlsx", "orders", "Orders", {"OrderId", "Total"}, {{Int(10), Real(5.5)}}},
      {"xlsxwriter.xlsx",
       std::nullopt,
       "Orders",
       {"Id", "Product", "Price", "OrderDate", "Shipped", "Label"},
       {{Int(1), Text("Widget"), Real(9.99), Date(2024, 1, 15), Bool(true), Text("P1")},
        {Int(2), Text("Gadget"), Int(250), Date(2024, 2, 29), Bool(false), Text("P2")},
        {Int(3), Text("Line\rBreak"), Real(1234.5), Date(2023, 12, 31), Bool(true), Text("P3")}}},
      {"libreoffice.xlsx",
       std::nullopt,
       "libreoffice",
       {"Id", "City", "Amount", "Visited"},
       {{Int(1), Text("Berlin"), Real(12.5), Date(2024, 1, 15)},
        {Int(2), Text("Lyon"), Int(7), Date(2023, 6, 30)},
        {Int(3), Text("Porto"), Real(1000.25), Date(2022, 12, 1)}}},
      {"handmade-odd-cells.xlsx",
       std::nullopt,
       "Data",
       {"Code", "Result"},
       {{Text("Rich"), Text("#N/A")}, {Text("7"), Text("ok\r")}, {Text("first"), Text("second")}}},
      {"handmade-unnamed-sheet.xlsx", std::nullopt, "Sheet1", {"Id"}, {{Int(1)}}},
      {"handmade-strict.xlsx",
       std::nullopt,
       "Strict",
       {"Qty", "Day"},
       {{Int(7), Date(2024, 1, 15)}}},
      {"handmade-1904.xlsx",
       std::nullopt,
       "Dates",
       {"When", "Count"},
       {{Date(2024, 1, 15), Int(43844)}}},
      // See make_producer_fixtures.py. A table in B2 under a resized first
      // row without cells; LibreOffice stores a boolean without a boolean
      // format as the number it shows.
      {"libreoffice-offset-table.xlsx",
       std::nullopt,
       "Offset",
       {"When", "Clock", "Price", "Share", "Ok", "Qty", "Name"},
       {{Date(2024, 1, 15), Real(0.395833333333333), Real(12.5), Real(0.125), Int(1), Int(42),
         Text("Ada")},
        {Date(2023, 6, 30), Real(0.711805555555556), Int(1000), Real(0.5), Int(0), Real(7.25),
         Text("Bob")}}},
      // Only dates count from 1904; times of day and durations stay the
      // numbers of days they are.
      {"xlsxwriter-1904-times.xlsx",
       std::nullopt,
       "Shifts",
       {"Day", "Start", "Worked", "Logged", "Badge"},
       {{Date(2024, 1, 15), Real(0.3958333333333333), Real(1.260416666666667),
         Date(2024, 1, 16, 18), Int(40001)},
        {Date(2023, 6, 30), Real(0.7118055555555556), Real(0.03125), Date(2023, 7, 1, 6, 30),
         Int(40002)}}},
      // Clock times (hh:mm) and elapsed times ([h]:mm:ss) are numbers of
      // days; a date with a time of day stays a date.
      {"libreoffice-times.xlsx",
       std::nullopt,
       "Shifts",
       {"Day", "Start", "Worked", "Logged"},
       {{Date(2024, 1, 15), Real(0.395833333333333), Real(1.26041666666667), Date(2024, 1, 16, 18)},
        {Date(2024, 1, 16), Real(0.711805555555556), Real(0.03125), Date(2024, 1, 17, 6, 30)},
        {Date(2024, 1, 18), Real(0.25), Real(0.333333333333333), Date(2024, 1, 19, 12)}}},
      // Built-in time formats (h:mm, [h]:mm:ss) and custom ones (AM/PM,
      // mm:ss.0, [mm]:ss) beside a date and built-in 22 (m/d/yy h:mm).
      {"openpyxl-times.xlsx",
       std::nullopt,
       "Shifts",
       {"Day", "Start", "End", "Break", "Worked", "Lap", "Logged"},
       {{Date(2024, 1, 15), Real(0.3958333333333333), Real(0.7395833333333334),
         Real(0.02083333333333333), Real(1.260416666666667), Real(0.05208333333333334),
         Date(2024, 1, 16, 18)},
        {Date(2024, 1, 16), Real(0.25), Real(0.59375), Real(0.03159722222222222),
         Real(0.3333333333333333), Real(0.003125), Date(2024, 1, 17, 6, 30)},
        {Date(2024, 1, 18), Real(0.9166666666666666), Real(0.25), Real(0.01041666666666667),
         Real(0.03125), Real(0.08333333333333333), Date(2024, 1, 19, 12)}}},
      // A style index on every cell, but no styles part: the range rule
      // takes every styled number from 1 to 60000 for a date serial.
      {"handmade-streaming-writer.xlsx",
       std::nullopt,
       "Stream",
       {"Id", "Name", "Amount", "Joined"},
       {{Date(1899, 12, 31), Text("Rich "), Real(0.0015), Date(2024, 1, 15)},
        {Date(1900, 1, 1), Text("Bo"), Date(1900, 9, 6), Date(2024, 1, 16)}}},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    const ExcelTableData table = ExcelWorkbookReader::Read(ReaderFixture(c.file), c.sheet);
    EXPECT_EQ(table.sheet_name, c.sheet_name);
    EXPECT_EQ(table.headers, c.headers);
    const std::vector<TableRow> rows = RowsOf(table);
    // Sizes are asserted first, so the loops never index past a shorter row; values are then
    // compared one cell at a time.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), c.rows[i].size());
      for (std::size_t j = 0; j < c.rows[i].size(); ++j) ExpectSameValue(rows[i][j], c.rows[i][j]);
    }
  }
}

TEST(ExcelWorkbookReaderTest, RefusesBadInputWithOneLine) {
  struct Case {
    const char* file;
    std::string message;
  };
  // Message prefixes shared by the cases that fail inside the first worksheet part.
  const std::string worksheet = "The part 'xl/worksheets/sheet1.xml' ";
  const std::string reading = "Could not read part 'xl/worksheets/sheet1.xml' of the package: ";
  // The fixtures fail at different stages: opening the file, reading the ZIP directory, inflating
  // an entry, parsing XML, the per-cell text cap, and resolving relationships. The bomb is caught
  // once an entry inflates beyond 500 times its compressed size.
  const std::vector<Case> cases = {
      {"bad-not-zip.xlsx", "The file is not an .xlsx package (it is not a ZIP archive)."},
      {"bad-encrypted.xlsx",
       "The file is an encrypted or legacy binary (.xls) workbook, not an .xlsx package."},
      {"bad-truncated.xlsx", "The file is not a valid .xlsx package: not a zip archive."},
      {"bad-crc.xlsx", reading + "CRC error."},
      {"bad-size.xlsx", reading + "its data does not have the size recorded in the archive."},
      {"bad-zip-bomb.xlsx",
       reading + "it inflates to more than 500 times its compressed size of 81664 bytes (the "
                 "package may be a ZIP bomb)."},
      {"bad-billion-laughs.xlsx",
       worksheet + "has a document type declaration, which is not allowed."},
      {"bad-external-entity.xlsx",
       worksheet + "has a document type declaration, which is not allowed."},
      {"bad-deep-nesting.xlsx", worksheet + "nests elements more than 256 levels deep."},
      {"bad-invalid-utf8.xlsx",
       worksheet +
           "is not well-formed XML: not well-formed (invalid token) at line 1, column 157."},
      {"bad-huge-cell.xlsx",
       "A cell in 'xl/worksheets/sheet1.xml' holds more than 1048576 bytes of text."},
      {"bad-outside-target.xlsx",
       "The relationship target '../../outside.xml' points outside the package."},
      {"bad-missing-part.xlsx",
       "The part 'xl/worksheets/sheet9.xml' that 'xl/workbook.xml' refers to is missing from the "
       "package."},
      {"bad-chartsheet.xlsx",
       "Sheet 'Data' is not a worksheet (its relationship type is "
       "'http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet')."},
      {"no-such-file.xlsx", "Could not open the workbook file '" +
                                ReaderFixture("no-such-file.xlsx") +
                                "': No such file or directory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // ThrowsMessage<Error> also accepts exceptions of types derived from Error.
    EXPECT_THAT([&c] { ExcelWorkbookReader::Read(ReaderFixture(c.file), std::nullopt); },
                ThrowsMessage<Error>(StrEq(c.message)));
    if (c.message.find('\n') != std::string::npos) ADD_FAILURE() << "message is not one line";
  }
}

TEST(ExcelWorkbookReaderTest, ReadsFromABufferAsFromAFile) {
  // The fixture's bytes are read in binary mode, so ReadFromBuffer sees the same package that Read
  // opens, and their headers and rows must match.
  std::ifstream file(ReaderFixture("openpyxl.xlsx"), std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const ExcelTableData from_buffer = ExcelWorkbookReader::ReadFromBuffer(bytes.str(), std::nullopt);
  const ExcelTableData from_file =
      ExcelWorkbookReader::Read(ReaderFixture("openpyxl.xlsx"), std::nullopt);
  EXPECT_EQ(from_buffer.headers, from_file.headers);
  EXPECT_EQ(RowsOf(from_buffer), RowsOf(from_file));
}

// Workbooks from other producers, kept outside the project. The first `row`
// element is the header row, blank header cells and blank rows are dropped
// and repeated headers renamed, so headers and row counts differ from what a
// spreadsheet program shows where those rules bite.
TEST(ExcelWorkbookReaderTest, ReadsRealWorkbooks) {
  const std::filesystem::path folder =
      std::filesystem::path(TABLOOM_SOURCE_DIR) / "../shared/real-workbooks";
  // Skips rather than fails when the folder of outside workbooks is absent.
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder " << folder;
  struct Case {
    const char* file;
    std::vector<std::string> headers;
    std::size_t rows;
    const char* error = nullptr;
  };
  const char* const no_rows =
      "No data rows were found below the header row. Add at least one sample row.";
  // Headers are what the reader's rules yield: number header cells under a date format read as
  // dates, and repeats are renamed, as 1900-01-01 and 1900-01-01_2. Row counts are data rows only.
  // Two workbooks have no data row under their header and expect the no_rows message.
  const std::vector<Case> cases = {
      {"calamine-date.xlsx", {"2021-01-01", "15"}, 2},
      {"calamine-date_iso.xlsx", {"2021-01-01"}, 5},
      {"calamine-table_with_absolute_paths.xlsx", {"Item", "Name"}, 4},
      {"poi-DataValidationEvaluations.xlsx",
       {"Data Validation Tests", "Values", "Expected Valid", "List Values", "Date Start",
        "1999-01-01"},
       34},
      {"poi-InlineString.xlsx", {}, 0, no_rows},
      {"poi-SimpleStrict.xlsx", {"test", "1"}, 5},
      // Serial 1 is 1899-12-31: serials count from 1899-12-30 without the
      // 1900 leap day that never was. C1 is a text formula result.
      {"sheetjs-1900.xlsx", {"1", "1899-12-31", "1900-01-01", "1900-01-01_2"}, 4},
      {"sheetjs-1904.xlsx", {"1", "1904-01-02", "1904-01-02_2", "1904-01-02_3"}, 4},
      {"sheetjs-minimal_112.xlsx", {"Sheet", "JS"}, 2},
      {"sheetjs-phonetic_text.xlsx", {"漢字"}, 1},
      {"sheetjs-write.xlsx", {"1", "2", "3"}, 3},
      {"tealeg-googleDocsTest.xlsx",
       {"This is a test spreadsheet", "It has a couple of columns"},
       1},
      {"tealeg-macNumbersTest.xlsx", {}, 0, no_rows},
      {"tealeg-namespaced.xlsx",
       {"w", "w_2", "w_3", "w_4", "w_5", "w_6", "w_7", "w_8", "w_9", "w_10", "w_11", "w_12",
        "w_13"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (folder / c.file).string();
    if (c.error != nullptr) {
      EXPECT_THAT([&path] { ExcelWorkbookReader::Read(path, std::nullopt); },
                  ThrowsMessage<InvalidOperationError>(StrEq(c.error)));
      continue;
    }
    const ExcelTableData table = ExcelWorkbookReader::Read(path, std::nullopt);
    EXPECT_EQ(table.headers, c.headers);
    EXPECT_EQ(RowsOf(table).size(), c.rows);
  }
}

// The 1904 workbook holds the same dates as the 1900 one, shifted by the
// four years between the two date systems.
TEST(ExcelWorkbookReaderTest, Reads1904WorkbookDatesInItsOwnSystem) {
  const std::filesystem::path folder =
      std::filesystem::path(TABLOOM_SOURCE_DIR) / "../shared/real-workbooks";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder " << folder;
  const ExcelTableData table =
      ExcelWorkbookReader::Read((folder / "sheetjs-1904.xlsx").string(), std::nullopt);
  ASSERT_FALSE(RowsOf(table).empty());
  // Column 1 of the first row holds a 1904 serial, read in that system as 1904-01-12.
  ExpectSameValue(RowsOf(table)[0][1], Date(1904, 1, 12));
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

// Workbooks whose cost once grew with the number of references to a text
// rather than with the size of the file: every cell copied the shared
// string it referred to, and repeated headers tried every counter from 2.
// Each is read, or refused by the text budget, and the table holds each
// distinct text once.
class CostlyWorkbookTest : public ::testing::Test {
 protected:
  // Turns a zero-based index into column letters; the loop works one-based. 26 becomes 27: 'A' +
  // 26 % 26 gives A, then (27 - 1) / 26 = 1 puts another A in front, so AA. 0 gives A, 25 gives Z
  // and 16383 gives XFD.
  static std::string ColumnLetters(int index) {
    std::string letters;
    for (++index; index > 0; index = (index - 1) / 26)
      letters.insert(letters.begin(), static_cast<char>('A' + (index - 1) % 26));
    return letters;
  }

  // A header row of `count` cells that all hold the XML `cell_content`
  // (attributes and children), then one data row.
  static std::string WideHeaderRow(int count, const std::string& cell_content) {
    // cell_content follows the r attribute directly, so it must close the start tag itself, as
    // '><v>1</v>' and 't="s"><v>0</v>' do.
    std::string rows = "<row r=\"1\">";
    for (int i = 0; i < count; ++i)
      rows += "<c r=\"" + ColumnLetters(i) + "1\" " + cell_content + "</c>";
    return rows + "</row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>";
  }
};

TEST_F(CostlyWorkbookTest, KeepsOneLongSharedStringOnceForManyCells) {
  const std::string page(1'000'000, 'w');
  WorkbookSpec spec;
  spec.shared_strings = "<si><t>" + page + "</t></si>";
  spec.sheet_data =
      "<row r=\"1\">" + InlineCell("A1", "Notes") + InlineCell("B1", "Status") + "</row>";
  for (int row = 2; row <= 6001; ++row) {
    const std::string r = std::to_string(row);
    spec.sheet_data += "<row r=\"" + r + "\"><c r=\"A" + r + "\" t=\"s\"><v>0</v></c><c r=\"B" + r +
                       "\" t=\"s\"><v>0</v></c></row>";
  }
  const ExcelTableData table =
      ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt);
  // 6000 data rows, each with two cells that refer to the same 1,000,000-byte shared string.
  ASSERT_EQ(table.RowCount(), 6000u);
  // The column's text store must hold those bytes once, not once per referring cell.
  EXPECT_EQ(table.columns[0].texts()->TextBytes(), page.size());
}

TEST_F(CostlyWorkbookTest, RenamesAFullWidthRowOfOneHeader) {
  const std::string name(100, 'h');
  struct Case {
    const char* what;
    std::string cell;
    std::optional<std::string> shared_strings;
    std::string expected_name;
  };
  const Case cases[] = {
      {"numbers", "><v>1</v>", std::nullopt, "1"},
      {"one shared string", "t=\"s\"><v>0</v>", "<si><t>" + name + "</t></si>", name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkbookSpec spec;
    spec.sheet_data = WideHeaderRow(16384, c.cell);
    spec.shared_strings = c.shared_strings;
    const ExcelTableData table =
        ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt);
    ASSERT_EQ(table.headers.size(), 16384u);
    // All 16384 headers are the same text, so the second becomes _2 and the last _16384; in the
    // numbers case each header reads as the text '1'.
    EXPECT_EQ(table.headers[1], c.expected_name + "_2");
    EXPECT_EQ(table.headers.back(), c.expected_name + "_16384");
  }
}

TEST_F(CostlyWorkbookTest, RefusesHeadersThatWouldKeepTooMuchText) {
  // Each renamed header keeps about 1,000,000 bytes of its own, so about 134 of them already pass
  // the 128 MiB (134,217,728 bytes) budget, which the shared string counts against too, long
  // before the 16384th.
  WorkbookSpec spec;
  spec.shared_strings = "<si><t>" + std::string(1'000'000, 'h') + "</t></si>";
  spec.sheet_data = WideHeaderRow(16384, "t=\"s\"><v>0</v>");
  EXPECT_THAT([&] { ExcelWorkbookReader::ReadFromBuffer(BuildWorkbook(spec), std::nullopt); },
              ThrowsMessage<InvalidOperationError>(StrEq(
                  "The workbook holds more than 128 MiB of text to keep, the limit for all text of "
                  "a sample table.")));
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

struct ExpectedLook {
  std::string number_format;  ///< A custom code, or "#" and a built-in id.
  std::optional<double> width;
};

// Renders a format the way the expected strings are written: a custom code as itself, a built-in
// one as '#' and its id, so id 0 shows as '#0'.
std::string Shown(const NumberFormatCode& format) {
  return format.custom_code.empty() ? "#" + std::to_string(format.builtin_id) : format.custom_code;
}

// The count is asserted first so the loop stays within column_looks; looks are compared in header
// order.
void ExpectLooks(const ExcelTableData& table, const std::vector<ExpectedLook>& expected) {
  ASSERT_EQ(table.column_looks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(table.headers[i]);
    EXPECT_EQ(Shown(table.column_looks[i].number_format), expected[i].number_format);
    EXPECT_EQ(table.column_looks[i].width, expected[i].width);
  }
}

// What other programs wrote: LibreOffice's custom codes (among them one
// that spells out General) and widths of single and repeated columns;
// openpyxl's custom percentage, built-in "#,##0" and a width for one column.
TEST(ExcelWorkbookReaderLooksTest, ReadsFormatsAndWidthsOfOtherProducers) {
  // A width of nullopt means the sheet sets none for that column.
  ExpectLooks(ExcelWorkbookReader::Read(
                  test_support::ReaderFixture("libreoffice-european-formats.xlsx"), std::nullopt),
              {{"#0", 5.67},
               {"#0", 20.41},
               {"#,##0.00\\ [$\u20AC-407]", 14.74},
               {"dd\\.mm\\.yyyy", 14.74}});
  ExpectLooks(ExcelWorkbookReader::Read(
                  test_support::ReaderFixture("openpyxl-percent-thousands.xlsx"), std::nullopt),
              {{"#0", std::nullopt}, {"0.0%", std::nullopt}, {"#3", 17.5}, {"#0", std::nullopt}});
}

// The format most number and date cells carry wins; cell formats that share
// a number format count together; a tie goes to the lower cell format; text
// cells and cells outside the header columns do not count; hidden columns
// give no width.
TEST(ExcelWorkbookReaderLooksTest, MostCommonFormatAndTheSheetsWidths) {
  test_support::WorkbookSpec spec;
  spec.styles = R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>)"
                R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="3"/>)"
                R"(<xf numFmtId="164"/></cellXfs>)";
  // Column A: cell formats 1 and 3 both name number format 164, against one cell of format 2, so
  // 0.00 wins 2 to 1. Column B: one cell each of formats 2 and 1, a tie that goes to the lower
  // cell format 1, hence 0.00. Column C's text cells are skipped and its unstyled C4 gives #0;
  // hidden col 3 gives no width. Column D's width of 0 gives none, and E2 and col 6 lie outside
  // the four header columns.
  spec.worksheet =
      R"(<cols><col min="1" max="2" width="12"/><col min="3" max="3" width="30" hidden="1"/>)"
      R"(<col min="4" max="4" width="0"/><col min="6" max="6" width="9"/></cols>)"
      "<sheetData>"
      R"(<row><c r="A1" t="inlineStr"><is><t>Shared</t></is></c>)"
      R"(<c r="B1" t="inlineStr"><is><t>Tie</t></is></c>)"
      R"(<c r="C1" t="inlineStr"><is><t>Texts</t></is></c>)"
      R"(<c r="D1" t="inlineStr"><is><t>Plain</t></is></c></row>)"
      R"(<row><c r="A2" s="1"><v>100000</v></c><c r="B2" s="2"><v>100000</v></c>)"
      R"(<c r="C2" s="2" t="inlineStr"><is><t>x</t></is></c><c r="D2"><v>7</v></c>)"
      R"(<c r="E2" s="2"><v>5</v></c></row>)"
      R"(<row><c r="A3" s="3"><v>100000</v></c><c r="B3" s="1"><v>100000</v></c>)"
      R"(<c r="C3" s="2" t="inlineStr"><is><t>y</t></is></c><c r="D3" s="2"/></row>)"
      R"(<row><c r="A4" s="2"><v>100000</v></c><c r="C4"><v>1</v></c></row>)"
      "</sheetData>";
  ExpectLooks(ExcelWorkbookReader::ReadFromBuffer(test_support::BuildWorkbook(spec), std::nullopt),
              {{"0.00", 12.0}, {"0.00", 12.0}, {"#0", std::nullopt}, {"#0", std::nullopt}});
}

// The most common format wins wherever it stands among the formats counted:
// in each column three cells carry it and two carry others, and its code
// sorts first ("0.0"), in the middle ("0.00") or last ("0.000") of the
// column's codes, its cells standing late, scattered or early in the sheet.
TEST(ExcelWorkbookReaderLooksTest, MostCommonFormatWinsWhereverItIsCounted) {
  test_support::WorkbookSpec spec;
  spec.styles =
      R"(<numFmts count="3"><numFmt numFmtId="164" formatCode="0.0"/>)"
      R"(<numFmt numFmtId="165" formatCode="0.00"/><numFmt numFmtId="166" formatCode="0.000"/>)"
      R"(</numFmts><cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/>)"
      R"(<xf numFmtId="165"/><xf numFmtId="166"/></cellXfs>)";
  // Per column, three of five cells carry the winning code: A has 0.00, 0.0, 0.000, 0.0, 0.0; B
  // has 0.00, 0.00, 0.0, 0.000, 0.00; C has 0.000, 0.000, 0.000, 0.0, 0.00.
  spec.sheet_data =
      R"(<row><c r="A1" t="inlineStr"><is><t>First</t></is></c>)"
      R"(<c r="B1" t="inlineStr"><is><t>Middle</t></is></c>)"
      R"(<c r="C1" t="inlineStr"><is><t>Last</t></is></c></row>)"
      R"(<row><c r="A2" s="2"><v>1.5</v></c><c r="B2" s="2"><v>2.5</v></c><c r="C2" s="3"><v>3.5</v></c></row>)"
      R"(<row><c r="A3" s="1"><v>1.5</v></c><c r="B3" s="2"><v>2.5</v></c><c r="C3" s="3"><v>3.5</v></c></row>)"
      R"(<row><c r="A4" s="3"><v>1.5</v></c><c r="B4" s="1"><v>2.5</v></c><c r="C4" s="3"><v>3.5</v></c></row>)"
      R"(<row><c r="A5" s="1"><v>1.5</v></c><c r="B5" s="3"><v>2.5</v></c><c r="C5" s="1"><v>3.5</v></c></row>)"
      R"(<row><c r="A6" s="1"><v>1.5</v></c><c r="B6" s="2"><v>2.5</v></c><c r="C6" s="2"><v>3.5</v></c></row>)";
  ExpectLooks(ExcelWorkbookReader::ReadFromBuffer(test_support::BuildWorkbook(spec), std::nullopt),
              {{"0.0", std::nullopt}, {"0.00", std::nullopt}, {"0.000", std::nullopt}});
}

}  // namespace
}  // namespace tabloom
