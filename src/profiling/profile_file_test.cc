/*
 * Tests the profile file in both directions. EveryKind builds one profile of each kind, with
 * values that a lossy writer would change; ToJson writes them, FromJson reads them back, and
 * ExpectSameContent compares them member by member. Other tests pin the exact text that ToJson
 * writes and the exact message that FromJson throws for each broken file, built around a valid
 * column by File. They also check that each member a kind needs is required, how roles and the
 * sample's looks come back, and that Load reads a real file and refuses a missing path or a
 * folder. The tests share no state; the test that uses the disk makes and removes its own
 * temporary folder.
 */
#include "profiling/profile_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "table/errors.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using Members = ColumnProfile::Members;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Builds a profile named `name` and applies `change` to its Members through With, so that each
// test profile states only the members it sets and leaves every other member as
// ColumnProfile(name) gives it.
template <typename Change>
ColumnProfile Make(std::string name, Change change) {
  return ColumnProfile(std::move(name)).With(change);
}

// Every member that generation reads, compared by content (profile equality
// compares lists by identity, which no reloaded profile can share).
void ExpectSameContent(const ColumnProfile& a, const ColumnProfile& b) {
  EXPECT_EQ(a.ColumnName(), b.ColumnName());
  EXPECT_EQ(a.Kind(), b.Kind());
  EXPECT_EQ(a.DisplayFormat(), b.DisplayFormat());
  // Exact equality on a double: the written text must read back to the same bits, which the 0.1 +
  // 0.2 ratio in EveryKind tests.
  EXPECT_EQ(a.TrueRatio(), b.TrueRatio());
  EXPECT_EQ(a.IntegerMin(), b.IntegerMin());
  EXPECT_EQ(a.IntegerMax(), b.IntegerMax());
  EXPECT_EQ(a.NextSequentialValue(), b.NextSequentialValue());
  EXPECT_EQ(a.DecimalMin(), b.DecimalMin());
  EXPECT_EQ(a.DecimalMax(), b.DecimalMax());
  EXPECT_EQ(a.DateMin(), b.DateMin());
  EXPECT_EQ(a.DateMax(), b.DateMax());
  EXPECT_EQ(a.Categories(), b.Categories());
  EXPECT_EQ(a.CategoryWeights(), b.CategoryWeights());
  EXPECT_EQ(a.TextSamples(), b.TextSamples());
  // Role is compared too, so a role lost or gained on load fails here. The reason is left out
  // because a loaded profile has basis ProfileFile whatever the saved one had, and that is checked
  // apart.
  EXPECT_EQ(a.Role(), b.Role());
}

// Shorthand around MakeTextList, so that each case can write a braced list of strings.
TextList Texts(std::vector<std::string> texts) { return ColumnProfile::MakeTextList(texts); }

