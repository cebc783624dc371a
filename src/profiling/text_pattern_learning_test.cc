/*
 * Checks what text-pattern learning leaves in each profile. Single columns are profiled through
 * BuildProfiles, and each case compares the kind, the code template's text, the distinct and words
 * flags and the e-mail style. Other tests call LooksLikePersonNames directly and link name and
 * e-mail columns of one table. Further tests widen code templates for a large row count, checking
 * the notes and the `--explain` text. The last test saves profiles to JSON, loads them back, and
 * checks that hand-edited members are refused with exact messages.
 */
#include "profiling/text_pattern_learning.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/learned_patterns.h"
#include "profiling/profile_file.h"
#include "profiling/table_profiling.h"
#include "table/errors.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TableCellValue Text(const std::string& text) { return TableCellValue::FromText(text); }

std::vector<TableRow> Column(const std::vector<std::string>& texts) {
  std::vector<TableRow> rows;
  for (const std::string& text : texts) rows.push_back({Text(text)});
  return rows;
}

// A profile without learned patterns, or patterns without a text part, yields one shared default
// TextPatterns, so the cases can compare members without null checks; the static outlives every
// call, so the returned reference stays valid.
const TextPatterns& TextOf(const ColumnProfile& profile) {
  static const TextPatterns none;
  const LearnedPatterns* patterns = profile.Patterns();
  return patterns != nullptr && patterns->text ? *patterns->text : none;
}

// Profiles a one-column table named S through BuildProfiles with the options every test here
// passes, so learning runs as for a whole table; the table has one column, so front() is its
// profile.
ColumnProfile LearnOne(const std::string& header, const std::vector<std::string>& texts) {
  return BuildProfiles(MakeTable("S", {header}, Column(texts)), nullptr, ProfilingOptions{true})
      .front();
}

// What each kind of text column learns, and when it is kept distinct.
TEST(TextPatternLearningTest, LearnsByWhatTheTextsHold) {
  struct Case {
    const char* header;
    std::vector<std::string> texts;
    ColumnDataKind kind;
    const char* code;  // Empty: none.
    bool distinct;
    bool words;
    const char* email_style;  // Empty: none.
  };
  // Worked numbers: the invoice numbers span 17 to 25, which the digit field's range keeps, and
  // its five values all differ, meeting kDistinctMinimum; the phone ranges are the full spans of
  // three and four digits (100..999, 1000..9999), not the samples' spans; the name and e-mail
  // cases learn no template.
  const Case cases[] = {
      {"Invoice",
       {"INV-2024-00017", "INV-2024-00018", "INV-2024-00020", "INV-2024-00021", "INV-2024-00025"},
       ColumnDataKind::Text,
       "INV-2024-{digits width=5 padded range=17..25 counting}",
       true,
       false,
       ""},
      // Four distinct values are too few to call the column distinct, and
      // a repeated code is a key drawn by weight: both stay categories.
      {"Ref", {"A-1", "A-7", "A-3", "A-2"}, ColumnDataKind::Categorical, "", false, false, ""},
      {"Ref",
       {"A-1", "A-7", "A-3", "A-2", "A-7", "A-9"},
       ColumnDataKind::Categorical,
       "",
       false,
       false,
       ""},
      // Codes that repeat beyond a category list keep their template.
      {"Ref",
       {"A-10", "A-70", "A-30", "A-20", "A-30", "A-11", "A-12", "A-13", "A-14", "A-15", "A-16",
        "A-17"},
       ColumnDataKind::Text,
       "A-{digits width=2 padded range=10..70}",
       false,
       false,
       ""},
      {"Notes",
       {"Call back on Monday.", "Paid in full.", "Asked for a refund.", "Moved to a new address.",
        "Call after lunch."},
       ColumnDataKind::Text,
       "",
       true,
       true,
       ""},
      // Names without a name header are found by their shape.
      {"Owner",
       {"Ava Thompson", "Liam Brown", "Noah Smith", "Emma Garcia", "Mia Lee"},
       ColumnDataKind::PersonName,
       "",
       false,
       false,
       ""},
      {"Contact",
       {"ava.thompson@x.example", "liam.brown@x.example", "noah.smith@y.example"},
       ColumnDataKind::Email,
       "",
       true,
       false,
       "{first}.{last}"},
      // Phone numbers keep their layout with every digit free.
      {"Phone",
       {"(201) 310-1000", "(238) 363-1701", "(275) 416-2402", "(312) 469-3103", "(349) 522-3804"},
       ColumnDataKind::Phone,
       "({digits width=3 padded range=100..999}) {digits width=3 padded range=100..999}-{digits "
       "width=4 padded range=1000..9999}",
       true,
       false,
       ""},
  };
  for (const Case& c : cases) {
    // Traces by the first text, since headers repeat across cases, such as Ref three times.
    SCOPED_TRACE(c.texts.front());
    const ColumnProfile profile = LearnOne(c.header, c.texts);
    const TextPatterns& text = TextOf(profile);
    EXPECT_EQ(profile.Kind(), c.kind);
    // A missing template reads as an empty text here, as does a missing e-mail style below.
    EXPECT_EQ(text.code ? text.code->ToText() : "", c.code);
    EXPECT_EQ(text.distinct, c.distinct);
    EXPECT_EQ(text.words, c.words);
    EXPECT_EQ(text.email_style.value_or(""), c.email_style);
  }
}

