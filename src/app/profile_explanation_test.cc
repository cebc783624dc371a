#include "app/profile_explanation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tabloom {
namespace {

using Members = ColumnProfile::Members;
using ::testing::ElementsAre;

template <typename Change>
ColumnProfile Make(std::string name, Change change) {
  return ColumnProfile(std::move(name)).With(change);
}

KindReason Why(std::string detail) {
  return KindReason{KindReason::Basis::CellTypes, std::move(detail)};
}

TEST(ProfileExplanationTest, OneAlignedLinePerColumn) {
  const std::vector<ColumnProfile> profiles = {
      Make("Status",
           [](Members& m) {
             m.kind = ColumnDataKind::Categorical;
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
             m.date_min = DateTime::FromParts(2023, 1, 5);
           }),
      Make("Paid", [](Members& m) { m.true_ratio = 0.25; }),
      Make("Amount",
           [](Members& m) {
             m.kind = ColumnDataKind::Currency;
             m.decimal_min = 15.75;
             m.decimal_max = 2100;
           }),
      Make("Id",
           [](Members& m) {
             m.kind = ColumnDataKind::SequentialInteger;
             m.next_sequential_value = 13;
           }),
      Make("Notes",
           [](Members& m) {
             m.kind = ColumnDataKind::Text;
             m.text_samples = ColumnProfile::MakeTextList({"one"});
           }),
  };
  // Non-ASCII headers count by characters, not bytes, so "Phöne" lines up.
  EXPECT_THAT(
      ExplainProfiles(profiles),
      ElementsAre(
          "  #  Column                    Kind               Format   Why                   "
          "                        Learned",
          "  1  Status                    Categorical        General  status header         "
          "                        a 3, b\\nc 2, d 1, e 1, f 1 and 2 more",
          "  2  Email                     Email              General  2 of 2 cells are texts, "
          "all e-mail addresses  ava.t<number>@example.com",
          "  3  Ph\u00f6ne                     Phone              General  not recorded          "
          "                        layout (###) ###-####",
          "  4  A header much longer th\u2026  DateTime           Date     not recorded          "
          "                        2023-01-05 to today's date",
          "  5  Paid                      Boolean            General  not recorded          "
          "                        true in 25% of rows",
          "  6  Amount                    Currency           General  not recorded          "
          "                        15.75 to 2100",
          "  7  Id                        SequentialInteger  General  not recorded          "
          "                        continues from 13",
          "  8  Notes                     Text               General  not recorded          "
          "                        1 sample"));
}

}  // namespace
}  // namespace tabloom