// One profile of every kind, with values that a lossy format would change:
// the ends of the 64-bit range, doubles without a short decimal form, unset
// dates, texts outside ASCII and the optional fallback lists.
std::vector<ColumnProfile> EveryKind() {
  // Both ends of the 64-bit range, used as SequentialInteger bounds; a writer that passed them
  // through a double would round 2^63 - 1, which has no exact double.
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const DateTime day = DateTime::FromParts(2023, 1, 5);
  return {
      Make("Flag",
           [&](Members& m) {
             m.kind = ColumnDataKind::Boolean;
             // In double arithmetic this is 0.30000000000000004, not 0.3, so the round trip keeps
             // it only if every digit is written.
             m.true_ratio = 0.1 + 0.2;
           }),
      Make("Id",
           [&](Members& m) {
             m.kind = ColumnDataKind::SequentialInteger;
             m.integer_min = kMin;
             m.integer_max = kMax;
             // A next value far below integer_max: the round trip shows that the loader does not
             // demand that the next value follows the maximum.
             m.next_sequential_value = 1;
             m.display_format = NumberDisplayFormat::Integer;
           }),
      Make("Count",
           [&](Members& m) {
             m.kind = ColumnDataKind::Integer;
             m.integer_min = -7;
             m.integer_max = 107;
             m.display_format = NumberDisplayFormat::Integer;
           }),
      Make("Ratio",
           [&](Members& m) {
             m.kind = ColumnDataKind::Decimal;
             // A tiny negative value and the largest finite double; both need exponent form or
             // many digits to survive the text.
             m.decimal_min = -1e-300;
             m.decimal_max = std::numeric_limits<double>::max();
           }),
      Make("Amount",
           [&](Members& m) {
             m.kind = ColumnDataKind::Currency;
             m.decimal_min = 15.75;
             m.decimal_max = 2100;
             m.display_format = NumberDisplayFormat::Currency;
           }),
      Make("Signed up",
           [&](Members& m) {
             m.kind = ColumnDataKind::DateTime;
             m.date_min = day;
             // A date range of 360 days starting at `day`; it is written as two "yyyy-mm-dd" days
             // and read back as the same DateTime values.
             m.date_max = day.AddDays(360);
             m.display_format = NumberDisplayFormat::Date;
           }),
      Make("Later", [&](Members& m) { m.kind = ColumnDataKind::DateTime; }),
      Make("Key", [&](Members& m) { m.kind = ColumnDataKind::Guid; }),
      Make("Email",
           [&](Members& m) {
             m.kind = ColumnDataKind::Email;
             m.text_samples = Texts({"ava.thompson@example.com"});
           }),
      Make("Status",
           [&](Members& m) {
             m.kind = ColumnDataKind::Categorical;
             // Non-ASCII letters and embedded double quotes, which the writer must escape and the
             // reader must restore unchanged.
             m.categories = Texts({"Active", "On Hold", "Zürich \"HQ\""});
             // Includes a weight of 0, allowed while some other weight is above 0, and 2147483647,
             // the top weight the loader takes (2147483648 is refused in the cases below).
             m.category_weights = ColumnProfile::MakeWeightList({4, 0, 2147483647});
           }),
      Make("Lone",
           [&](Members& m) {
             m.kind = ColumnDataKind::Categorical;
             // A Categorical column with no categories, only the optional fallback list, so the
             // text_samples member must be written and read for this kind.
             m.text_samples = Texts({"fallback"});
           }),
      Make("Name", [&](Members& m) { m.kind = ColumnDataKind::PersonName; }),
      Make("First", [&](Members& m) { m.kind = ColumnDataKind::FirstName; }),
      Make("Last", [&](Members& m) { m.kind = ColumnDataKind::LastName; }),
      Make("State",
           [&](Members& m) {
             m.kind = ColumnDataKind::UsState;
             m.text_samples = Texts({"NY"});
           }),
      Make("Phone",
           [&](Members& m) {
             m.kind = ColumnDataKind::Phone;
             m.text_samples = Texts({"(555) 123-4567"});
             // A Date display format on a Phone column: the display format is saved on its own,
             // and the loader does not tie it to the kind.
             m.display_format = NumberDisplayFormat::Date;
           }),
      Make("Street",
           [&](Members& m) {
             m.kind = ColumnDataKind::Address;
             m.text_samples = Texts({"12 Oak Street"});
           }),
      Make("Notes",
           [&](Members& m) {
             m.kind = ColumnDataKind::Text;
             // An embedded line end, which must be escaped in JSON, and two characters outside
             // ASCII.
             m.text_samples = Texts({"line one\nline two", "\u65e5\u672c"});
           }),
      Make("Empty text",
           [&](Members& m) {
             m.kind = ColumnDataKind::Text;
             // A Text column with only the optional categories and no text samples.
             m.categories = Texts({"x"});
           }),
  };
}

// Every column, whatever its saved reason, loads with the reason basis ProfileFile.
TEST(ProfileFileTest, EveryKindLoadsBackAsSaved) {
  const std::vector<ColumnProfile> profiles = EveryKind();
  const ProfileFile::SavedProfiles loaded =
      ProfileFile::FromJson(ProfileFile::ToJson("Customers", profiles), "p.json");
  EXPECT_EQ(loaded.sheet_name, "Customers");
  ASSERT_EQ(loaded.profiles.size(), profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    SCOPED_TRACE(profiles[i].ColumnName());
    ExpectSameContent(loaded.profiles[i], profiles[i]);
    EXPECT_EQ(loaded.profiles[i].Reason().basis, KindReason::Basis::ProfileFile);
  }
}

