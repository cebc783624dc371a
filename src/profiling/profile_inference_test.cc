/*
 * Exercises BuildColumnProfile end to end: which kind the cell types give under the 90 % shares,
 * the ranges, samples and weights each kind carries, the id-header path, non-finite and 64-bit
 * edge numbers, and the reason each profile records. Most tests build a vector of held
 * TableCellValue cells, pass it through the span overload and run under a fixture that fixes today
 * for the date fallbacks. The sharing test builds a SampleColumn over one interned text and checks
 * that the profile's text lists point into it rather than copy it. Cases are written as tables,
 * and each row is traced with SCOPED_TRACE so that a failing row names itself.
 */
#include "profiling/profile_inference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "table/clock.h"
#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Helpers that build one held cell of each type; Date defaults to midnight, so an hour is passed
// only where a test checks that the time of day is dropped.
TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }
TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
TableCellValue Bool(bool value) { return TableCellValue::FromBoolean(value); }
TableCellValue Date(int year, int month, int day, int hour = 0) {
  return TableCellValue::FromDate(DateTime::FromParts(year, month, day, hour));
}
// A default-constructed cell is the blank one, which profiling skips and leaves out of the present
// count n.
TableCellValue Blank() { return TableCellValue(); }

// count copies of cell; count is cast to size_t, so it must not be negative.
std::vector<TableCellValue> Repeat(int count, const TableCellValue& cell) {
  return std::vector<TableCellValue>(static_cast<std::size_t>(count), cell);
}