TEST(TextPatternLearningTest, PersonNameShape) {
  struct Case {
    std::vector<std::string_view> texts;
    bool names;
  };
  // In the lower-case case two of four names are capitalized, 50 %, below the 80 % the declaration
  // asks for; the product names are two capitalized words but hold no listed name; an empty list
  // gives false.
  const Case cases[] = {
      {{"Ava Thompson", "Xin Zhao", "Liam Brown", "Ola Nordmann", "Mia Lee"}, true},
      {{"Ava Thompson", "liam brown", "Noah Smith", "emma garcia"}, false},  // Lower case.
      {{"Red Widget", "Blue Gadget", "Green Gizmo"}, false},                 // No listed name.
      {{"Ava", "Liam", "Noah"}, false},                                      // One word.
      {{"Ava Thompson 2", "Liam Brown 7"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.empty() ? "none" : c.texts.front());
    EXPECT_EQ(LooksLikePersonNames(c.texts), c.names);
  }
}

// Split first and last names share one person per row; e-mails that spell
// the row's name share it too, and every member leaves out every sample
// person of the group.
TEST(TextPatternLearningTest, LinksNamesAndAddressesOfOneRow) {
  // No backup address holds its row's names, so that column is expected to show its own persons,
  // while the main addresses follow the name columns.
  const ExcelTableData table = MakeTable(
      "S", {"first_name", "last_name", "email", "backup_email"},
      {{Text("Ava"), Text("Thompson"), Text("ava.thompson@x.example"), Text("q1@x.example")},
       {Text("Liam"), Text("Brown"), Text("lbrown@x.example"), Text("q2@x.example")},
       {Text("Noah"), Text("Smith"), Text("noah.s@x.example"), Text("q3@x.example")}});
  const std::vector<ColumnProfile> profiles = BuildProfiles(table, nullptr, ProfilingOptions{true});
  ASSERT_EQ(profiles.size(), 4u);
  // All three point at the first-name column, which the last-name and linked e-mail columns follow
  // row by row.
  EXPECT_EQ(TextOf(profiles[0]).persons_of, "first_name");
  EXPECT_EQ(TextOf(profiles[1]).persons_of, "first_name");
  EXPECT_EQ(TextOf(profiles[2]).persons_of, "first_name");
  EXPECT_EQ(TextOf(profiles[3]).persons_of, "backup_email");
  // One avoid list is shared by the whole group; it includes full names joined from the split
  // columns as well as sample addresses.
  const std::vector<std::string> group = TextOf(profiles[2]).avoid_persons;
  EXPECT_EQ(group, TextOf(profiles[0]).avoid_persons);
  EXPECT_EQ(group, TextOf(profiles[1]).avoid_persons);
  for (const char* name : {"Ava Thompson", "Liam Brown", "ava.thompson@x.example"}) {
    EXPECT_NE(std::find(group.begin(), group.end(), name), group.end()) << name;
  }
}

TEST(TextPatternLearningTest, WidensOnlyDistinctCodesThatCannotHoldTheRows) {
  // The card codes span 113 to 9825 in a four-digit field, 9713 values: too few for 100000
  // distinct rows but enough for 9000, so only the first call widens. The widened six-digit field
  // spans 113..999999, 999887 values.
  const std::vector<ColumnProfile> profiles = {
      LearnOne("Card", {"****9825", "****0113", "****4410", "****7781", "****5032"}),
      LearnOne("Ref", {"A-10", "A-70", "A-30", "A-20", "A-30", "A-11", "A-12", "A-13", "A-14",
                       "A-15", "A-16", "A-17"}),  // Repeats: not distinct.
  };
  std::vector<std::string> notes;
  const std::vector<ColumnProfile> wide = WidenCodesForRows(profiles, 100000, notes);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0],
            "Column 'Card': its codes cannot hold 100000 distinct rows, so its template widens to "
            "****{digits width=6 padded range=113..999999}.");
  EXPECT_EQ(TextOf(wide[0]).widened_from->ToText(), "****{digits width=4 padded range=113..9825}");
  EXPECT_EQ(DescribeTextPatterns(TextOf(wide[0]), wide[0]),
            "code ****{digits width=6 padded range=113..999999} (widened from "
            "****{digits width=4 padded range=113..9825}); distinct");
  // The non-distinct column comes back equal in every member, widened_from included, so it was
  // left alone.
  EXPECT_EQ(TextOf(wide[1]), TextOf(profiles[1]));
  notes.clear();
  WidenCodesForRows(profiles, 9000, notes);
  EXPECT_TRUE(notes.empty());
}

