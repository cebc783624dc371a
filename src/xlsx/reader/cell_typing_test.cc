/*
 * Checks how CellTyping::ParseTableCellValue turns one raw worksheet cell into a table value,
 * given a context of shared strings, cell formats and a date system. Parts builds a small
 * in-memory package with a shared-string part and a styles part, reads both tables from it and
 * wires them into a CellContext. Three such contexts cover a workbook without styles, one with
 * custom number formats and a 1904 workbook. A single table of cases pairs a Raw cell and a
 * context with the value expected, and each case is checked under a trace that names it.
 */
#include "xlsx/reader/cell_typing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "table/testing/table_test_support.h"
#include "xlsx/package/zip_archive.h"
#include "xlsx/testing/reader_test_support.h"

namespace tabloom {
namespace {

using CellTyping::CellContext;
using CellTyping::CellData;

using test_support::Bool;
using test_support::Date;
using test_support::ExpectSameValue;
using test_support::Int;
using test_support::kEmpty;
using test_support::LocalDate;
using test_support::Real;
using test_support::Text;

// A cell as the worksheet stream gives it: its type and style attributes,
// the text of its `v` child and all its leaf text.
CellData Raw(std::optional<std::string> type, std::optional<std::string> style,
             std::optional<std::string> value, std::string inner_text) {
  // The first field is left empty in every case, so typing rests only on the type, style, `v` text
  // and inner text passed here.
  return CellData{std::nullopt, std::move(type), std::move(style), std::move(value),
                  std::move(inner_text)};
}

// The parts a context refers to, read once from a small package.
class Parts {
 public:
  // Members are initialized in declaration order: the zip bytes are built first, the archive opens
  // them, and only then are the shared-string and format tables read from its two entries.
  // Reordering the fields would open or read before the bytes exist.
  Parts(const std::string& shared_strings, const std::string& styles, bool date1904)
      : bytes_(test_support::BuildZip({
            {"sst.xml", "<sst xmlns=\"" + std::string(kMain) + "\">" + shared_strings + "</sst>"},
            {"styles.xml",
             "<styleSheet xmlns=\"" + std::string(kMain) + "\">" + styles + "</styleSheet>"},
        })),
        archive_(ZipArchive::OpenBuffer(bytes_)),
        shared_strings_(SharedStringTable::Read(archive_, "sst.xml")),
        cell_formats_(CellFormatTable::Read(archive_, "styles.xml")) {
    context_.shared_strings = &shared_strings_;
    // An empty styles argument leaves the context without cell formats, so the range rule alone
    // decides which numbers are dates.
    context_.cell_formats = styles.empty() ? nullptr : &cell_formats_;
    context_.date1904 = date1904;
  }
  // The reference points into this object, so a Parts must outlive every case that holds its
  // context.
  const CellContext& context() const { return context_; }