// Takes a by value so that b is appended to it and it is returned; used to mix a large block of
// one type with a few cells of another.
std::vector<TableCellValue> Concat(std::vector<TableCellValue> a,
                                   const std::vector<TableCellValue>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `count` texts cycling through `distinct` values v0, v1, ...
std::vector<TableCellValue> Cycling(int count, int distinct) {
  // Example: Cycling(5, 2) gives v0, v1, v0, v1, v0, so exactly distinct values appear whenever
  // count >= distinct.
  std::vector<TableCellValue> cells;
  for (int i = 0; i < count; ++i) cells.push_back(Text("v" + std::to_string(i % distinct)));
  return cells;
}

// A header that no header test recognises, so the cell types alone decide.
constexpr const char* kPlainHeader = "Values";

// "Today" fixed for the rules that fall back on it.
class ProfileInferenceTest : public testing::Test {
 protected:
  Clock::ScopedToday today_{DateTime::FromParts(2024, 6, 1, 0, 0, 0, 0, DateTimeKind::Local)};
};

// The order of the tests and their 90 % shares over the present cells.
std::string Repeated(const std::string& text, int times) {
  // Joins times copies of text, for strings whose UTF-8 byte length differs from their UTF-16
  // length.
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Each share is count >= 0.9 * n over the present cells. 9 of 10 gives 9 >= 9 and passes; 8 of 10
// gives 8 < 9 and falls to Text; 18 of 20 passes at exactly 18. For texts the category cap is
// max(10, n / 2): with 30 cells it is 15, so 15 distinct values make categories and 16 make free
// text.
TEST_F(ProfileInferenceTest, KindFollowsTheFirstTestThatReachesNinetyPercent) {
  const std::string kGuid = "123e4567-e89b-12d3-a456-426614174000";
  struct Case {
    const char* name;
    std::vector<TableCellValue> cells;
    ColumnDataKind expected;
  };
  const Case cases[] = {
      {"no present cell", {Blank(), Text("  "), Text("")}, ColumnDataKind::Text},
      {"9 of 10 booleans", Concat(Repeat(9, Bool(true)), {Text("x")}), ColumnDataKind::Boolean},
      {"8 of 10 booleans", Concat(Repeat(8, Bool(true)), {Text("x"), Text("y")}),
       ColumnDataKind::Text},
      {"18 of 20 booleans", Concat(Repeat(18, Bool(false)), {Int(1), Int(2)}),
       ColumnDataKind::Boolean},
      {"17 of 20 booleans", Concat(Repeat(17, Bool(false)), {Int(1), Int(2), Int(3)}),
       ColumnDataKind::Text},
      {"one boolean", {Bool(false)}, ColumnDataKind::Boolean},
      // Blanks are not counted: 9 booleans and 1 text among 15 cells.
      {"blanks left out", Concat(Concat(Repeat(9, Bool(true)), {Text("x")}), Repeat(5, Blank())),
       ColumnDataKind::Boolean},
      {"two values", {Text("a"), Text("b"), Text("a"), Text("b")}, ColumnDataKind::Categorical},
      {"15 of 30 distinct", Cycling(30, 15), ColumnDataKind::Categorical},
      {"16 of 30 distinct", Cycling(30, 16), ColumnDataKind::Text},
      // With n = 12 the cap is 10 (more than 12 / 2).
      {"10 of 12 distinct", Cycling(12, 10), ColumnDataKind::Categorical},
      {"11 of 12 distinct", Cycling(12, 11), ColumnDataKind::Text},
      {"one distinct value", Repeat(4, Text("same")), ColumnDataKind::Text},
      {"case makes values distinct", {Text("Yes"), Text("yes")}, ColumnDataKind::Categorical},
      // Categories repeat verbatim in every generated row; long texts are
      // free text. Length counts UTF-16 units: "é" is two bytes but one unit.
      {"categories of 255 characters",
       {Text(std::string(255, 'a')), Text(std::string(255, 'b'))},
       ColumnDataKind::Categorical},
      {"categories of 255 two-byte characters",
       {Text(Repeated("\u00e9", 255)), Text(Repeated("\u00e8", 255))},
       ColumnDataKind::Categorical},
      {"a category of 256 characters",
       {Text(std::string(256, 'a')), Text("b"), Text("b")},
       ColumnDataKind::Text},
      {"GUIDs", {Text(kGuid), Text(kGuid)}, ColumnDataKind::Guid},
      {"GUIDs in braces",
       {Text("{" + kGuid + "}"), Text("{" + kGuid + "}"), Text("a")},
       ColumnDataKind::Categorical},
      {"e-mail addresses", {Text("a@x.com"), Text("b@y.org")}, ColumnDataKind::Email},
      {"an address without a dot",
       {Text("a@x.com"), Text("b@localhost")},
       ColumnDataKind::Categorical},
      {"dates", {Date(2024, 1, 5), Date(2024, 2, 5)}, ColumnDataKind::DateTime},
      {"gapless whole numbers", {Int(3), Int(1), Int(2)}, ColumnDataKind::SequentialInteger},
      {"whole doubles", {Real(1.0), Real(2.00000001), Int(3)}, ColumnDataKind::SequentialInteger},
      {"a repeated number", {Int(1), Int(2), Int(2), Int(3)}, ColumnDataKind::Integer},
      {"a single number", {Int(5)}, ColumnDataKind::Integer},
      {"a fraction", {Real(1.5), Int(2)}, ColumnDataKind::Decimal},
      {"just short of whole", {Real(4.99999999), Int(6)}, ColumnDataKind::Decimal},
      {"half numbers, half texts", {Int(1), Int(2), Text("a"), Text("b")}, ColumnDataKind::Text},
      {"half dates, half numbers", {Date(2024, 1, 1), Int(2)}, ColumnDataKind::Text},
  };
  // Only the kind is compared here; the members of each kind are checked by the tests below.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildColumnProfile(kPlainHeader, c.cells).Kind(), c.expected);
  }
}

// A column of blanks takes the no-present-cell path before the id-header test, which is why even
// the header id gives Text.
TEST_F(ProfileInferenceTest, EmptyColumnGetsOneSample) {
  const ColumnProfile profile = BuildColumnProfile(kPlainHeader, std::vector{Blank()});
  EXPECT_EQ(profile.Kind(), ColumnDataKind::Text);
  EXPECT_THAT(profile.TextSamples(), ElementsAre("Sample"));
  // An identifier header needs a present cell to be recognised.
  EXPECT_EQ(BuildColumnProfile("id", std::vector{Blank()}).Kind(), ColumnDataKind::Text);
}

// n counts the text cell too: the 9 booleans reach 9 >= 0.9 * 10, and the ratio is 7 trues over 10
// present cells, not over the 9 booleans.
TEST_F(ProfileInferenceTest, BooleanRatioCountsAllPresentCells) {
  const auto cells = Concat(Concat(Repeat(7, Bool(true)), Repeat(2, Bool(false))), {Text("x")});
  const ColumnProfile profile = BuildColumnProfile(kPlainHeader, cells);
  EXPECT_EQ(profile.Kind(), ColumnDataKind::Boolean);
  EXPECT_DOUBLE_EQ(profile.TrueRatio(), 0.7);
}

// Categories keep first-seen order and count repeats, so b, a, b, b (the blank skipped) gives b
// weight 3 and a weight 1; e-mail samples keep duplicates; a GUID column keeps no samples.
TEST_F(ProfileInferenceTest, TextColumnsKeepTheirTexts) {
  const ColumnProfile categorical = BuildColumnProfile(
      kPlainHeader, std::vector{Text("b"), Text("a"), Blank(), Text("b"), Text("b")});
  EXPECT_THAT(categorical.Categories(), ElementsAre("b", "a"));
  EXPECT_THAT(categorical.CategoryWeights(), ElementsAre(3, 1));

  const ColumnProfile email =
      BuildColumnProfile(kPlainHeader, std::vector{Text("a@x.com"), Text("a@x.com")});
  EXPECT_EQ(email.Kind(), ColumnDataKind::Email);
  EXPECT_THAT(email.TextSamples(), ElementsAre("a@x.com", "a@x.com"));

  const ColumnProfile guid =
      BuildColumnProfile(kPlainHeader, std::vector{Text("123e4567-e89b-12d3-a456-426614174000")});
  EXPECT_THAT(guid.TextSamples(), IsEmpty());

  // Neither 90 % booleans nor 90 % texts: every present cell as its text.
  const auto mixed = Concat(Repeat(8, Bool(true)), {Text("x"), Real(2.5)});
  const ColumnProfile text = BuildColumnProfile(kPlainHeader, mixed);
  EXPECT_EQ(text.Kind(), ColumnDataKind::Text);
  // Booleans are written as TRUE and the double as 2.5, in row order.
  EXPECT_THAT(text.TextSamples(), ElementsAre("TRUE", "TRUE", "TRUE", "TRUE", "TRUE", "TRUE",
                                              "TRUE", "TRUE", "x", "2.5"));
}

TEST_F(ProfileInferenceTest, NumberColumnsGetTheirRanges) {
  // A sequential profile carries only the next value, 3 + 1 = 4; its integer bounds stay at 0.
  const ColumnProfile sequence =
      BuildColumnProfile(kPlainHeader, std::vector{Int(3), Int(1), Int(2)});
  EXPECT_EQ(sequence.NextSequentialValue(), 4);
  EXPECT_EQ(sequence.IntegerMin(), 0);
  EXPECT_EQ(sequence.IntegerMax(), 0);
  EXPECT_EQ(sequence.DisplayFormat(), NumberDisplayFormat::Integer);

  // The repeated 2 breaks distinctness, so this is an Integer column with its real bounds.
  const ColumnProfile integer =
      BuildColumnProfile(kPlainHeader, std::vector{Int(1), Int(2), Int(2), Int(3)});
  EXPECT_EQ(integer.IntegerMin(), 1);
  EXPECT_EQ(integer.IntegerMax(), 3);
  EXPECT_EQ(integer.DisplayFormat(), NumberDisplayFormat::Integer);

  // One fraction makes the whole column Decimal, and the whole number 2 still sets the upper
  // bound.
  const ColumnProfile decimal = BuildColumnProfile(kPlainHeader, std::vector{Real(1.5), Int(2)});
  EXPECT_EQ(decimal.DecimalMin(), 1.5);
  EXPECT_EQ(decimal.DecimalMax(), 2.0);
  EXPECT_EQ(decimal.DisplayFormat(), NumberDisplayFormat::General);

  // Nine consecutive numbers and one text: the run is measured over the
  // nine numbers (m = 9), not over all ten present cells.
  std::vector<TableCellValue> nine = {Text("n/a")};
  // Values 10 to 18: 9 numbers among 10 present cells reach the share, and the next value is 18 +
  // 1 = 19.
  for (int i = 10; i < 19; ++i) nine.push_back(Int(i));
  const ColumnProfile run = BuildColumnProfile(kPlainHeader, nine);
  EXPECT_EQ(run.Kind(), ColumnDataKind::SequentialInteger);
  EXPECT_EQ(run.NextSequentialValue(), 19);
}

// The two extremes differ, so the flat-integer widening in FinalizeProfile does not apply and both
// bounds come back unchanged.
TEST_F(ProfileInferenceTest, SequencesAtTheEdgesOfTheIntegerRange) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // hi - lo overflows a signed subtraction; the run test must still say no.
  const ColumnProfile extremes =
      BuildColumnProfile(kPlainHeader, std::vector{Int(kMin), Int(kMax)});
  EXPECT_EQ(extremes.Kind(), ColumnDataKind::Integer);
  EXPECT_EQ(extremes.IntegerMin(), kMin);
  EXPECT_EQ(extremes.IntegerMax(), kMax);
  // Numbers are judged as doubles, so neighbours this far out become one
  // value: a repeat, not a run.
  EXPECT_EQ(BuildColumnProfile(kPlainHeader, std::vector{Int(kMin), Int(kMin + 1)}).Kind(),
            ColumnDataKind::Integer);
  // Whole doubles beyond the 64-bit range keep their real range: as
  // integers they would all saturate to one value.
  const ColumnProfile huge =
      BuildColumnProfile(kPlainHeader, std::vector{Real(6.02e23), Real(1.2e24), Real(-1e19)});
  // All three values are whole, but 1.2e24 and -1e19 lie outside the 64-bit range, so the profile
  // is Decimal over its true bounds, far from flat.
  EXPECT_EQ(huge.Kind(), ColumnDataKind::Decimal);
  EXPECT_EQ(huge.DecimalMin(), -1e19);
  EXPECT_EQ(huge.DecimalMax(), 1.2e24);
}

