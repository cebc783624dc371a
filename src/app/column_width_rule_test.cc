/*
 * Tests for ColumnWidthRule, one table of cases per test: the largest row id a run can reach, the
 * widest value of each column kind, the characters a kept number format shows, and the padded,
 * capped width of a column, with headers measured in screen columns. The `Profile` helper builds
 * each profile from a header and kind and lets a case override any member.
 */
#include "app/column_width_rule.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "profiling/column_header_hints.h"

namespace tabloom::ColumnWidthRule {
namespace {

using K = ColumnDataKind;
using M = ColumnProfile::Members;

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

// A profile with the role its header gives it, as profiling judges it.
ColumnProfile Profile(const std::string& name, K kind, void (*set)(M&) = nullptr) {
  return ColumnProfile(name).With([&](M& m) {
    m.kind = kind;
    m.role = ColumnHeaderHints::HeaderRole(name);
    // The override runs after the role is set from the header, so a case can clear the role that a
    // header such as "OrderId" would give.
    if (set != nullptr) set(m);
  });
}

// Each case's expected id is the id column's start plus `row_count` minus 1, or `row_count` when
// no column has the id role.
TEST(ColumnWidthRuleTest, LargestRowIdContinuesTheIdColumn) {
  struct Case {
    const char* name;
    std::vector<ColumnProfile> profiles;
    std::int64_t row_count;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"no id column counts rows from 1", {Profile("Name", K::Text)}, 100, 100},
      {"after the largest sample id",
       {Profile("CustomerId", K::SequentialInteger,
                [](M& m) {
                  m.next_sequential_value = 13;
                  // 112 for 100 rows means the id column starts at 13, one past the largest sample
                  // id of 12.
                  m.integer_max = 12;
                })},
       100,
       112},
      {"an id header over text values still counts from 1", {Profile("OrderId", K::Text)}, 30, 30},
      {"ids at the top of the range saturate",
       {Profile("Id", K::SequentialInteger,
                [](M& m) {
                  m.next_sequential_value = kMaxInt64 - 5;
                  // The start sits just below the top of the range, so 1000 rows would overflow
                  // and the result saturates at the 64-bit maximum.
                  m.integer_max = kMaxInt64 - 6;
                })},
       1000,
       kMaxInt64},
      // Generation has nowhere to go past the largest id but back to 1.
      {"past the largest id, from 1",
       {Profile("Id", K::SequentialInteger, [](M& m) { m.integer_max = kMaxInt64; })},
       1000,
       1000},
      // The role decides, not the header.
      {"an id header without the id role",
       {Profile("OrderId", K::SequentialInteger,
                [](M& m) {
                  m.integer_max = 500;
                  // With the role cleared, `LargestRowId` skips the column and counts from 1, so
                  // 10 rows give 10.
                  m.role = ColumnRole::None;
                })},
       10,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LargestRowId(c.profiles, c.row_count), c.expected);
  }
}

// The widest value of each kind, as it shows in the column's format.
TEST(ColumnWidthRuleTest, WidestValueOfEachKind) {
  struct Case {
    const char* name;
    ColumnProfile profile;
    std::size_t expected;
  };
  const Case cases[] = {
      {"boolean shows FALSE", Profile("Active", K::Boolean), 5},
      {"the id column shows the largest id", Profile("CustomerId", K::SequentialInteger), 5},
      {"another sequence continues by the rows",
       Profile("Seq", K::SequentialInteger, [](M& m) { m.next_sequential_value = 99'990; }), 6},
      {"integers: the wider bound, sign included",
       Profile("Qty", K::Integer,
               [](M& m) {
                 m.integer_min = -12345;
                 // -12345 takes six characters with its sign, and 7 plus 100 takes three, so the
                 // wider bound wins.
                 m.integer_max = 7;
               }),
       6},
      {"integers: a single value is varied upwards",
       Profile("Qty", K::Integer,
               [](M& m) {
                 m.integer_min = 950;
                 // 950 plus the upward spread of 100 is 1050: four digits.
                 m.integer_max = 950;
               }),
       4},
      // Up to a quarter above the range: "($2,625.00)".
      {"money: brackets, dollar, grouped digits and cents",
       Profile("Amount", K::Currency,
               [](M& m) {
                 m.decimal_min = 15.75;
                 // 2100 times 1.25 is 2625: four digits, one group comma, two for the brackets,
                 // one for "$" and three for ".00" make 11.
                 m.decimal_max = 2100;
               }),
       11},
      {"decimals: whole digits and four places",
       Profile("Rate", K::Decimal, [](M& m) { m.decimal_max = 0.5; }), 7},
      {"dates show yyyy-mm-dd", Profile("SignupDate", K::DateTime), 10},
      {"GUIDs", Profile("Key", K::Guid), 36},
      {"e-mails: the longest sample and a five-digit number",
       Profile(
           "Email", K::Email,
           [](M& m) {
             // The longer sample is 24 characters; five more for the number make 29.
             m.text_samples = ColumnProfile::MakeTextList({"a@b.co", "ava.thompson@example.com"});
           }),
       29},
      {"categories: the longest",
       Profile("Status", K::Categorical,
               [](M& m) {
                 m.categories = ColumnProfile::MakeTextList({"Active", "On Hold"});
               }),
       7},
      {"mock names carry the row id", Profile("Name", K::PersonName), 19},
      {"phones: the template and appended digits",
       Profile("Phone", K::Phone,
               [](M& m) { m.text_samples = ColumnProfile::MakeTextList({"(555) 010-0199"}); }),
       22},
      {"free text: the longest sample and the row id",
       Profile("Note", K::Text,
               [](M& m) {
                 m.text_samples = ColumnProfile::MakeTextList({"short", "a bit longer"});
               }),
       12 + 5 + 4},
      // Texts count the columns they take on screen: neither bytes nor
      // UTF-16 units.
      {"accented letters take one column",
       Profile("Ort", K::Categorical,
               [](M& m) {
                 m.categories = ColumnProfile::MakeTextList({"Z\u00fcrich", "Gen\u00e8ve"});
               }),
       6},
      {"a combining accent takes none",
       Profile("Ort", K::Categorical,
               [](M& m) {
                 m.categories = ColumnProfile::MakeTextList({"Cafe\u0301s", "Bar"});
               }),
       5},
      {"East Asian wide characters take two",
       Profile("City", K::Categorical,
               [](M& m) {
                 m.categories = ColumnProfile::MakeTextList({"\u6771\u4eac\u90fd", "Zug"});
               }),
       6},
      {"fullwidth forms take two, beside narrow ones",
       Profile("Code", K::Categorical,
               [](M& m) {
                 m.categories = ColumnProfile::MakeTextList({"\uff21\uff22-12", "ABCDE"});
               }),
       7},
      {"a wide character outside the BMP takes two",
       Profile("Mood", K::Categorical,
               [](M& m) {
                 m.categories = ColumnProfile::MakeTextList({"ok \U0001F600", "ok"});
               }),
       5},
      {"free text from a wide sample and a wide header",
       Profile("\u5099\u8003", K::Text,
               [](M& m) { m.text_samples = ColumnProfile::MakeTextList({"\u5099"}); }),
       4 + 5 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WidestValueChars(c.profile, 99'999), c.expected);
  }
}

// The longest text a kept sample format shows for the column's values.
TEST(ColumnWidthRuleTest, KeptFormatsCountWhatTheyShow) {
  // Magnitudes here are worked from the decimal range spread by a quarter, so the row id of 100
  // passed below plays no part for these profiles.
  const ColumnProfile money = Profile("Amount", K::Currency, [](M& m) {
    m.decimal_min = 10;
    m.decimal_max = 8000;  // Up to 10,000 once spread.
  });
  const ColumnProfile share = Profile("Share", K::Decimal, [](M& m) { m.decimal_max = 0.5; });
  const ColumnProfile hours = Profile("Worked", K::Decimal, [](M& m) { m.decimal_max = 5; });
  const ColumnProfile when = Profile("Logged", K::DateTime);
  struct Case {
    std::string code;
    const ColumnProfile* profile;
    std::size_t chars;
  };
  const Case cases[] = {
      {"yyyy-mm-dd hh:mm", &when, 16},
      {"yyyy-mm-dd hh:mm:ss", &when, 19},
      {"m/d/yyyy h:mm", &when, 16},       // 12/31/2024 23:59
      {"dddd, mmmm d, yyyy", &when, 29},  // Wednesday, September 30, 2024
      {"dd\\.mm\\.yyyy", &when, 10},
      {"hh:mm:ss AM/PM", &when, 11},
      {"mm:ss.0", &when, 7},
      {"[h]:mm:ss", &hours, 9},                  // 156:00:00 with the spread
      {"#,##0.00\\ [$\u20AC-407]", &money, 11},  // 10,000.00 EUR sign
      {"#,##0.00 \"EUR\"", &money, 13},
      {"0.0%", &share, 5},  // 62.5%
      {"0.000", &share, 5},
      {"$#,##0.00;[Red]($#,##0.00)", &money, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(KeptFormatChars(c.code, *c.profile, 100), c.chars);
  }
}

TEST(ColumnWidthRuleTest, WidthCoversTheHeaderAndIsCapped) {
  // Each width is the wider of the header and the value, plus two for margins: "SignupDate" is 10,
  // so 12.
  EXPECT_EQ(Width("SignupDate", 10), 12);
  EXPECT_EQ(Width("Id", 3), 5);
  EXPECT_EQ(Width("A very long header for a short value", 2), 38);
  EXPECT_EQ(Width("Note", 5000), kMaxWidth);
  // 500 plus 2 is far over 60, so the cap applies.
  EXPECT_EQ(Width(std::string(500, 'h'), 1), kMaxWidth);
}

// Headers are measured as they show: a byte count would make "Größe" 9 wide
// and a count of UTF-16 units would cut "売上高" to half its width.
TEST(ColumnWidthRuleTest, NonAsciiHeadersAreMeasuredAsTheyShow) {
  struct Case {
    const char* header;
    double expected;
  };
  const Case cases[] = {
      {"Gr\u00f6\u00dfe", 7},            // Größe
      {"Re\u0301sume\u0301", 8},         // decomposed accents
      {"\u58f2\u4e0a\u9ad8", 8},         // 売上高
      {"\u58f2\u4e0a (\u20ac)", 10},     // 売上 (€): the euro sign is narrow
      {"\ud55c\uad6d\uc5b4", 8},         // 한국어
      {"\uff2e\uff41\uff4d\uff45", 10},  // Ｎａｍｅ
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(Width(c.header, 1), c.expected);
  }
  // Thirty wide characters reach the cap.
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\u6771";
  // Thirty wide characters take 60 columns, and the margins push the total past the cap of 60.
  EXPECT_EQ(Width(wide, 1), kMaxWidth);
}

}  // namespace
}  // namespace tabloom::ColumnWidthRule