 private:
  // Both root elements are put in this namespace; elements are matched by namespace and local
  // name.
  static constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  std::string bytes_;
  ZipArchive archive_;
  SharedStringTable shared_strings_;
  CellFormatTable cell_formats_;
  CellContext context_;
};

TEST(CellTypingTest, TypesCellsByTypeTextAndContext) {
  // Shared items by index: 0 a date text, 1 plain text, 2 spaces only, 3 two runs that join to
  // 'Rich', 4 an _x000D_ escape, 5 text with a phonetic run, 6 runs with a phonetic run. Index 7
  // and -1 name no item, and those cells keep their index as text.
  const std::string shared_strings =
      "<si><t>2024-01-15</t></si><si><t>Hello</t></si><si><t>  </t></si>"
      "<si><r><t>Ri</t></r><r><t>ch</t></r></si><si><t>a_x000D_b</t></si>"
      R"(<si><t>漢字</t><rPh sb="0" eb="2"><t>カンジ</t></rPh><phoneticPr fontId="1"/></si>)"
      R"(<si><r><t>漢字</t></r><r><rPr><b/></rPr><t>red</t></r><rPh sb="0" eb="2"><t>カンジ</t></rPh></si>)";
  // Without a styles part the range rule decides which numbers are dates:
  // styled cells from 1 to 60000, unstyled ones from 30000.
  const Parts no_styles(shared_strings, "", false);
  const CellContext& plain = no_styles.context();
  // With one, the cell's number format decides.
  const std::string styles =
      R"(<numFmts count="5"><numFmt numFmtId="164" formatCode="yyyy-mm-dd"/>)"
      R"(<numFmt numFmtId="165" formatCode="&quot;$&quot;#,##0.00"/><numFmt numFmtId="166" formatCode="[h]:mm"/>)"
      R"(<numFmt numFmtId="167" formatCode="&quot;day &quot;0"/><numFmt numFmtId="168" formatCode="[Red]0.00"/></numFmts>)"
      R"(<cellXfs count="7"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/>)"
      R"(<xf numFmtId="166"/><xf numFmtId="167"/><xf numFmtId="168"/></cellXfs>)";
  // Cell format s names the s-th xf, so s="2" picks the yyyy-mm-dd code, s="4" picks [h]:mm and
  // s="6" the colour section.
  const Parts with_styles(shared_strings, styles, false);
  const CellContext& styled = with_styles.context();
  // In a 1904 workbook date formats count from 1904-01-01; times of day and
  // durations are numbers of days in both systems.
  const std::string styles_1904 =
      R"(<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="21"/>)"
      R"(<xf numFmtId="46"/><xf numFmtId="22"/></cellXfs>)";
  // Here the xf indices run 0..4, so s="9" in the last case names no format and falls back to the
  // range rule: 43844 lies in 1..60000 and reads as a 1904 date.
  const Parts with_1904(shared_strings, styles_1904, true);
  const CellContext& dates1904 = with_1904.context();

  // context is a reference and is valid only while the three Parts above live.
  struct Case {
    const char* what;
    CellData cell;
    const CellContext& context;
    TableCellValue expected;
  };
  // Worked serials in the 1900 system, which counts from 1899-12-30: 1 is 1899-12-31, 42 is
  // 1900-02-10, 12.5 is 1900-01-11 at noon. In the 1904 system, 43844 plus the 1462 days between
  // the two origins is 45306, so both read as 2024-01-15. Unstyled 42 and 29999 stay integers
  // because unstyled cells count as dates only from 30000, and styled 0 and 0.5 fall below 1.
  const Case cases[] = {
      {"unstyled serial in range", Raw(std::nullopt, std::nullopt, "45306", "45306"), plain,
       Date(2024, 1, 15)},
      {"unstyled small number", Raw(std::nullopt, std::nullopt, "42", "42"), plain, Int(42)},
      {"styled small number", Raw(std::nullopt, "0", "42", "42"), plain, Date(1900, 2, 10)},
      {"styled serial in range", Raw(std::nullopt, "1", "45306", "45306"), plain,
       Date(2024, 1, 15)},
      {"unstyled number just below the range", Raw(std::nullopt, std::nullopt, "29999", "29999"),
       plain, Int(29999)},
      {"styled number at the bottom of the range", Raw(std::nullopt, "1", "1", "1"), plain,
       Date(1899, 12, 31)},
      {"styled number below the range", Raw(std::nullopt, "1", "0.5", "0.5"), plain, Real(0.5)},
      {"styled number at the top of the range", Raw(std::nullopt, "1", "60000", "60000"), plain,
       Date(2064, 4, 8)},
      {"styled number just above the range", Raw(std::nullopt, "1", "60001", "60001"), plain,
       Int(60001)},
      {"unstyled fraction", Raw(std::nullopt, std::nullopt, "12.5", "12.5"), plain, Real(12.5)},
      {"styled fraction", Raw(std::nullopt, "3", "12.5", "12.5"), plain, Date(1900, 1, 11, 12)},
      {"styled number above the range", Raw(std::nullopt, "1", "100000", "100000"), plain,
       Int(100000)},
      {"styled zero", Raw(std::nullopt, "1", "0", "0"), plain, Int(0)},
      {"exponent", Raw(std::nullopt, std::nullopt, "1e3", "1e3"), plain, Int(1000)},
      {"whole beyond 64 bits", Raw(std::nullopt, std::nullopt, "1e20", "1e20"), plain, Real(1e20)},
      {"explicit number type", Raw("n", std::nullopt, "-7", "-7"), plain, Int(-7)},
      {"boolean 1", Raw("b", std::nullopt, "1", "1"), plain, Bool(true)},
      {"boolean 0", Raw("b", std::nullopt, "0", "0"), plain, Bool(false)},
      {"boolean word", Raw("b", std::nullopt, " TRUE ", " TRUE "), plain, Bool(true)},
      {"boolean that is no boolean", Raw("b", std::nullopt, "7", "7"), plain, Int(7)},
      {"shared date text", Raw("s", std::nullopt, "0", "0"), plain, LocalDate(2024, 1, 15)},
      {"shared text", Raw("s", std::nullopt, "1", "1"), plain, Text("Hello")},
      {"shared blank", Raw("s", std::nullopt, "2", "2"), plain, kEmpty},
      {"shared rich text", Raw("s", std::nullopt, "3", "3"), plain, Text("Rich")},
      {"shared escape", Raw("s", std::nullopt, "4", "4"), plain, Text("a\rb")},
      {"shared text without its phonetic run", Raw("s", std::nullopt, "5", "5"), plain,
       Text("漢字")},
      {"shared rich text without its phonetic run", Raw("s", std::nullopt, "6", "6"), plain,
       Text("漢字red")},
      {"shared index past the items", Raw("s", std::nullopt, "7", "7"), plain, Text("7")},
      {"shared index negative", Raw("s", std::nullopt, "-1", "-1"), plain, Text("-1")},
      {"error cell", Raw("e", std::nullopt, "#N/A", "#N/A"), plain, Text("#N/A")},
      {"formula string", Raw("str", std::nullopt, "Hx", "A1&\"x\"Hx"), plain, Text("Hx")},
      {"formula without value", Raw(std::nullopt, std::nullopt, std::nullopt, "SUM(A1)"), plain,
       Text("SUM(A1)")},
      {"inline rich runs without the phonetic run",
       Raw("inlineStr", std::nullopt, std::nullopt, "Abc"), plain, Text("Abc")},
      {"inline plain text without the phonetic run",
       Raw("inlineStr", std::nullopt, std::nullopt, "漢字"), plain, Text("漢字")},
      {"inline text kept untrimmed", Raw("inlineStr", std::nullopt, std::nullopt, " a "), plain,
       Text(" a ")},
      {"inline escaped underscore", Raw("inlineStr", std::nullopt, std::nullopt, "_x005F_x0041_"),
       plain, Text("_x0041_")},
      {"inline blank", Raw("inlineStr", std::nullopt, std::nullopt, " "), plain, kEmpty},
      {"empty cell", Raw(std::nullopt, "1", std::nullopt, ""), plain, kEmpty},
      {"ISO date cell", Raw("d", std::nullopt, "2024-01-15T10:30:00", "2024-01-15T10:30:00"), plain,
       Date(2024, 1, 15, 10, 30)},
      {"ISO date cell without time", Raw("d", std::nullopt, "2024-02-29", "2024-02-29"), plain,
       Date(2024, 2, 29)},
      {"ISO time cell", Raw("d", std::nullopt, "10:10:10", "10:10:10"), plain,
       Date(1899, 12, 30, 10, 10, 10)},
      {"ISO date cell that is no date", Raw("d", std::nullopt, "soon", "soon"), plain,
       Text("soon")},
      {"untyped date text", Raw(std::nullopt, std::nullopt, "2024-01-15", "2024-01-15"), plain,
       LocalDate(2024, 1, 15)},
      {"1900 system", Raw(std::nullopt, std::nullopt, "45306", "45306"), plain, Date(2024, 1, 15)},
      {"unstyled serial", Raw(std::nullopt, std::nullopt, "45306", "45306"), styled, Int(45306)},
      {"built-in date format", Raw(std::nullopt, "1", "45306", "45306"), styled, Date(2024, 1, 15)},
      {"custom date format", Raw(std::nullopt, "2", "45306.5", "45306.5"), styled,
       Date(2024, 1, 15, 12)},
      {"money amount", Raw(std::nullopt, "3", "250", "250"), styled, Int(250)},
      {"elapsed time", Raw(std::nullopt, "4", "1.5", "1.5"), styled, Real(1.5)},
      {"quoted letters", Raw(std::nullopt, "5", "3", "3"), styled, Int(3)},
      {"colour section", Raw(std::nullopt, "6", "2.5", "2.5"), styled, Real(2.5)},
      {"date format with a serial no date has", Raw(std::nullopt, "1", "3000000", "3000000"),
       styled, Int(3000000)},
      {"index past the formats", Raw(std::nullopt, "99", "42", "42"), styled, Date(1900, 2, 10)},
      {"index past the formats, serial in range", Raw(std::nullopt, "99", "45306", "45306"), styled,
       Date(2024, 1, 15)},
      {"index that is no number", Raw(std::nullopt, "x", "40000", "40000"), styled,
       Date(2009, 7, 6)},
      {"serial 0", Raw(std::nullopt, "1", "0", "0"), dates1904, Date(1904, 1, 1)},
      {"serial 43844", Raw(std::nullopt, "1", "43844", "43844"), dates1904, Date(2024, 1, 15)},
      {"date and time", Raw(std::nullopt, "4", "43844.25", "43844.25"), dates1904,
       Date(2024, 1, 15, 6)},
      {"time of day", Raw(std::nullopt, "2", "0.5", "0.5"), dates1904, Real(0.5)},
      {"duration", Raw(std::nullopt, "3", "1.25", "1.25"), dates1904, Real(1.25)},
      {"guessed serial", Raw(std::nullopt, "9", "43844", "43844"), dates1904, Date(2024, 1, 15)},
  };
  // Every case shares one assertion line, so the trace puts the case name into any failure from
  // this iteration.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSameValue(CellTyping::ParseTableCellValue(c.cell, c.context), c.expected);
  }
}

}  // namespace
}  // namespace tabloom
