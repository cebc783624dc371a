/*
 * Checks the `--explain` table as exact text. Each case builds profiles in place, setting only the
 * members one line needs, and compares every padded line that ExplainProfiles returns. The cases
 * cover wide and cut headers, an escaped line break, the number precision each kind uses, date
 * bounds left open, and the written formats that take the place of the display format when they
 * are given.
 */
#include "app/profile_explanation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tabloom {
namespace {

using Members = ColumnProfile::Members;
using ::testing::ElementsAre;

// Builds a profile with the given header and lets `change` set its members through With. Every
// member a case leaves alone keeps its default, which is why most lines show "not recorded" as the
// reason and "General" as the format.
template <typename Change>
ColumnProfile Make(std::string name, Change change) {
  return ColumnProfile(std::move(name)).With(change);
}

// A kind reason based on the cells' types, carrying free detail text. The Why column shows the
// detail unchanged, so a long detail widens that column for every line.
KindReason Why(std::string detail) {
  return KindReason{KindReason::Basis::CellTypes, std::move(detail)};
}

TEST(ProfileExplanationTest, OneAlignedLinePerColumn) {
  // Paid sets only a true ratio and keeps the default kind, which shows as Boolean. Its share is
  // 5/12 = 0.41666…, printed with one decimal as 41.7%.
  const std::vector<ColumnProfile> profiles = {
      Make("Status",
           [](Members& m) {
             m.kind = ColumnDataKind::Categorical;
             // Seven categories are given and the top five are listed with their weights, so two
             // are left over and shown as "and 2 more". The line break inside "b\nc" comes out as
             // the two characters \n, keeping the row on one line.
             m.categories = ColumnProfile::MakeTextList({"a", "b\nc", "d", "e", "f", "g", "h"});
             m.category_weights = ColumnProfile::MakeWeightList({3, 2, 1, 1, 1, 1, 1});
             m.kind_reason = Why("status header");
           }),
      Make("Email",
           [](Members& m) {
             m.kind = ColumnDataKind::Email;
             m.text_samples = ColumnProfile::MakeTextList({"ava.t@example.com", "x@y.org"});
             m.kind_reason = Why("2 of 2 cells are texts, all e-mail addresses");
           }),
      Make("Ph\u00f6ne",
           [](Members& m) {
             m.kind = ColumnDataKind::Phone;
             m.text_samples = ColumnProfile::MakeTextList({"(555) 123-4567"});
           }),
      Make("A header much longer than twenty-four characters",
           [](Members& m) {
             m.kind = ColumnDataKind::DateTime;
             m.display_format = NumberDisplayFormat::Date;
             // Only the lower bound is set, so the upper end is written relative to today. The
             // header is wider than 24 columns, so it is cut to 23 characters followed by "…".
             m.date_min = DateTime::FromParts(2023, 1, 5);
           }),
      Make("Paid", [](Members& m) { m.true_ratio = 5.0 / 12; }),
      Make("Amount",
           [](Members& m) {
             m.kind = ColumnDataKind::Currency;
             // Money drops trailing zeros: 15.75 keeps its two decimals, and 2100 prints with no
             // decimal point at all.
             m.decimal_min = 15.75;
             m.decimal_max = 2100;
           }),
      Make("Id",
           [](Members& m) {
             m.kind = ColumnDataKind::SequentialInteger;
             // The Learned text for this kind comes from next_sequential_value alone: "continues
             // from 13".
             m.next_sequential_value = 13;
           }),
      Make("Notes",
           [](Members& m) {
             m.kind = ColumnDataKind::Text;
             m.text_samples = ColumnProfile::MakeTextList({"one"});
           }),
      // Times of day as numbers of days, and a header of wide characters.
      Make("\u958B\u59CB\u6642\u523B",
           [](Members& m) {
             m.kind = ColumnDataKind::Decimal;
             // Fractions of a day print with four decimals. 0.0104166… becomes 0.0104 and
             // 0.9895833… becomes 0.9896.
             m.decimal_min = 0.010416666666666664;
             m.decimal_max = 0.98958333333333337;
           }),
      Make("Seen", [](Members& m) { m.kind = ColumnDataKind::DateTime; }),
  };
  // Non-ASCII headers count by characters, not bytes, so "Phöne" lines up;
  // wide characters take two columns each.
  EXPECT_THAT(
      ExplainProfiles(profiles),
      ElementsAre(
          "   #  Column                    Kind               Format   Why                   "
          "                        Learned",
          "   1  Status                    Categorical        General  status header         "
          "                        a 3, b\\nc 2, d 1, e 1, f 1 and 2 more",
          "   2  Email                     Email              General  2 of 2 cells are texts, "
          "all e-mail addresses  ava.t<number>@example.com",
          "   3  Ph\u00f6ne                     Phone              General  not recorded          "
          "                        layout (###) ###-####",
          "   4  A header much longer th\u2026  DateTime           Date     not recorded          "
          "                        2023-01-05 to today + 180 days",
          "   5  Paid                      Boolean            General  not recorded          "
          "                        true in 41.7% of rows",
          "   6  Amount                    Currency           General  not recorded          "
          "                        15.75 to 2100",
          "   7  Id                        SequentialInteger  General  not recorded          "
          "                        continues from 13",
          "   8  Notes                     Text               General  not recorded          "
          "                        1 sample",
          "   9  \u958B\u59CB\u6642\u523B                  Decimal            General  not "
          "recorded                                  0.0104 to 0.9896",
          "  10  Seen                      DateTime           General  not recorded          "
          "                        today - 180 days to today + 180 days"));
}

TEST(ProfileExplanationTest, NamesTheFormatsThatAreWrittenWhenGiven) {
  const std::vector<ColumnProfile> profiles = {
      Make("Amount", [](Members& m) { m.kind = ColumnDataKind::Currency; }),
      Make("Share", [](Members& m) { m.kind = ColumnDataKind::Decimal; })};
  // A written format replaces the display format in the Format column, and that column widens to
  // the longest format, with the euro sign counted as one column. Ranges left at their defaults
  // show as "0 to 0".
  EXPECT_THAT(ExplainProfiles(profiles, {"#,##0.00 [$\u20AC-407]", "0.0%"}),
              ElementsAre("  #  Column  Kind      Format             Why           Learned",
                          "  1  Amount  Currency  #,##0.00 [$\u20AC-407]  not recorded  0 to 0",
                          "  2  Share   Decimal   0.0%               not recorded  0 to 0"));
}

}  // namespace
}  // namespace tabloom