// Pins the exact layout: two-space indents, members in the order name, kind, display_format, role
// and then the kind's own members, and a line end after the last brace. It also shows that members
// outside the kind, such as integer_max here, are left out, and that no look members are written
// when no looks are given.
TEST(ProfileFileTest, WritesReadableJsonWithOnlyTheKindsMembers) {
  const std::vector<ColumnProfile> profiles = {
      Make("Status",
           [&](Members& m) {
             m.kind = ColumnDataKind::Categorical;
             m.role = ColumnRole::Status;
             m.integer_max = 9;  // Not the kind's: left out.
             m.categories = Texts({"Active", "Closed"});
             m.category_weights = ColumnProfile::MakeWeightList({3, 1});
           }),
      // Reversed bounds are written lowest first; generation orders them so too.
      Make("Ratio",
           [&](Members& m) {
             m.kind = ColumnDataKind::Decimal;
             m.decimal_min = -2.25;
             m.decimal_max = -6.75;
           }),
      Make("When", [&](Members& m) { m.kind = ColumnDataKind::DateTime; }),
  };
  EXPECT_EQ(ProfileFile::ToJson("S", profiles),
            R"({
  "sheet": "S",
  "columns": [
    {
      "name": "Status",
      "kind": "Categorical",
      "display_format": "General",
      "role": "status",
      "categories": [
        "Active",
        "Closed"
      ],
      "category_weights": [
        3,
        1
      ]
    },
    {
      "name": "Ratio",
      "kind": "Decimal",
      "display_format": "General",
      "decimal_min": -6.75,
      "decimal_max": -2.25
    },
    {
      "name": "When",
      "kind": "DateTime",
      "display_format": "General",
      "date_min": null,
      "date_max": null
    }
  ]
}
)");
}

// A valid column to build broken files around.
std::string File(const std::string& column, const std::string& sheet = R"("S")") {
  // The sheet is passed as raw JSON text, so a case can give a number such as 7. An empty `column`
  // gives an empty array, which FromJson refuses as holding no column.
  return R"({"sheet": )" + sheet + R"(, "columns": [)" + column + "]}";
}

