/*
 * Checks the exact styles part text of the fixed stylesheet, both as Xml returns it and as the
 * single entry that AddStylesheet writes into a zip package. It also checks the positions that Add
 * returns, and the numFmt ids and cell formats that a stylesheet built one format at a time
 * produces.
 */
#include "xlsx/writer/output_stylesheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "xlsx/testing/writer_test_support.h"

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
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
    "</cellStyles>"
    "</styleSheet>";

TEST(OutputStylesheetTest, AddsTheFixedStylesPart) {
  EXPECT_EQ(OutputStylesheet::Fixed().Xml(), kExpectedStylesheet);
  std::string bytes;
  // The sink appends every chunk to bytes, so after Finish the string holds the whole archive for
  // ReadZipEntries to list.
  ZipWriter package([&bytes](std::string_view data) { bytes += data; });
  AddStylesheet(package, OutputStylesheet::Fixed());
  package.Finish();
  // Exactly one entry is expected: the styles part, holding the same text that Xml returned.
  EXPECT_THAT(test_support::ReadZipEntries(bytes),
              ElementsAre(Pair("xl/styles.xml", std::string(kExpectedStylesheet))));
}

// A stylesheet built from the sample's formats holds each format once, built-in
// ones by id and custom codes from 164 up, and nothing it was not given.
TEST(OutputStylesheetTest, BuiltFromTheFormatsInUse) {
  OutputStylesheet stylesheet;
  struct Case {
    NumberFormatCode format;
    int position;
  };
  // Traced through Add: the first custom code takes position 1, and built-in 3 takes 2. General
  // returns 0 and is not stored. The next custom code takes 3, and the repeats return their
  // earlier positions 1 and 2. {14, "0.0%"} is new and takes 4.
  const Case cases[] =
      {
          {{0, "dd/mm/yyyy"}, 1}, {{3, ""}, 2},
          {{0, ""}, 0},           {{0, "#,##0.00\\ [$\u20AC-407]"}, 3},
          {{0, "dd/mm/yyyy"}, 1}, {{3, ""}, 2},
          {{14, "0.0%"}, 4},  // A custom code counts, whatever the id.
      };
  for (const Case& c : cases) {
    // Labels a failure with both the code and the built-in id, since several cases share a code or
    // an id.
    SCOPED_TRACE(c.format.custom_code + "#" + std::to_string(c.format.builtin_id));
    EXPECT_EQ(stylesheet.Add(c.format), c.position);
  }
  const std::string xml = stylesheet.Xml();
  // Custom ids follow the order in which codes were first added, not their built-in ids: positions
  // 1, 3 and 4 get 164, 165 and 166.
  EXPECT_THAT(
      xml, ::testing::HasSubstr("<numFmts count=\"3\">"
                                "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
                                "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\\ [$\u20AC-407]\"/>"
                                "<numFmt numFmtId=\"166\" formatCode=\"0.0%\"/>"
                                "</numFmts>"));
  // Five cell formats, one per position: position 2 keeps built-in id 3, and positions 0, 1, 3 and
  // 4 map to 0, 164, 165 and 166.
  EXPECT_THAT(xml, ::testing::HasSubstr(
                       "<cellXfs count=\"5\">"
                       "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                       "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                       "applyNumberFormat=\"1\"/>"
                       "<xf numFmtId=\"3\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                       "applyNumberFormat=\"1\"/>"
                       "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                       "applyNumberFormat=\"1\"/>"
                       "<xf numFmtId=\"166\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                       "applyNumberFormat=\"1\"/>"
                       "</cellXfs>"));

  // Only General: no `numFmts` at all, one cell format.
  EXPECT_THAT(OutputStylesheet().Xml(),
              ::testing::AllOf(::testing::Not(::testing::HasSubstr("numFmts")),
                               ::testing::HasSubstr("<cellXfs count=\"1\">")));
}

}  // namespace
}  // namespace tabloom::ExcelWorkbookWriter
