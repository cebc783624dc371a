/*
 * Checks that the fixed styles part comes out exactly as expected, first as the text
 * `OutputStylesheetXml` returns and then as the only entry of a package built by `AddStylesheet`.
 * The package goes through a `ZipWriter` whose sink appends to a string, is finished, and is read
 * back entry by entry.
 */
#include "xlsx/output_stylesheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "xlsx/writer_test_support.h"

namespace tabloom::ExcelWorkbookWriter {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The whole part, entry for entry: the cells' `s` values are positions in
// `cellXfs`, so any change here changes how every output cell shows.
constexpr char kExpectedStylesheet[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\">"
    "<numFmt numFmtId=\"164\" formatCode=\"$#,##0.00\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"yyyy-mm-dd\"/>"
    "</numFmts>"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\">"
    "<fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill>"
    "</fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs>"
    "<cellXfs count=\"4\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/>"
    "</cellXfs>"
    "</styleSheet>";

TEST(OutputStylesheetTest, AddsTheFixedStylesPart) {
  EXPECT_EQ(OutputStylesheetXml(), kExpectedStylesheet);
  std::string bytes;
  // The sink lambda appends every chunk the writer hands it to `bytes`, so the whole archive ends
  // up in memory and can be read back without a file.
  ZipWriter package([&bytes](std::string_view data) { bytes += data; });
  // `Finish` is called before the entries are read, so `bytes` holds the finished archive.
  AddStylesheet(package);
  package.Finish();
  // `ElementsAre` with a single `Pair` requires exactly one entry, so `AddStylesheet` may add
  // nothing besides the styles part, and its name and bytes must both match.
  EXPECT_THAT(testing::ReadZipEntries(bytes),
              ElementsAre(Pair("xl/styles.xml", std::string(kExpectedStylesheet))));
}

}  // namespace
}  // namespace tabloom::ExcelWorkbookWriter
