#include "table/number_format_code.h"

#include <gtest/gtest.h>

namespace tabloom {
namespace {

TEST(NumberFormatCodeTest, NamesTheCodeOfCustomAndBuiltInFormats) {
  EXPECT_EQ(FormatCodeText(NumberFormatCode{0, "#,##0.00 \u20ac"}), "#,##0.00 \u20ac");
  EXPECT_EQ(FormatCodeText(NumberFormatCode{10, ""}), "0.00%");
  EXPECT_EQ(FormatCodeText(NumberFormatCode{14, ""}), "m/d/yyyy");
  EXPECT_EQ(FormatCodeText(NumberFormatCode{}), "General");
  // Ids the standard leaves to each locale name no code.
  EXPECT_EQ(FormatCodeText(NumberFormatCode{5, ""}), "General");
}

}  // namespace
}  // namespace tabloom