// The messages show the order of the checks. The column's name appears in a message only once it
// has been read, so a missing name gives "column 1" alone. A repeated member and a number that
// overflows are reported without any column, before the column checks run.
TEST(ProfileFileTest, RefusesBadFilesNamingColumnAndMember) {
  struct Case {
    std::string json;
    std::string message;  ///< After "Profile 'p.json'".
  };
  // An unclosed Currency column that has no bounds yet; each case appends its own decimal members
  // and the closing brace.
  const std::string kAmount =
      R"({"name": "Amount", "kind": "Currency", "display_format": "Currency", )";
  // Includes one case per rule in FromJson's contract, along with the shapes of the JSON itself:
  // an empty text, a top-level array, and deep nesting.
  const Case cases[] = {
      {"{\"sheet\": \"S\",\n \"columns\": [}",
       ": not valid JSON: line 2, column 14: syntax error while parsing value - unexpected '}'; "
       "expected '[', '{', or a literal"},
      {"",
       ": not valid JSON: line 1, column 1: syntax error while parsing value - unexpected end "
       "of input; expected '[', '{', or a literal"},
      {"[]", ": must hold one JSON object."},
      {R"({"columns": []})", ", member 'sheet': missing."},
      {R"({"sheet": "S"})", ", member 'columns': missing."},
      {R"({"sheet": "S", "columns": [], "extra": 1})", ", member 'extra': unknown member."},
      {File("", "7"), ", member 'sheet': must be a text."},
      {File("", R"("a/b")"), ", member 'sheet': must not contain any of [ ] : * ? / \\."},
      {File(""), ", member 'columns': holds no column."},
      {File("1"), ", column 1: must be an object."},
      {File(R"({"kind": "Guid", "display_format": "General"})"),
       ", column 1, member 'name': missing."},
      {File(R"({"name": "A", "display_format": "General"})"),
       ", column 1 ('A'), member 'kind': missing."},
      {File(R"({"name": "A", "kind": "Money", "display_format": "General"})"),
       ", column 1 ('A'), member 'kind': unknown kind 'Money' (one of Boolean, "
       "SequentialInteger, Integer, Decimal, Currency, DateTime, Guid, Email, Categorical, "
       "PersonName, FirstName, LastName, UsState, Phone, Address, Text)."},
      {File(R"({"name": "A", "kind": 8, "display_format": "General"})"),
       ", column 1 ('A'), member 'kind': must be a text."},
      {File(R"({"name": "A", "kind": "Guid", "display_format": "Percent"})"),
       ", column 1 ('A'), member 'display_format': unknown display format 'Percent' (one of "
       "General, Integer, Currency, Date)."},
      {File(kAmount + R"("decimal_min": 5})"),
       ", column 1 ('Amount'), member 'decimal_max': missing."},
      {File(kAmount + R"("decimal_min": 5, "decimal_max": 9, "colour": 1})"),
       ", column 1 ('Amount'), member 'colour': unknown member."},
      {File(kAmount + R"("decimal_min": 5, "decimal_max": 9, "integer_min": 1})"),
       ", column 1 ('Amount'), member 'integer_min': is not used by the kind Currency."},
      {File(kAmount + R"("decimal_min": 50, "decimal_max": 9})"),
       ", column 1 ('Amount'), member 'decimal_min': lies above decimal_max."},
      {File(kAmount + R"("decimal_min": "5", "decimal_max": 9})"),
       ", column 1 ('Amount'), member 'decimal_min': must be a number."},
      {File(kAmount + R"("decimal_min": 1e400, "decimal_max": 9})"),
       ": not valid JSON: number overflow parsing '1e400'"},
      {File(kAmount + R"("decimal_min": 5, "decimal_max": 9, "decimal_max": 10})"),
       ", member 'decimal_max': given twice."},
      {File(
           R"({"name": "N", "kind": "Integer", "display_format": "Integer", "integer_min": 1.5, "integer_max": 2})"),
       ", column 1 ('N'), member 'integer_min': must be a whole number from "
       "-9223372036854775808 to 9223372036854775807."},
      {File(
           R"({"name": "N", "kind": "Integer", "display_format": "Integer", "integer_min": 1, "integer_max": 9223372036854775808})"),
       ", column 1 ('N'), member 'integer_max': must be a whole number from "
       "-9223372036854775808 to 9223372036854775807."},
      {File(
           R"({"name": "N", "kind": "Integer", "display_format": "Integer", "integer_min": 3, "integer_max": 2})"),
       ", column 1 ('N'), member 'integer_min': lies above integer_max."},
      {File(R"({"name": "B", "kind": "Boolean", "display_format": "General", "true_ratio": 1.5})"),
       ", column 1 ('B'), member 'true_ratio': must lie from 0 to 1."},
      {File(
           R"({"name": "D", "kind": "DateTime", "display_format": "Date", "date_min": "2024-02-30", "date_max": null})"),
       ", column 1 ('D'), member 'date_min': must be a date written yyyy-mm-dd, or null."},
      {File(
           R"({"name": "D", "kind": "DateTime", "display_format": "Date", "date_min": "2024-03-01", "date_max": "2024-02-01"})"),
       ", column 1 ('D'), member 'date_min': lies above date_max."},
      {File(
           R"({"name": "S", "kind": "Categorical", "display_format": "General", "categories": ["a", "b"], "category_weights": [1, -2]})"),
       ", column 1 ('S'), member 'category_weights': weight 2 is negative."},
      {File(
           R"({"name": "S", "kind": "Categorical", "display_format": "General", "categories": ["a", "b"], "category_weights": [1]})"),
       ", column 1 ('S'), member 'category_weights': holds 1 weights for 2 categories."},
      {File(
           R"({"name": "S", "kind": "Categorical", "display_format": "General", "categories": ["a", 2], "category_weights": [1, 1]})"),
       ", column 1 ('S'), member 'categories': must be a list of texts."},
      {File(
           R"({"name": "S", "kind": "Categorical", "display_format": "General", "categories": ["a"], "category_weights": [2147483648]})"),
       ", column 1 ('S'), member 'category_weights': must be a list of whole numbers from 0 to "
       "2147483647."},
      {File(
           R"({"name": "K", "kind": "Guid", "display_format": "General"}, {"name": "K", "kind": "Guid", "display_format": "General"})"),
       ", column 2 ('K'), member 'name': repeats the name of column 1."},
      // Nothing to weigh by: refused rather than drawn uniformly.
      {File(
           R"({"name": "S", "kind": "Categorical", "display_format": "General", "categories": ["a", "b"], "category_weights": [0, 0]})"),
       ", column 1 ('S'), member 'category_weights': are all 0; give at least one a weight."},
      {File(R"({"name": "K", "kind": "Guid", "display_format": "General", "role": "key"})"),
       ", column 1 ('K'), member 'role': must be 'id', 'status' or 'none'."},
      {File(R"({"name": "K", "kind": "Guid", "display_format": "General", "width": 0})"),
       ", column 1 ('K'), member 'width': must lie above 0 and at most 255."},
      {File(R"({"name": "K", "kind": "Guid", "display_format": "General", "number_format": ""})"),
       ", column 1 ('K'), member 'number_format': must be a number format code (a text of 1 to "
       "255 bytes) or a built-in format id from 0 to 163."},
      {File(
           R"({"name": "K", "kind": "Guid", "display_format": "General", "time_step_seconds": 0})"),
       ", column 1 ('K'), member 'time_step_seconds': must lie from 0.001 to 86400."},
      {std::string(40, '[') + std::string(40, ']'), ": nested deeper than 16 levels."},
      // Dates a spreadsheet cannot show as dates would make negative or
      // refused serials.
      {File(
           R"({"name": "D", "kind": "DateTime", "display_format": "Date", "date_min": "1899-12-31", "date_max": null})"),
       ", column 1 ('D'), member 'date_min': must lie from 1900-01-01 to 9999-12-31."},
      {File(
           R"({"name": "D", "kind": "DateTime", "display_format": "Date", "date_min": null, "date_max": "0050-06-01"})"),
       ", column 1 ('D'), member 'date_max': must lie from 1900-01-01 to 9999-12-31."},
      // One number token is bounded before the parser converts it; a long
      // text is not a number.
      {"{\"sheet\": \"" + std::string(500, '1') + "\",\n \"x\": " + std::string(401, '1') + "}",
       ": a number at line 2, column 7 is longer than 400 characters."},
      {"{\"x\": -1." + std::string(397, '0') + "}", ", member 'x': unknown member."},
      // Texts from the file are cut in messages, and a NUL does not end one.
      {File(R"({"name": ")" + std::string(100, 'n') + R"(", "kind": ")" + std::string(100, 'k') +
            R"(", "display_format": "General"})"),
       ", column 1 ('" + std::string(60, 'n') + "...'), member 'kind': unknown kind '" +
           std::string(60, 'k') +
           "...' (one of Boolean, SequentialInteger, Integer, Decimal, Currency, DateTime, Guid, "
           "Email, Categorical, PersonName, FirstName, LastName, UsState, Phone, Address, Text)."},
      {File(R"({"name": "A\u0000B", "kind": 8, "display_format": "General"})"),
       ", column 1 ('A\\x00B'), member 'kind': must be a text."},
  };
  // StrEq matches the whole message, so any change to FromJson's wording must be made here too;
  // SCOPED_TRACE prints the input that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The result is cast to void because only the throw matters; ThrowsMessage calls the lambda
    // and checks both the exception type and its text.
    EXPECT_THAT([&] { (void)ProfileFile::FromJson(c.json, "p.json"); },
                ThrowsMessage<InvalidOperationError>(StrEq("Profile 'p.json'" + c.message)));
  }
}

