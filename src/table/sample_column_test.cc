/*
 * Checks that FromValues gives back every kind of value with its kind and blankness, that a
 * repeated text is stored once in the pool, and that Present drops blank cells while keeping the
 * pool. It also checks that Present shares the cells when there is nothing to drop.
 */
#include "table/sample_column.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

TEST(SampleColumnTest, HoldsEveryKindOfValueAndGivesItBack) {
  const std::vector<TableCellValue> values = {
      TableCellValue(),
      TableCellValue::FromText("North"),
      TableCellValue::FromBoolean(true),
      TableCellValue::FromDate(DateTime::FromParts(2024, 1, 15, 0, 0, 0, 0, DateTimeKind::Local)),
      TableCellValue::FromDouble(12.5),
      TableCellValue::FromInteger(-7),
      TableCellValue::FromText(" "),
  };
  const SampleColumn column = SampleColumn::FromValues(values);
  ASSERT_EQ(column.size(), values.size());
  for (std::size_t row = 0; row < values.size(); ++row) {
    SCOPED_TRACE(row);
    // Equality compares the held form, so this also catches an integer coming back as a double.
    EXPECT_EQ(column.ValueAt(row), values[row]);
    EXPECT_EQ(column.ValueAt(row).Kind(), values[row].Kind());
    EXPECT_EQ(column.IsBlankAt(row), values[row].IsBlank());
  }
  // The date's Local marker survives the round trip through the cell.
  EXPECT_EQ(column.ValueAt(3).IfDate()->Kind(), DateTimeKind::Local);
}

TEST(SampleColumnTest, StoresARepeatedTextOnce) {
  // There are 1000 cells of a 100000-byte text. The pool holds one text of exactly that many
  // bytes, and the first and last cells hold the same id.
  const std::string long_text(100000, 'x');
  const std::vector<TableCellValue> values(1000, TableCellValue::FromText(long_text));
  const SampleColumn column = SampleColumn::FromValues(values);
  EXPECT_EQ(column.texts()->size(), 1u);
  EXPECT_EQ(column.texts()->TextBytes(), long_text.size());
  EXPECT_EQ(column[0], column[999]);
}

TEST(SampleColumnTest, PresentKeepsTheNonBlankCellsOverTheSamePool) {
  const SampleColumn column = SampleColumn::FromValues(
      std::vector{TableCellValue::FromText("a"), TableCellValue(), TableCellValue::FromText("\t "),
                  TableCellValue::FromInteger(3), TableCellValue::FromText("a")});
  const SampleColumn present = column.Present();
  ASSERT_EQ(present.size(), 3u);
  EXPECT_EQ(present.texts(), column.texts());
  EXPECT_EQ(present.ValueAt(0), TableCellValue::FromText("a"));
  EXPECT_EQ(present.ValueAt(1), TableCellValue::FromInteger(3));
  // The two "a" cells compare equal because both hold the id of the one interned text.
  EXPECT_EQ(present[2], present[0]);

  // Without a blank cell the cells are shared, not copied.
  const SampleColumn full = SampleColumn::FromValues(
      std::vector{TableCellValue::FromText("a"), TableCellValue::FromInteger(3)});
  // Equal data pointers show the result reads the original cells and did not copy them.
  EXPECT_EQ(full.Present().cells().data(), full.cells().data());
  EXPECT_EQ(full.Present().size(), 2u);
}

}  // namespace
}  // namespace tabloom
