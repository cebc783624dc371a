#include "xlsx/reader/cell_format_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "xlsx/testing/reader_test_support.h"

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