// Roles and the sample's look come back as saved; a file without roles has
// them judged by its headers; a column whose kind makes no ids loses the id
// role, since the kind rules.
TEST(ProfileFileTest, RolesAndLooksLoadBackAsSaved) {
  // "ticket" holds the id role only through its member, since its header is not enough. "OrderId"
  // has no role set. "Stage" has a status role with a single category, which the status role
  // keeps. "Start" is a Decimal whose look carries a time format.
  const std::vector<ColumnProfile> profiles = {
      Make("ticket",
           [](Members& m) {
             m.kind = ColumnDataKind::SequentialInteger;
             m.role = ColumnRole::Id;
             m.integer_max = 7;
             m.next_sequential_value = 8;
           }),
      Make("OrderId",
           [](Members& m) {
             m.kind = ColumnDataKind::SequentialInteger;
             m.integer_max = 3;
             m.next_sequential_value = 4;
           }),
      Make("Stage",
           [](Members& m) {
             m.kind = ColumnDataKind::Categorical;
             m.role = ColumnRole::Status;
             m.categories = Texts({"Open"});
             m.category_weights = ColumnProfile::MakeWeightList({1});
           }),
      Make("Start",
           [](Members& m) {
             m.kind = ColumnDataKind::Decimal;
             m.decimal_max = 0.5;
           }),
  };
  // Parallel to `profiles`; entries not set here stay General and without a width, and must come
  // back that way.
  std::vector<SampleColumnLook> looks(profiles.size());
  // One look uses a built-in format id with an empty code, and another uses a format code text
  // with id 0, so both forms of number_format are saved and read back.
  looks[0].number_format = NumberFormatCode{3, ""};
  // A fractional width and a step of 900 seconds, both inside the ranges that the loader accepts
  // (width above 0 and at most 255; step 0.001 to 86400).
  looks[2].width = 14.5;
  looks[3].number_format = NumberFormatCode{0, "hh:mm"};
  looks[3].time_step_seconds = 900;
  const ProfileFile::SavedProfiles loaded =
      ProfileFile::FromJson(ProfileFile::ToJson("S", profiles, looks), "p.json");
  ASSERT_EQ(loaded.profiles.size(), profiles.size());
  ASSERT_EQ(loaded.column_looks.size(), profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    SCOPED_TRACE(profiles[i].ColumnName());
    ExpectSameContent(loaded.profiles[i], profiles[i]);
    EXPECT_EQ(loaded.column_looks[i].number_format, looks[i].number_format);
    EXPECT_EQ(loaded.column_looks[i].width, looks[i].width);
    EXPECT_EQ(loaded.column_looks[i].time_step_seconds, looks[i].time_step_seconds);
  }

  // A file with no role members, so the headers decide. customer_id gets Id, and Status gets
  // Status although it is a Guid. ticket_id asks for "id" but is a Guid, which makes no ids, so it
  // ends as None.
  const ProfileFile::SavedProfiles old = ProfileFile::FromJson(
      File(R"({"name": "customer_id", "kind": "SequentialInteger", "display_format": "Integer", )"
           R"("integer_min": 1, "integer_max": 3, "next_sequential_value": 4}, )"
           R"({"name": "Status", "kind": "Guid", "display_format": "General"}, )"
           R"({"name": "ticket_id", "kind": "Guid", "display_format": "General", "role": "id"})"),
      "p.json");
  EXPECT_EQ(old.profiles[0].Role(), ColumnRole::Id);
  EXPECT_EQ(old.profiles[1].Role(), ColumnRole::Status);
  EXPECT_EQ(old.profiles[2].Role(), ColumnRole::None);
  // With no look members in the file, each look is General and has no width.
  EXPECT_TRUE(old.column_looks[0].number_format.IsGeneral());
  EXPECT_FALSE(old.column_looks[0].width);

  // A column that gives the ids without a sample id (its cells were empty)
  // is saved as the sequence it makes.
  const ProfileFile::SavedProfiles empty_ids =
      ProfileFile::FromJson(ProfileFile::ToJson("S", {Make("Id",
                                                           [](Members& m) {
                                                             m.kind = ColumnDataKind::Text;
                                                             m.role = ColumnRole::Id;
                                                             m.text_samples = Texts({"Sample"});
                                                           })}),
                            "p.json");
  // The Text column with the id role comes back as a SequentialInteger that keeps the role, and
  // its ids start from 1.
  EXPECT_EQ(empty_ids.profiles[0].Kind(), ColumnDataKind::SequentialInteger);
  EXPECT_EQ(empty_ids.profiles[0].Role(), ColumnRole::Id);
  EXPECT_EQ(IdColumnStart(empty_ids.profiles[0]), 1);
}