// Held NaN and infinities count like cells of another kind: they neither
// reach the 90 % share nor become a bound of the range.
TEST_F(ProfileInferenceTest, NonFiniteNumbersAreNoSampleValues) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<TableCellValue> cells;
    ColumnDataKind kind;
    double min, max;
  };
  // One positive infinity and the values 1.5 through 9.5: the nine finite numbers give 9 of 10
  // present cells, so the share holds, and the infinity sets no bound.
  std::vector<TableCellValue> nine_and_infinity = {Real(kInfinity)};
  for (int i = 1; i <= 9; ++i) nine_and_infinity.push_back(Real(i + 0.5));
  // Below the share the column is Text, and DecimalMin and DecimalMax are expected to stay 0.
  const Case cases[] = {
      {"nine fractions and an infinity", nine_and_infinity, ColumnDataKind::Decimal, 1.5, 9.5},
      {"a fraction and minus infinity", {Real(-kInfinity), Real(2.5)}, ColumnDataKind::Text, 0, 0},
      {"only infinities", {Real(kInfinity), Real(kInfinity)}, ColumnDataKind::Text, 0, 0},
      {"only NaN", {Real(std::nan(""))}, ColumnDataKind::Text, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnProfile profile = BuildColumnProfile(kPlainHeader, c.cells);
    EXPECT_EQ(profile.Kind(), c.kind);
    EXPECT_EQ(profile.DecimalMin(), c.min);
    EXPECT_EQ(profile.DecimalMax(), c.max);
  }
}

