/*
 * Covers CodeTemplate end to end: learning a template from sample codes, printing and parsing its
 * text form, matching texts against it, and widening it to give enough codes for a row count.
 * Every test is table-driven and names its case with SCOPED_TRACE. Templates come either from
 * Learn on samples or from TryParse on text, and most checks go back through ToText, so the text
 * form is what each test compares.
 */
#include "profiling/code_template.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tabloom {
namespace {

// Takes the samples as a vector of views so that each case can pass a braced list of literals.
std::optional<CodeTemplate> Learn(std::vector<std::string_view> samples) {
  return CodeTemplate::Learn(samples);
}

// Each case pairs samples with the exact text form learned from them; the loop also checks that
// every sample matches what was learned, so a template that prints right but rejects its own
// inputs still fails.
TEST(CodeTemplateTest, LearnsLiteralPartsAndFields) {
  struct Case {
    std::vector<std::string_view> samples;
    const char* expected;
  };
  const Case cases[] = {
      // The serial counts up in row order; the year is shared.
      {{"INV-2024-00017", "INV-2024-00018", "INV-2024-00020"},
       "INV-2024-{digits width=5 padded range=17..20 counting}"},
      // Shuffled numbers draw within the sample's range instead.
      {{"SKU-QX-0042", "SKU-AB-0007", "SKU-ZZ-0310"},
       "SKU-{chars width=2 alphabet=A-Z}-{digits width=4 padded range=7..310}"},
      {{"ORD/2024/0091", "ORD/2023/0092", "ORD/2024/0095"},
       "ORD/{digits width=4 padded range=2023..2024}/{digits width=4 padded range=91..95 "
       "counting}"},
      // Letters and digits mixed differently per sample: one character field.
      {{"SN-D6CD-X6LW", "SN-7KQ2-P0ZA", "SN-AB12-9CDE"},
       "SN-{chars width=4 alphabet=0-9A-Z}-{chars width=4 alphabet=0-9A-Z}"},
      {{"****9825", "****0113", "****4410"}, "****{digits width=4 padded range=113..9825}"},
      // Widths differ and no sample has a leading zero: a plain number.
      {{"A5500", "A12", "A730"}, "A{digits width=1 range=12..5500}"},
      {{"TCK-104233", "TCK-104240", "TCK-104301"},
       "TCK-{digits width=6 padded range=104233..104301 counting}"},
      // Hexadecimal stays hexadecimal; braces in literals are escaped.
      {{"{a3f0}", "{09be}", "{ffff}"}, "\\{{chars width=4 alphabet=0-9a-f}\\}"},
      // Two samples cannot show counting.
      {{"X-1", "X-2"}, "X-{digits width=1 range=1..2}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::optional<CodeTemplate> learned = Learn(c.samples);
    // ASSERT_TRUE returns from the whole test, so a refusal skips the remaining cases instead of
    // dereferencing an empty optional.
    ASSERT_TRUE(learned.has_value());
    EXPECT_EQ(learned->ToText(), c.expected);
    for (const std::string_view sample : c.samples) EXPECT_TRUE(learned->Matches(sample)) << sample;
  }
}

// Each list is refused for the reason noted beside it, and Learn signals the refusal with an empty
// optional.
TEST(CodeTemplateTest, RefusesTextsThatShareNoCode) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"INV-1"},                               // One sample.
      {"Ava Thompson", "Ben Lee", "Cy Ng"},    // Words without a digit.
      {"EUR", "EUR", "EUR"},                   // One value throughout.
      {"A-1", "A/2", "A-3"},                   // Separators differ.
      {"A-1", "A-1-B", "A-2"},                 // Part counts differ.
      {"---", "--", "-"},                      // No letter or digit.
      {"Paid 2 of 3", "Due in 10 days", "x"},  // Free text.
  };
  for (const auto& samples : cases) {
    SCOPED_TRACE(samples.front());
    EXPECT_FALSE(CodeTemplate::Learn(samples).has_value());
  }
}

// Parsing a text and printing it back gives the same text: width ranges such as 2..3, listed
// alphabets such as ACa-c, and escaped braces and backslashes all survive the trip.
TEST(CodeTemplateTest, TextFormRoundTrips) {
  for (const char* text : {
           "INV-2024-{digits width=5 padded range=17..20 counting}",
           "SN-{chars width=4 alphabet=0-9A-Z}-{chars width=2..3 alphabet=ACa-c}",
           "\\{\\\\{digits width=1 range=0..9}\\}",
       }) {
    SCOPED_TRACE(text);
    CodeTemplate parsed;
    std::string error;
    ASSERT_TRUE(CodeTemplate::TryParse(text, parsed, error)) << error;
    EXPECT_EQ(parsed.ToText(), text);
  }
}