// Every member that a kind generates from must be in the file: a column
// missing one would generate from a default nobody chose.
TEST(ProfileFileTest, EveryMemberAKindNeedsIsRequired) {
  // The members listed are exactly the ones that the kind needs, each with a valid value, so the
  // full column loads and each one-member-short column fails.
  struct KindCase {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> members;  ///< Name, JSON value.
  };
  // Shared by the kinds whose only needed member is text_samples.
  const std::vector<std::pair<std::string, std::string>> samples = {{"text_samples", R"(["x"])"}};
  const KindCase kinds[] = {
      {"Boolean", {{"true_ratio", "0.5"}}},
      {"SequentialInteger",
       {{"integer_min", "1"}, {"integer_max", "9"}, {"next_sequential_value", "10"}}},
      {"Integer", {{"integer_min", "1"}, {"integer_max", "9"}}},
      {"Decimal", {{"decimal_min", "1.5"}, {"decimal_max", "9.5"}}},
      {"Currency", {{"decimal_min", "1.5"}, {"decimal_max", "9.5"}}},
      {"DateTime", {{"date_min", R"("2024-01-01")"}, {"date_max", "null"}}},
      {"Guid", {}},
      {"Email", samples},
      {"Categorical", {{"categories", R"(["a", "b"])"}, {"category_weights", "[1, 2]"}}},
      {"PersonName", {}},
      {"FirstName", {}},
      {"LastName", {}},
      {"UsState", samples},
      {"Phone", samples},
      {"Address", samples},
      {"Text", samples},
  };
  // Builds a column with every listed member except `left_out`. Passing "" leaves nothing out,
  // since no member has that name.
  const auto column = [](const KindCase& c, const std::string& left_out) {
    std::string json = R"({"name": "C", "kind": ")" + c.kind + R"(", "display_format": "General")";
    for (const auto& [name, value] : c.members) {
      if (name != left_out) json += ", \"" + name + "\": " + value;
    }
    return File(json + "}");
  };
  for (const KindCase& c : kinds) {
    SCOPED_TRACE(c.kind);
    // The full column must load before any leave-one-out case means anything.
    EXPECT_EQ(ProfileFile::FromJson(column(c, ""), "p.json").profiles.size(), 1u);
    for (const auto& [name, value] : c.members) {
      // Each missing member must be named in the message, with the column's position and name.
      EXPECT_THAT([&] { (void)ProfileFile::FromJson(column(c, name), "p.json"); },
                  ThrowsMessage<InvalidOperationError>(
                      StrEq("Profile 'p.json', column 1 ('C'), member '" + name + "': missing.")));
    }
  }
}

