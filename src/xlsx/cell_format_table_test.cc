#include "xlsx/cell_format_table.h"

#include <gtest/gtest.h>

namespace tabloom {
namespace {

TEST(CellFormatTableTest, TellsDateFormatCodes) {
  struct Case {
    std::string_view code;
    bool is_date;
  };
  const Case cases[] = {
      {"yyyy-mm-dd", true},
      {"DD/MM/YYYY", true},
      {"h:mm AM/PM", true},
      {"[$-F800]dddd, mmmm dd, yyyy", true},  // A locale section, then date tokens.
      {"[h]:mm:ss", true},                    // Elapsed time.
      {"[ss]", true},
      {"yyyy\\-mm\\-dd", true},
      {"General", false},
      {"0.00", false},
      {"#,##0.00 \"days\"", false},  // Letters in quotes are literal text.
      {"0\\d", false},               // An escaped letter is literal.
      {"[Red]0.00;[Blue]-0.00", false},
      {"[$USD-409]#,##0", false},
      {"0_m", false},  // "_" pads by the width of the next character.
      {"*s0", false},  // "*" repeats the next character.
      {"0.0E+00", false},
      {"@", false},
      {"\"unclosed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsDateFormatCode(c.code), c.is_date);
  }
}

TEST(CellFormatTableTest, TellsBuiltInDateFormats) {
  for (std::int64_t id = 0; id <= 60; ++id) {
    const bool expected = (id >= 14 && id <= 22) || (id >= 27 && id <= 36) ||
                          (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
    EXPECT_EQ(IsBuiltInDateFormatId(id), expected) << id;
  }
}

}  // namespace
}  // namespace tabloom