// A saved profile carries every text member back; a hand edit that breaks
// a template or style is refused with the member's path and the reason.
TEST(TextPatternLearningTest, ProfileFileKeepsTextPatternsAndChecksEdits) {
  // Five rows give every column five different present values, enough to reach kDistinctMinimum.
  const ExcelTableData table = MakeTable(
      "S", {"Invoice", "Name", "Email", "Notes"},
      {{Text("INV-00017"), Text("Ava Thompson"), Text("ava.thompson@x.example"), Text("Call me.")},
       {Text("INV-00018"), Text("Liam Brown"), Text("liam.brown@x.example"), Text("Paid.")},
       {Text("INV-00020"), Text("Noah Smith"), Text("noah.smith@x.example"), Text("Late again.")},
       {Text("INV-00021"), Text("Mia Lee"), Text("mia.lee@x.example"), Text("Call at noon.")},
       {Text("INV-00025"), Text("Emma Clark"), Text("emma.clark@x.example"), Text("Paid late.")}});
  const std::vector<ColumnProfile> profiles = BuildProfiles(table, nullptr, ProfilingOptions{true});
  // Saving and loading must give back equal text patterns for every column, compared with
  // TextPatterns' defaulted equality.
  const std::string json = ProfileFile::ToJson("S", profiles);
  const ProfileFile::SavedProfiles loaded = ProfileFile::FromJson(json, "p.json");
  ASSERT_EQ(loaded.profiles.size(), profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    SCOPED_TRACE(profiles[i].ColumnName());
    EXPECT_EQ(TextOf(loaded.profiles[i]), TextOf(profiles[i]));
  }

  struct Case {
    const char* from;
    const char* to;
    const char* error;
  };
  // Columns are counted from 1 in the messages, and each error names the member by its path under
  // patterns.text; the first "distinct": true in the saved JSON belongs to the Invoice column.
  const Case cases[] = {
      {"\"INV-{digits width=5 padded range=17..25 counting}\"",
       "\"INV-{digits width=5 padded range=25..17}\"",
       "Profile 'p.json', column 1 ('Invoice'), member 'patterns.text.code': is no code template: "
       "a digit field's range is reversed or too wide."},
      {"\"{first}.{last}\"", "\"{first} {last}\"",
       "Profile 'p.json', column 3 ('Email'), member 'patterns.text.email_style': is no e-mail "
       "style: an e-mail style holds ' ', which an address cannot."},
      {"\"words\": true", "\"words\": \"yes\"",
       "Profile 'p.json', column 4 ('Notes'), member 'patterns.text.words': must be true or "
       "false."},
      {"\"distinct\": true", "\"unique\": true",
       "Profile 'p.json', column 1 ('Invoice'), member 'patterns.text.unique': unknown member."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string edited = json;
    // Only the first occurrence is edited; a missing search text fails the case and prints the
    // whole JSON, so a change in the saved layout shows at once.
    const std::size_t at = edited.find(c.from);
    ASSERT_NE(at, std::string::npos) << json;
    edited.replace(at, std::string(c.from).size(), c.to);
    EXPECT_THAT([&] { ProfileFile::FromJson(edited, "p.json"); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.error)));
  }
}

}  // namespace
}  // namespace tabloom