// Nine date cells and one text among ten present cells; the text 2030-01-01 is not a date cell, so
// it does not stretch the maximum.
TEST_F(ProfileInferenceTest, DateColumnTakesOnlyDateCells) {
  const auto cells = Concat(Repeat(5, Date(2024, 1, 5, 10)),
                            {Date(2023, 3, 1), Date(2024, 2, 7, 23), Date(2023, 12, 1),
                             Date(2023, 6, 1), Text("2030-01-01")});
  const ColumnProfile profile = BuildColumnProfile(kPlainHeader, cells);
  EXPECT_EQ(profile.Kind(), ColumnDataKind::DateTime);
  EXPECT_EQ(profile.DisplayFormat(), NumberDisplayFormat::Date);
  EXPECT_EQ(profile.DateMin(), DateTime::FromParts(2023, 3, 1));
  EXPECT_EQ(profile.DateMax(), DateTime::FromParts(2024, 2, 7));  // moved to midnight
}

// CustomerId is an id header, so BuildIdColumnProfile runs instead of the cell-type tests; whole
// numbers are also read from texts and whole doubles, as the second case shows.
TEST_F(ProfileInferenceTest, IdHeaderContinuesAfterTheLargestId) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* name;
    std::vector<TableCellValue> cells;
    std::int64_t min;
    std::int64_t max;
    std::int64_t next;
  };
  // The next value is max + 1 when that is positive, else 1: max -2 gives -1, so 1; max 0 gives 1;
  // kMax + 1 wraps, so 1; kMax - 1 gives kMax. Only Integer ranges are widened when flat, so the
  // last case keeps its one-value range.
  const Case cases[] = {
      {"integers", {Int(2), Int(4), Int(1)}, 1, 4, 5},
      {"texts and doubles", {Text("42"), Real(7.0), Text(" 9 ")}, 7, 42, 43},
      {"no whole number", {Text("A-17"), Text("B-18")}, 0, 0, 1},
      {"negative ids", {Int(-5), Int(-2)}, -5, -2, 1},
      {"zero", {Int(0)}, 0, 0, 1},
      {"largest value wraps", {Int(kMax), Int(1)}, 1, kMax, 1},
      {"one below the largest", {Int(kMax - 1)}, kMax - 1, kMax - 1, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnProfile profile = BuildColumnProfile("CustomerId", c.cells);
    EXPECT_EQ(profile.Kind(), ColumnDataKind::SequentialInteger);
    EXPECT_EQ(profile.DisplayFormat(), NumberDisplayFormat::Integer);
    EXPECT_EQ(profile.IntegerMin(), c.min);
    EXPECT_EQ(profile.IntegerMax(), c.max);
    EXPECT_EQ(profile.NextSequentialValue(), c.next);
  }
}

}  // namespace
}  // namespace tabloom

