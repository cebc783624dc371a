/*
 * Tests the worksheet text helpers case by case. They cover column letters and A1 references up to
 * the largest 32-bit row, sheet-name trimming and cutting in UTF-16 units, and number text for
 * each display format. They also cover single cells of every kind and the error for a date with no
 * serial number. Whole header and data rows are built through WorksheetRows, including how values
 * are matched to headers and how long texts are cut and flagged.
 */
#include "xlsx/writer/worksheet_xml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "table/date_time.h"
#include "table/errors.h"

namespace tabloom::ExcelWorkbookWriter {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Limits used to probe NaN handling, saturation and the 64-bit edge values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt64 = std::numeric_limits<std::int64_t>::min();

TEST(WorksheetXmlTest, ColumnNamesAndCellReferences) {
  struct Case {
    std::int32_t column;
    std::uint32_t row;
    const char* name;
    const char* reference;
  };
  // Covers each boundary where the letter count grows: 25 to 26 goes from Z to AA, and 701 to 702
  // goes from ZZ to AAA. 18277 is the last three-letter name, and paired with the largest uint32
  // row it shows that neither input is capped.
  const Case cases[] = {
      {0, 1, "A", "A1"},
      {25, 2, "Z", "Z2"},
      {26, 3, "AA", "AA3"},
      {27, 15, "AB", "AB15"},
      {51, 1, "AZ", "AZ1"},
      {52, 1, "BA", "BA1"},
      {701, 9, "ZZ", "ZZ9"},
      {702, 10, "AAA", "AAA10"},
      {16383, 1048576, "XFD", "XFD1048576"},
      {18277, 4294967295u, "ZZZ", "ZZZ4294967295"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(GetColumnName(c.column), c.name);
    EXPECT_EQ(GetCellReference(c.column, c.row), c.reference);
  }
}

TEST(WorksheetXmlTest, TruncateSheetName) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::string forty(40, 'x');
  // 30 units and then a character outside the BMP (two units): cutting at 31
  // would split the pair, so the cut falls before it.
  const std::string thirty_then_emoji = std::string(30, 'a') + "\xF0\x9F\x98\x80" + "b";
  // Trimming happens before the 31-unit cut, so a padded name of 31 letters is kept whole. A
  // surrogate pair that straddles unit 31 is dropped whole, while one that ends exactly at unit 31
  // is kept and only the following "b" is lost.
  const Case cases[] = {
      {"short name kept", "Customers", "Customers"},
      {"40 characters cut to 31", forty, std::string(31, 'x')},
      {"exactly 31 kept", std::string(31, 'y'), std::string(31, 'y')},
      {"spaces around trimmed", "  Orders \t", "Orders"},
      {"trimmed before counting", "   " + std::string(31, 'z') + "   ", std::string(31, 'z')},
      {"empty becomes Sheet1", "", "Sheet1"},
      {"all white space becomes Sheet1", " \t\xE3\x80\x80 ", "Sheet1"},
      {"non-ASCII counted in UTF-16 units", std::string(16, 'e') + std::string(20, 'e'),
       std::string(31, 'e')},
      {"surrogate pair not split", thirty_then_emoji, std::string(30, 'a')},
      {"pair that fits is kept", std::string(29, 'a') + "\xF0\x9F\x98\x80" + "b",
       std::string(29, 'a') + "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TruncateSheetName(c.input), c.expected);
  }
  // 31 characters of two UTF-8 bytes each are still 31 units.
  std::string accented;
  // 35 two-byte letters are 70 bytes but 35 units; 31 of them are kept, which is 62 bytes.
  for (int i = 0; i < 35; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(TruncateSheetName(accented), accented.substr(0, 62));
}

TEST(WorksheetXmlTest, FormatNumberText) {
  struct Case {
    const char* name;
    TableCellValue value;
    NumberDisplayFormat format;
    const char* expected;
  };
  using F = NumberDisplayFormat;
  // Integer rounds half to even and saturates. Currency rounds half to even to cents, but only
  // below 1e16, so 10.125 gives 10.12 and 10.135 gives 10.14. General and Date leave doubles
  // unrounded. NaN prints as "NaN" except under Integer, where it becomes 0.
  const Case cases[] = {
      {"general integer", TableCellValue::FromInteger(42), F::General, "42"},
      {"general double", TableCellValue::FromDouble(0.1), F::General, "0.1"},
      {"general double unrounded", TableCellValue::FromDouble(10.125), F::General, "10.125"},
      {"general small", TableCellValue::FromDouble(0.0001), F::General, "0.0001"},
      {"general large", TableCellValue::FromDouble(1e17), F::General, "1E+17"},
      {"general NaN", TableCellValue::FromDouble(kNaN), F::General, "NaN"},
      {"date format is unrounded", TableCellValue::FromDouble(45292.5), F::Date, "45292.5"},
      {"integer unchanged", TableCellValue::FromInteger(kMinInt64), F::Integer,
       "-9223372036854775808"},
      {"2.5 rounds to even 2", TableCellValue::FromDouble(2.5), F::Integer, "2"},
      {"3.5 rounds to even 4", TableCellValue::FromDouble(3.5), F::Integer, "4"},
      {"-2.5 rounds to even -2", TableCellValue::FromDouble(-2.5), F::Integer, "-2"},
      {"2.6 rounds up", TableCellValue::FromDouble(2.6), F::Integer, "3"},
      {"NaN as 0", TableCellValue::FromDouble(kNaN), F::Integer, "0"},
      {"above range saturates", TableCellValue::FromDouble(1e19), F::Integer,
       "9223372036854775807"},
      {"2^63 saturates", TableCellValue::FromDouble(9223372036854775808.0), F::Integer,
       "9223372036854775807"},
      {"below range saturates", TableCellValue::FromDouble(-kInfinity), F::Integer,
       "-9223372036854775808"},
      {"currency half to even down", TableCellValue::FromDouble(10.125), F::Currency, "10.12"},
      {"currency half to even up", TableCellValue::FromDouble(10.135), F::Currency, "10.14"},
      {"currency no trailing zero", TableCellValue::FromDouble(19.5), F::Currency, "19.5"},
      {"currency integer", TableCellValue::FromInteger(7), F::Currency, "7"},
      {"currency sub-cent", TableCellValue::FromDouble(0.004), F::Currency, "0"},
      {"currency negative", TableCellValue::FromDouble(-1234.567), F::Currency, "-1234.57"},
      // Beyond 1e16 cents are not representable; the amount is kept whole.
      {"currency 2.5e16 not rounded", TableCellValue::FromDouble(2.5e16), F::Currency,
       "25000000000000000"},
      // A currency amount is a double, so a large integer loses its last digits.
      {"currency large integer", TableCellValue::FromInteger(kMaxInt64), F::Currency,
       "9.223372036854776E+18"},
      {"currency NaN kept", TableCellValue::FromDouble(kNaN), F::Currency, "NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatNumberText(c.value, c.format), c.expected);
  }
}

TEST(WorksheetXmlTest, CreateDataCell) {
  struct Case {
    const char* name;
    TableCellValue value;
    NumberDisplayFormat format;
    const char* expected;
  };
  using F = NumberDisplayFormat;
  // Every case is created at column index 2 and row 7, hence C7. Number cells take s 0, 1 or 2
  // from the fixed styles of their format, date cells take 3 whatever the format, and boolean and
  // text cells never get an s.
  const Case cases[] = {
      {"empty", TableCellValue(), F::General, R"(<c r="C7"/>)"},
      {"three spaces are blank", TableCellValue::FromText("   "), F::General, R"(<c r="C7"/>)"},
      {"empty text is blank", TableCellValue::FromText(""), F::Currency, R"(<c r="C7"/>)"},
      {"true", TableCellValue::FromBoolean(true), F::Integer, R"(<c r="C7" t="b"><v>1</v></c>)"},
      {"false", TableCellValue::FromBoolean(false), F::General, R"(<c r="C7" t="b"><v>0</v></c>)"},
      {"general number has s=0", TableCellValue::FromInteger(42), F::General,
       R"(<c r="C7" s="0"><v>42</v></c>)"},
      {"integer number", TableCellValue::FromDouble(2.5), F::Integer,
       R"(<c r="C7" s="1"><v>2</v></c>)"},
      {"currency number", TableCellValue::FromDouble(10.125), F::Currency,
       R"(<c r="C7" s="2"><v>10.12</v></c>)"},
      {"number in a date column", TableCellValue::FromInteger(45292), F::Date,
       R"(<c r="C7" s="0"><v>45292</v></c>)"},
      {"negative zero", TableCellValue::FromDouble(-0.0), F::General,
       R"(<c r="C7" s="0"><v>-0</v></c>)"},
      {"date", TableCellValue::FromDate(DateTime::FromParts(2024, 1, 1)), F::General,
       R"(<c r="C7" s="3"><v>45292</v></c>)"},
      {"date at noon", TableCellValue::FromDate(DateTime::FromParts(2024, 1, 1, 12)), F::Currency,
       R"(<c r="C7" s="3"><v>45292.5</v></c>)"},
      {"local date, same serial",
       TableCellValue::FromDate(DateTime::FromParts(2024, 1, 1, 0, 0, 0, 0, DateTimeKind::Local)),
       F::Date, R"(<c r="C7" s="3"><v>45292</v></c>)"},
      {"text", TableCellValue::FromText("Ann & <Bob>"), F::General,
       R"(<c r="C7" t="str"><v>Ann &amp; &lt;Bob&gt;</v></c>)"},
      // Readers trim a `v` text unless told to keep its white space.
      {"text keeps its spaces", TableCellValue::FromText("  padded "), F::Currency,
       R"(<c r="C7" t="str"><v xml:space="preserve">  padded </v></c>)"},
      {"leading tab", TableCellValue::FromText("\tx"), F::General,
       "<c r=\"C7\" t=\"str\"><v xml:space=\"preserve\">\tx</v></c>"},
      {"trailing line feed", TableCellValue::FromText("x\n"), F::General,
       "<c r=\"C7\" t=\"str\"><v xml:space=\"preserve\">x\n</v></c>"},
      {"inner space needs no mark", TableCellValue::FromText("a b"), F::General,
       R"(<c r="C7" t="str"><v>a b</v></c>)"},
      {"numeric-looking text stays text", TableCellValue::FromText("00123"), F::Integer,
       R"(<c r="C7" t="str"><v>00123</v></c>)"},
      // A number cell cannot hold these; the text keeps the file valid.
      {"NaN", TableCellValue::FromDouble(kNaN), F::General, R"(<c r="C7" t="str"><v>NaN</v></c>)"},
      {"infinity as currency", TableCellValue::FromDouble(-kInfinity), F::Currency,
       R"(<c r="C7" t="str"><v>-Infinity</v></c>)"},
      {"NaN as integer is 0", TableCellValue::FromDouble(kNaN), F::Integer,
       R"(<c r="C7" s="1"><v>0</v></c>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CreateDataCell(c.value, 2, 7, c.format), c.expected);
  }
}

TEST(WorksheetXmlTest, DateWithoutSerialNumberThrows) {
  // A date this early has no serial number, so building its cell throws instead of writing a
  // value.
  const TableCellValue early = TableCellValue::FromDate(DateTime::FromParts(50, 6, 1));
  EXPECT_THAT([&] { CreateDataCell(early, 0, 2, NumberDisplayFormat::Date); },
              ThrowsMessage<ArgumentOutOfRangeError>(StrEq("Not a legal OleAut date.")));
}

std::vector<OutputColumn> Columns(const std::vector<std::string>& headers,
                                  const std::vector<NumberDisplayFormat>& formats) {
  // Pairs each header with the format at the same index; formats must be at least as long as
  // headers.
  std::vector<OutputColumn> columns;
  for (std::size_t i = 0; i < headers.size(); ++i) columns.push_back({headers[i], formats[i]});
  return columns;
}

TEST(WorksheetXmlTest, HeaderRowIsPlainTextCells) {
  // Only "Id" is among the row names, yet every header is written, because the header row ignores
  // positions. No cell gets an s, the & is escaped, and the leading space of " Name" earns
  // xml:space.
  const WorksheetRows rows(
      Columns({"Id", "A&B", " Name"}, {NumberDisplayFormat::Integer, NumberDisplayFormat::Currency,
                                       NumberDisplayFormat::General}),
      {"Id"});
  std::string out = "<sheetData>";
  CutColumns cut(3, false);
  rows.CreateHeaderRow(out, 1, cut);
  EXPECT_EQ(out,
            "<sheetData><row r=\"1\">"
            R"(<c r="A1" t="str"><v>Id</v></c>)"
            R"(<c r="B1" t="str"><v>A&amp;B</v></c>)"
            R"(<c r="C1" t="str"><v xml:space="preserve"> Name</v></c>)"
            "</row>");
}

TEST(WorksheetXmlTest, DataRowMatchesValuesByHeaderAndFormatsByPosition) {
  using F = NumberDisplayFormat;
  // The rows carry "Id" twice (the last one counts), an entry under no
  // header ("Extra"), and nothing for "Missing"; "amount" differs from
  // "Amount" only in case and so is not the same column.
  const std::vector<std::string> column_names = {"Id", "Extra", "amount", "Amount", "Id"};
  // Traced: Amount reads position 3, 1234.5, written under Currency with s=2 and unchanged because
  // it has at most two decimals. Missing reads nothing, and Id reads position 4, 7, not position
  // 0. Positions 1 and 2 are never read.
  const WorksheetRows rows(
      Columns({"Amount", "Missing", "Id"}, {F::Currency, F::Integer, F::Integer}), column_names);
  const TableRow row = {TableCellValue::FromInteger(1), TableCellValue::FromText("ignored"),
                        TableCellValue::FromDouble(99.0), TableCellValue::FromDouble(1234.5),
                        TableCellValue::FromInteger(7)};
  std::string out;
  // One flag per output column; none is set, because these texts are short.
  CutColumns cut(3, false);
  rows.CreateDataRow(out, row, 2, cut);
  EXPECT_EQ(out,
            "<row r=\"2\">"
            R"(<c r="A2" s="2"><v>1234.5</v></c>)"
            R"(<c r="B2"/>)"
            R"(<c r="C2" s="1"><v>7</v></c>)"
            "</row>");

  out.clear();
  // A row of five default values writes only empty c elements, here at row 1048576.
  rows.CreateDataRow(out, TableRow(5), 1048576, cut);
  EXPECT_EQ(out, R"(<row r="1048576"><c r="A1048576"/><c r="B1048576"/><c r="C1048576"/></row>)");

  // A row shorter than the column names gives blanks for what it lacks.
  out.clear();
  // Only position 0 exists, while Amount needs 3 and Id needs 4, so no column finds a value.
  rows.CreateDataRow(out, TableRow(1, TableCellValue::FromInteger(3)), 3, cut);
  EXPECT_EQ(out, R"(<row r="3"><c r="A3"/><c r="B3"/><c r="C3"/></row>)");
}

TEST(WorksheetXmlTest, TwentySeventhColumnIsAA) {
  std::vector<std::string> headers;
  for (int i = 0; i < 28; ++i) headers.push_back("H" + std::to_string(i));
  // The row names equal the headers one to one, so column i reads position i; the 28 formats are
  // value-initialized.
  const WorksheetRows rows(Columns(headers, std::vector<NumberDisplayFormat>(28)), headers);
  TableRow row(28);
  // Index 26 is the 27th column, AA; its neighbours Z and AB stay blank.
  row[26] = TableCellValue::FromText("aa");
  std::string out;
  CutColumns cut(28, false);
  rows.CreateDataRow(out, row, 2, cut);
  // Searched for rather than compared whole, so the check stays on the AA boundary; the full text
  // is printed on failure.
  EXPECT_NE(out.find(R"(<c r="Z2"/><c r="AA2" t="str"><v>aa</v></c><c r="AB2"/></row>)"),
            std::string::npos)
      << out;
}

// Texts are cut to what a cell holds, counted in UTF-16 units of the text
// itself: not in UTF-8 bytes, and not in the escaped form written to the part.
TEST(WorksheetXmlTest, TextsLongerThanACellHoldsAreCut) {
  constexpr std::size_t kMax = kMaxCellTextUnits;
  const std::string smiley = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units.
  std::string two_byte_letters;
  for (std::size_t i = 0; i < kMax; ++i) two_byte_letters += "\xC3\xA9";  // é
  std::string smileys;
  // kMax / 2 smileys fill 32766 units, one short of the limit. A trailing "a" therefore fits, but
  // another smiley would need units 32767 and 32768 and is dropped whole. The two-byte letters are
  // 65534 bytes yet exactly kMax units, so they pass uncut.
  for (std::size_t i = 0; i < kMax / 2; ++i) smileys += smiley;
  struct Case {
    const char* name;
    std::string text;
    std::string kept;  ///< The text a reader gets back.
  };
  const Case cases[] = {
      {"exactly full", std::string(kMax, 'a'), std::string(kMax, 'a')},
      {"one over", std::string(kMax + 1, 'a'), std::string(kMax, 'a')},
      {"far over", std::string(200000, 'b'), std::string(kMax, 'b')},
      {"two-byte letters count once", two_byte_letters, two_byte_letters},
      {"pairs fill all but one unit", smileys + "a", smileys + "a"},
      {"a pair across the limit stays out", smileys + smiley, smileys},
      {"control characters count once though escaped", "\x01" + std::string(kMax - 1, 'c'),
       "\x01" + std::string(kMax - 1, 'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorksheetRows rows(
        Columns({"Short", "Long"}, {NumberDisplayFormat::General, NumberDisplayFormat::General}),
        {"Short", "Long"});
    std::string out;
    // Built inside the loop with a fresh cut, so each case's flags start false.
    CutColumns cut(2, false);
    rows.CreateDataRow(out, {TableCellValue::FromText("x"), TableCellValue::FromText(c.text)}, 2,
                       cut);
    const std::string start = R"(<c r="B2" t="str"><v>)";
    // Extracts column B's v text. B2 opens with the plain v tag, since no text here has white
    // space at either end.
    const std::size_t begin = out.find(start) + start.size();
    const std::string written = out.substr(begin, out.find("</v>", begin) - begin);
    const bool control = c.text[0] == '\x01';
    // The control character is written as the seven-character _x0001_ but counts as one unit, so
    // the kMax - 1 letters after it still fit uncut.
    EXPECT_EQ(written, control ? "_x0001_" + c.kept.substr(1) : c.kept);
    // Column A holds "x" and is never flagged; column B is flagged only when something was
    // actually dropped.
    EXPECT_EQ(cut, (CutColumns{false, c.kept != c.text}));
    // The single-cell path at column index 1, row 2 must give the same B2 cell.
    EXPECT_EQ(CreateDataCell(TableCellValue::FromText(c.text), 1, 2, NumberDisplayFormat::General),
              start + (control ? "_x0001_" + c.kept.substr(1) : c.kept) + "</v></c>");
  }

  // A header is a cell text too.
  const WorksheetRows rows(Columns({"Id", std::string(kMax + 5, 'h')},
                                   {NumberDisplayFormat::General, NumberDisplayFormat::General}),
                           {});
  std::string out;
  CutColumns cut(2, false);
  // No row names were given, so no column has a position and only the header row is exercised.
  rows.CreateHeaderRow(out, 1, cut);
  // The 5 letters past kMax are dropped from the header, and cut[1] records that.
  EXPECT_NE(out.find(R"(<c r="B1" t="str"><v>)" + std::string(kMax, 'h') + "</v>"),
            std::string::npos);
  EXPECT_EQ(cut, (CutColumns{false, true}));
}

}  // namespace
}  // namespace tabloom::ExcelWorkbookWriter
