#include "xlsx/reader/cell_format_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "xlsx/testing/reader_test_support.h"

namespace tabloom {
namespace {

TEST(CellFormatTableTest, TellsDateFormatCodes) {
  constexpr NumberFormatKind kNumber = NumberFormatKind::kNumber;
  constexpr NumberFormatKind kDate = NumberFormatKind::kDate;
  constexpr NumberFormatKind kTime = NumberFormatKind::kTime;
  struct Case {
    std::string_view code;
    NumberFormatKind kind;
  };
  const Case cases[] = {
      {"yyyy-mm-dd", kDate},
      {"DD/MM/YYYY", kDate},
      {"[$-F800]dddd, mmmm dd, yyyy", kDate},  // A locale section, then date tokens.
      {"yyyy\\-mm\\-dd", kDate},
      {"mmm", kDate},  // m alone is the month.
      {"mmm-yy", kDate},
      {"yyyy-mm-dd hh:mm:ss", kDate},  // A date with a time of day.
      {"yyyy-mm-dd hh:mm", kDate},
      {"m/d/yy h:mm", kDate},
      {"mmm h:mm", kDate},  // The month before the hour is still a month.
      {"dd/mm/yyyy hh:mm AM/PM", kDate},
      {"yy\"unclosed", kDate},  // Tokens before an unclosed quote count.
      // Only a time of day or a duration: numbers of days, not dates.
      {"h:mm", kTime},
      {"h:mm AM/PM", kTime},  // The M of AM/PM is no month.
      {"hh:mm:ss AM/PM", kTime},
      {"h:mm a/p", kTime},
      {"[$-F400]h:mm:ss AM/PM", kTime},
      {"mm:ss", kTime},  // m before s is minutes.
      {"mm:ss.0", kTime},
      {"[h]:mm:ss", kTime},  // Elapsed time.
      {"[mm]:ss", kTime},
      {"[ss]", kTime},
      {"h \"h\" m \"m\"", kTime},
      {"General", kNumber},
      {"0.00", kNumber},
      {"#,##0.00 \"days\"", kNumber},  // Letters in quotes are literal text.
      {"0\\d", kNumber},               // An escaped letter is literal.
      {"[Red]0.00;[Blue]-0.00", kNumber},
      {"[$USD-409]#,##0", kNumber},
      {"0_m", kNumber},  // "_" pads by the width of the next character.
      {"*s0", kNumber},  // "*" repeats the next character.
      {"0.0E+00", kNumber},
      {"@", kNumber},
      {"\"unclosed", kNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(GetFormatCodeKind(c.code), c.kind);
  }
}

TEST(CellFormatTableTest, TellsBuiltInDateFormats) {
  for (std::int64_t id = 0; id <= 60; ++id) {
    const bool expected = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                          (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
    EXPECT_EQ(IsBuiltInDateFormatId(id), expected) << id;
    const bool time = (id >= 18 && id <= 21) || (id >= 45 && id <= 47);
    EXPECT_EQ(GetBuiltInFormatKind(id), time       ? NumberFormatKind::kTime
                                        : expected ? NumberFormatKind::kDate
                                                   : NumberFormatKind::kNumber)
        << id;
  }
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

// Cells are counted by number format, so that a sheet whose cells name many
// cell formats keeps an entry per format the styles define, not per cell
// format: cell formats that show the same number format share a slot.
TEST(CellFormatTableTest, CellFormatsOfOneNumberFormatShareASlot) {
  const std::string styles =
      R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="0.000"/>)"
      R"(<numFmt numFmtId="165" formatCode="0.000"/></numFmts><cellXfs count="6">)"
      R"(<xf numFmtId="0"/><xf numFmtId="3"/><xf numFmtId="164"/><xf numFmtId="3"/>)"
      R"(<xf numFmtId="165"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
  // The archive reads the bytes where they are.
  const std::string package = test_support::BuildZip({{"styles.xml", styles}});
  ZipArchive archive = ZipArchive::OpenBuffer(package);
  const CellFormatTable table = CellFormatTable::Read(archive, "styles.xml");
  EXPECT_EQ(table.NumberFormatSlot(0), 0u);  // General.
  EXPECT_EQ(table.NumberFormatSlot(1), table.NumberFormatSlot(3));
  EXPECT_EQ(table.NumberFormatSlot(2), table.NumberFormatSlot(4));  // The same code.
  EXPECT_NE(table.NumberFormatSlot(1), table.NumberFormatSlot(2));
  EXPECT_NE(table.NumberFormatSlot(5), table.NumberFormatSlot(1));
  // Indexes that name no cell format count as General.
  for (const std::int64_t index : {std::int64_t{-1}, std::int64_t{6}, std::int64_t{1} << 40})
    EXPECT_EQ(table.NumberFormatSlot(index), 0u) << index;
  for (std::int64_t index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(table.SlotFormat(table.NumberFormatSlot(index)) == table.GetNumberFormat(index));
  }
}

}  // namespace
}  // namespace tabloom
