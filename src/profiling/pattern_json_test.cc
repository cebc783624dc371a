/*
 * Tests the JSON form of learned patterns through the whole profile file. Patterns saved with
 * ProfileFile::ToJson load back with the same id role and blank share. A profile without patterns
 * writes no "patterns" member and loads with none. Each malformed patterns object is refused with
 * an InvalidOperationError whose message names the profile file, the column and the member path.
 */
#include "profiling/pattern_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/profile_file.h"
#include "table/errors.h"

namespace tabloom {
namespace {

// Patterns with only the id role and the blank share set.
LearnedPatterns Learned(std::optional<bool> id_column, double blank_share) {
  LearnedPatterns patterns;
  patterns.id_column = id_column;
  patterns.blank_share = blank_share;
  return patterns;
}

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// An Integer column named "Count" ranging from 1 to 9, carrying the given patterns; a null pointer
// gives a profile without patterns.
ColumnProfile Counted(std::shared_ptr<const LearnedPatterns> patterns) {
  return ColumnProfile("Count").With([&](ColumnProfile::Members& m) {
    m.kind = ColumnDataKind::Integer;
    m.integer_min = 1;
    m.integer_max = 9;
    m.display_format = NumberDisplayFormat::Integer;
    m.patterns = std::move(patterns);
  });
}

TEST(PatternJsonTest, SavedPatternsLoadAsSaved) {
  const std::vector<ColumnProfile> profiles = {
      Counted(std::make_shared<const LearnedPatterns>(Learned(false, 0.25))),
      Counted(std::make_shared<const LearnedPatterns>(Learned(std::nullopt, 1))),
  };
  // Each profile gets a distinct name, C0 or C1, before saving. The second has no id role and a
  // blank share of 1, which covers the member written only when set.
  std::vector<ColumnProfile> named;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    named.push_back(profiles[i].With(
        [&](ColumnProfile::Members& m) { m.column_name = "C" + std::to_string(i); }));
  }
  const ProfileFile::SavedProfiles loaded =
      ProfileFile::FromJson(ProfileFile::ToJson("S", named), "p.json");
  ASSERT_EQ(loaded.profiles.size(), 2u);
  for (std::size_t i = 0; i < named.size(); ++i) {
    const LearnedPatterns* saved = named[i].Patterns();
    const LearnedPatterns* read = loaded.profiles[i].Patterns();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->id_column, saved->id_column);
    // Blank shares are compared exactly; 0.25 and 1 are exactly representable in binary.
    EXPECT_EQ(read->blank_share, saved->blank_share);
  }
}

// A profile without patterns is saved without the member and loads without
// patterns, so it generates by its kind alone.
TEST(PatternJsonTest, NoPatternsNoMember) {
  const std::string json = ProfileFile::ToJson("S", {Counted(nullptr)});
  EXPECT_EQ(json.find("patterns"), std::string::npos);
  EXPECT_EQ(ProfileFile::FromJson(json, "p.json").profiles[0].Patterns(), nullptr);
}

TEST(PatternJsonTest, RefusesBadPatterns) {
  struct Case {
    const char* patterns;
    const char* message;
  };
  // Each case's members are checked in reading order, so a case stops at its first fault. With
  // decimals 0 and no spread member, the message names values. With time_step_seconds -1, the date
  // text is never parsed.
  const Case cases[] = {
      {R"([])", "member 'patterns': must be an object."},
      {R"({"blank": 0.5})", "member 'patterns.blank': unknown member."},
      {R"({"blank_share": 1.5})", "member 'patterns.blank_share': must lie from 0 to 1."},
      {R"({"blank_share": -0.1})", "member 'patterns.blank_share': must lie from 0 to 1."},
      {R"({"blank_share": "half"})", "member 'patterns.blank_share': must be a number."},
      {R"({"id_column": 1})", "member 'patterns.id_column': must be true or false."},
      {R"({"numbers": {"points": [1]}})", "member 'patterns.numbers.decimals': missing."},
      {R"({"numbers": {"decimals": 16, "points": [1]}})",
       "member 'patterns.numbers.decimals': must be a whole number from 0 to 15."},
      {R"({"numbers": {"decimals": 0}})",
       "member 'patterns.numbers.values': give either values with weights or points."},
      {R"({"numbers": {"decimals": 0, "values": [1], "weights": [1], "points": [1]}})",
       "member 'patterns.numbers.points': give either values with weights or points."},
      {R"({"numbers": {"decimals": 0, "values": [1, 2], "weights": [1]}})",
       "member 'patterns.numbers.weights': holds 1 weights for 2 values."},
      {R"({"numbers": {"decimals": 0, "values": [1], "weights": [0]}})",
       "member 'patterns.numbers.weights': must not all be 0."},
      {R"({"numbers": {"decimals": 0, "points": [3, 1]}})",
       "member 'patterns.numbers.points': must be in ascending order."},
      {R"({"numbers": {"decimals": 0, "points": []}})",
       "member 'patterns.numbers.points': holds no point."},
      {R"({"numbers": {"decimals": 0, "step": -1, "points": [1]}})",
       "member 'patterns.numbers.step': must be a number of 0 or more."},
      {R"({"dates": {"time_step_seconds": 60, "points": ["2024-01-01 25:00:00"]}})",
       "member 'patterns.dates.points': must be a list of date-times written yyyy-mm-dd "
       "hh:mm:ss."},
      {R"({"dates": {"time_step_seconds": -1, "points": ["2024-01-01"]}})",
       "member 'patterns.dates.time_step_seconds': must be a whole number from 0 to 86400."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    // Every case is wrapped in the same one-column profile. The expected message is therefore a
    // fixed prefix for column 1 ('A') followed by the member path and rule.
    const std::string json = std::string(R"({"sheet": "S", "columns": [{"name": "A",)") +
                             R"( "kind": "Integer", "display_format": "Integer",)" +
                             R"( "integer_min": 1, "integer_max": 2, "patterns": )" + c.patterns +
                             "}]}";
    // The loaded profiles are discarded; only the thrown type and full message are checked.
    EXPECT_THAT([&] { (void)ProfileFile::FromJson(json, "p.json"); },
                ThrowsMessage<InvalidOperationError>(
                    StrEq(std::string("Profile 'p.json', column 1 ('A'), ") + c.message)));
  }
}

}  // namespace
}  // namespace tabloom