TEST(ProfileFileTest, LoadThroughFiles) {
  // mkdtemp replaces the XXXXXX in `pattern` in place, so afterwards `pattern` names the new
  // folder.
  char pattern[] = "/tmp/tabloom-profile-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path directory = pattern;
  const std::string path = (directory / "p.json").string();
  const std::vector<ColumnProfile> profiles = EveryKind();
  // The temporary ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before Load reads it. Binary mode keeps the bytes exactly as ToJson wrote them.
  std::ofstream(path, std::ios::binary) << ProfileFile::ToJson("Sheet", profiles);
  EXPECT_EQ(ProfileFile::Load(path).profiles.size(), profiles.size());

  const std::string missing = (directory / "missing.json").string();
  // A path that does not exist and a folder give the same "not found" message, with the path in
  // quotes.
  EXPECT_THAT(
      [&] { (void)ProfileFile::Load(missing); },
      ThrowsMessage<InvalidOperationError>(StrEq("Profile file not found: '" + missing + "'.")));
  // A folder is not a profile file.
  EXPECT_THAT([&] { (void)ProfileFile::Load(directory.string()); },
              ThrowsMessage<InvalidOperationError>(
                  StrEq("Profile file not found: '" + directory.string() + "'.")));
  // Removes the folder and the file written in it.
  fs::remove_all(directory);
}

}  // namespace
}  // namespace tabloom
