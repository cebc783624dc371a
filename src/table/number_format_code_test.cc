#include "table/number_format_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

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

TEST(NumberFormatCodeTest, TellsDateFormatCodes) {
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

TEST(NumberFormatCodeTest, TellsBuiltInDateFormats) {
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

// A custom code decides over the id it is stored under.
TEST(NumberFormatCodeTest, TellsTheKindOfCustomAndBuiltInFormats) {
  struct Case {
    NumberFormatCode format;
    NumberFormatKind kind;
  };
  const Case cases[] = {
      {{0, ""}, NumberFormatKind::kNumber},      {{14, ""}, NumberFormatKind::kDate},
      {{46, ""}, NumberFormatKind::kTime},       {{0, "h:mm"}, NumberFormatKind::kTime},
      {{14, "0.00"}, NumberFormatKind::kNumber}, {{20, "yyyy-mm-dd"}, NumberFormatKind::kDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatCodeText(c.format));
    EXPECT_EQ(GetNumberFormatKind(c.format), c.kind);
  }
}

}  // namespace
}  // namespace tabloom