// Each broken text fails with exactly this message; the limits shown are widths 1..17 for digit
// fields and 1..64 for chars fields, and counting is accepted only on digit fields.
TEST(CodeTemplateTest, ParseRejectsBrokenTemplates) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"INV-", "the template has no field"},
      {"A{digits width=2 range=1..5", "a '{' is never closed"},
      {"A}", "a '}' closes no field"},
      {"A\\", "the template ends in a lone '\\'"},
      {"{number width=2}", "a field is neither {digits ...} nor {chars ...}"},
      {"{digits width=0 range=1..5}", "a field's width is outside 1..17"},
      {"{digits width=18 range=1..5}", "a field's width is outside 1..17"},
      {"{chars width=65 alphabet=A}", "a field's width is outside 1..64"},
      {"{digits width=2 range=9..5}", "a digit field's range is reversed or too wide"},
      {"{digits width=2 range=-1..5}", "unknown or unusable field setting 'range=-1..5'"},
      {"{digits width=2}", "a digit field needs width= and range="},
      {"{chars width=2 alphabet=A-}", "unknown or unusable field setting 'alphabet=A-'"},
      {"{chars width=2 alphabet=Z-A}", "unknown or unusable field setting 'alphabet=Z-A'"},
      {"{chars width=2 alphabet=-}", "unknown or unusable field setting 'alphabet=-'"},
      {"{chars width=2}", "a chars field needs width= and alphabet="},
      {"{chars width=2 alphabet=A counting}", "unknown or unusable field setting 'counting'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The output starts as a literal-only template, and the last check proves that a failed parse
    // leaves it as it was.
    CodeTemplate out(std::vector<CodeField>{CodeField::MakeLiteral("kept")});
    std::string error;
    EXPECT_FALSE(CodeTemplate::TryParse(c.text, out, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(out.ToText(), "kept");
  }
}

// Matching checks literals, widths, alphabets, padding and the least value, not the upper end of
// the range: a counting field accepts values above its range, even ones wider than its width.
TEST(CodeTemplateTest, MatchesOnlyTheShape) {
  CodeTemplate code;
  std::string error;
  ASSERT_TRUE(CodeTemplate::TryParse(
      "INV-{digits width=5 padded range=17..20 counting}/{chars width=2 alphabet=A-Z}", code,
      error));
  struct Case {
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"INV-00017/QX", true},  {"INV-123456/QX", true},   // Counting goes on past the width.
      {"INV-00016/QX", false},                            // Below the least value.
      {"INV-0017/QX", false},  {"INV-000018/QX", false},  // Padding broken.
      {"INV-00018/Qx", false}, {"INV-00018/QXY", false}, {"INV-00018/Q", false},
      {"inv-00018/QX", false}, {"INV-00018/QX ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(code.Matches(c.text), c.matches);
  }
}

// WidenedFor returns the nearest template that yields at least the given number of distinct codes,
// or no value when the template already does. The cases fit counting that goes on from one past
// the range: 21 + 99979 - 1 = 99999 is the last five-digit value, so 99980 rows need six digits,
// and 1048575 rows end at 1048595, seven digits.
TEST(CodeTemplateTest, WidensByTheFewestDigits) {
  struct Case {
    const char* text;
    std::int64_t rows;
    const char* widened;  // Empty: no widening needed.
  };
  // Range 0..9999 holds 10000 values, so 10001 rows widen it; 100..200 first stretches to
  // 100..9999, 9900 values for 9000 rows; 676 two-letter prefixes times 90 values in 10..99 give
  // 60840 < 100000, while 10..999 gives 669240; alphabet AB gives 4 codes at width 2 and 4 + 8 =
  // 12 at widths 2..3.
  const Case cases[] = {
      {"A{digits width=5 padded range=17..20 counting}", 99979, ""},
      {"A{digits width=5 padded range=17..20 counting}", 99980,
       "A{digits width=6 padded range=17..20 counting}"},
      {"A{digits width=5 padded range=17..20 counting}", 1048575,
       "A{digits width=7 padded range=17..20 counting}"},
      // Plain counting numbers simply grow.
      {"A{digits width=1 range=17..20 counting}", 1048575, ""},
      {"A{digits width=4 padded range=0..9999}", 10000, ""},
      {"A{digits width=4 padded range=0..9999}", 10001, "A{digits width=5 padded range=0..99999}"},
      // The range first fills its width.
      {"A{digits width=4 padded range=100..200}", 9000, "A{digits width=4 padded range=100..9999}"},
      {"{chars width=2 alphabet=A-Z}-{digits width=2 padded range=10..99}", 100000,
       "{chars width=2 alphabet=A-Z}-{digits width=3 padded range=10..999}"},
      {"X{chars width=2 alphabet=AB}", 8, "X{chars width=2..3 alphabet=AB}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " for " + std::to_string(c.rows));
    CodeTemplate code;
    std::string error;
    ASSERT_TRUE(CodeTemplate::TryParse(c.text, code, error)) << error;
    const std::optional<CodeTemplate> wider = code.WidenedFor(c.rows);
    // An empty expected text stands for no widening, so an absent result is printed as empty.
    EXPECT_EQ(wider ? wider->ToText() : "", c.widened);
  }
}

}  // namespace
}  // namespace tabloom