namespace tabloom {
namespace {

// Thousands of cells that repeat one page of text (as cells referring to one
// shared string do) must not cost a copy or a pass over the text per cell:
// the profile's texts are views of the column's one stored text.
TEST(ProfileInferenceSharingTest, RefersToARepeatedTextInsteadOfCopyingIt) {
  // A text of one million characters is interned once and named by 6000 cells; any listed text of
  // that size must share the stored text's address, so a copy fails the assert.
  auto texts = std::make_shared<TextPool>();
  const TextId page = texts->Intern(std::string(1'000'000, 'w'));
  const std::string_view stored = texts->Get(page);
  const SampleColumn column(texts, std::vector<SampleCell>(6000, page));
  // These headers lead to the text, phone, address, state and status paths, each of which builds
  // its text lists in its own way.
  for (const char* header : {"Notes", "Phone", "Address", "State", "Status"}) {
    SCOPED_TRACE(header);
    const ColumnProfile profile = BuildColumnProfile(header, column);
    for (const std::vector<std::string_view>* list :
         {&profile.TextSamples(), &profile.Categories()}) {
      for (std::string_view text : *list) {
        if (text.size() == stored.size()) {
          ASSERT_EQ(text.data(), stored.data());
        }
      }
    }
  }
  // The free-text path lists one view per present cell, 6000 here, which stays cheap only because
  // no view is a copy.
  EXPECT_EQ(BuildColumnProfile("Notes", column).TextSamples().size(), 6000u);
  // A status is a short label; a page of text is none.
  EXPECT_THAT(BuildColumnProfile("Status", column).Categories(),
              ::testing::Not(::testing::Contains(stored)));
}

// Each profile records why it got its kind, at the step that decided it, so
// that a later step overriding the kind also replaces the reason.
TEST_F(ProfileInferenceTest, RecordsTheReasonForTheKind) {
  using Basis = KindReason::Basis;
  const std::string kGuid = "123e4567-e89b-12d3-a456-426614174000";
  struct Case {
    const char* header;
    std::vector<TableCellValue> cells;
    ColumnDataKind kind;
    Basis basis;
    const char* detail;
  };
  // Price has no number, so the currency step in ApplyHeaderHints is skipped;
  // ExpandFlatNumericRanges then finds the flat 0 to 0 range under a money header, widens it from
  // base 10 and sets the reason, since the kind was not yet Currency. Name over numbers shows a
  // header overriding the cell types.
  const Case cases[] = {
      {kPlainHeader, {}, ColumnDataKind::Text, Basis::NoPresentCell, "empty column"},
      {kPlainHeader, Concat(Repeat(9, Bool(true)), {Text("x")}), ColumnDataKind::Boolean,
       Basis::CellTypes, "9 of 10 cells are booleans"},
      {kPlainHeader,
       {Text(kGuid), Text(kGuid)},
       ColumnDataKind::Guid,
       Basis::CellTypes,
       "2 of 2 cells are texts, all GUIDs"},
      {kPlainHeader,
       {Text("a@b.com")},
       ColumnDataKind::Email,
       Basis::CellTypes,
       "1 of 1 cells are texts, all e-mail addresses"},
      {kPlainHeader, Cycling(4, 2), ColumnDataKind::Categorical, Basis::CellTypes,
       "4 of 4 cells are texts, 2 distinct (2 to 10 make categories)"},
      {kPlainHeader, Cycling(12, 11), ColumnDataKind::Text, Basis::CellTypes,
       "12 of 12 cells are texts, 11 distinct (over 10 are free text)"},
      {kPlainHeader, Repeat(3, Text("same")), ColumnDataKind::Text, Basis::CellTypes,
       "3 of 3 cells are texts, one value throughout"},
      {kPlainHeader,
       {Date(2024, 1, 1), Date(2024, 2, 1)},
       ColumnDataKind::DateTime,
       Basis::CellTypes,
       "2 of 2 cells are dates"},
      {kPlainHeader,
       {Int(3), Int(1), Int(2)},
       ColumnDataKind::SequentialInteger,
       Basis::CellTypes,
       "3 of 3 cells are numbers, whole, distinct and gapless"},
      {kPlainHeader,
       {Int(1), Int(5)},
       ColumnDataKind::Integer,
       Basis::CellTypes,
       "2 of 2 cells are numbers, whole"},
      {kPlainHeader,
       {Real(1.5), Int(2)},
       ColumnDataKind::Decimal,
       Basis::CellTypes,
       "2 of 2 cells are numbers, not all whole"},
      {kPlainHeader,
       {Int(1), Text("a"), Date(2024, 1, 1)},
       ColumnDataKind::Text,
       Basis::CellTypes,
       "no cell type reaches 90% of 3 cells"},
      {"CustomerId", {Int(1)}, ColumnDataKind::SequentialInteger, Basis::HeaderHint, "id header"},
      {"Name",
       {Int(1), Int(2)},
       ColumnDataKind::PersonName,
       Basis::HeaderHint,
       "person-name header"},
      {"State", {Text("NY")}, ColumnDataKind::UsState, Basis::HeaderHint, "US-state header"},
      {"created_at",
       {Text("soon")},
       ColumnDataKind::DateTime,
       Basis::HeaderHint,
       "date header, no date in the cells"},
      {"Status",
       {Text("a"), Text("b")},
       ColumnDataKind::Categorical,
       Basis::HeaderHint,
       "status header"},
      {"Mobile", {Int(5)}, ColumnDataKind::Phone, Basis::HeaderHint, "phone header"},
      {kPlainHeader,
       {Text("(555) 123-4567"), Text("(555) 765-4321")},
       ColumnDataKind::Phone,
       Basis::ValueShape,
       "texts shaped like phone numbers"},
      {kPlainHeader,
       {Text("12 Oak Street"), Text("9 Elm Avenue")},
       ColumnDataKind::Address,
       Basis::ValueShape,
       "texts shaped like street addresses"},
      {"Amount", {Int(10), Int(20)}, ColumnDataKind::Currency, Basis::HeaderHint, "money header"},
      // No number in the cells: the flat-range widening makes it money.
      {"Price",
       {Text("n/a"), Text("tbd")},
       ColumnDataKind::Currency,
       Basis::HeaderHint,
       "money header"},
  };
  // The reason is compared by basis and by its exact detail text, so rewording a reason in the
  // code needs the matching case here changed too.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + " / " + c.detail);
    const ColumnProfile profile = BuildColumnProfile(c.header, c.cells);
    EXPECT_EQ(profile.Kind(), c.kind);
    EXPECT_EQ(profile.Reason().basis, c.basis);
    EXPECT_EQ(profile.Reason().detail, c.detail);
  }
}

}  // namespace
}  // namespace tabloom
