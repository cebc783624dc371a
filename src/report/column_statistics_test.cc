/*
 * Tests of how a `ColumnMeasure` is built from a sample or a profile, how it counts cells into a
 * `ColumnTally`, and how it scores an output tally against its reference. Every test follows the
 * same path: `Make` builds a profile, `FromSample` or `FromProfile` fixes the measure, and `Tally`
 * counts output cells into a tally from that same measure's `EmptyTally`. The checks then read
 * buckets, bins (ten display bins, then below and above), distinct counts, labels and scores. The
 * last two tests exercise `CellHash`, on which distinct counting and `SameCellValue` rest, and
 * `DistinctSketch` on its own, including merging and lowered ceilings.
 */
#include "report/column_statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tabloom {
namespace {

using Members = ColumnProfile::Members;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Sets the kind before calling `change`, so a case can still override the kind or any other
// member; `change` runs inside `With`, which is why it is captured by reference.
template <typename Change>
ColumnProfile Make(ColumnDataKind kind, Change change) {
  return ColumnProfile("Column").With([&](Members& m) {
    m.kind = kind;
    change(m);
  });
}

TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }

// The tally must come from this measure's `EmptyTally`, because `Count` expects buckets and bins
// already sized for the measure; cells are counted in order, so `examples` keep row order.
ColumnTally Tally(const ColumnMeasure& measure, const std::vector<TableCellValue>& values) {
  ColumnTally tally = measure.EmptyTally();
  for (const TableCellValue& value : values) measure.Count(value, tally);
  return tally;
}

TEST(ColumnStatisticsTest, NumbersAreComparedExactlyAtEverySampleValue) {
  const ColumnProfile profile = Make(ColumnDataKind::Integer, [](Members& m) {
    m.integer_min = 1;
    m.integer_max = 4;
  });
  const std::vector<TableCellValue> sample = {Int(1), Int(2),    TableCellValue::FromDouble(2.0),
                                              Int(4), Text(" "), Text("n/a")};
  const ColumnMeasure measure =
      ColumnMeasure::FromSample(profile, SampleColumn::FromValues(sample), 100);
  const ColumnTally& reference = measure.Reference();
  // Six cells: " " counts as a blank and "n/a" as present but unmeasured, which leaves four
  // measured cells behind the buckets.
  EXPECT_EQ(reference.cells, 6);
  EXPECT_EQ(reference.blanks, 1);
  EXPECT_EQ(reference.unmeasured, 1);
  // Points 1, 2, 4: a bucket for each and for each gap around them.
  EXPECT_THAT(reference.buckets, ElementsAre(0, 1, 0, 2, 0, 1, 0));
  // 1, 2, "n/a" and 4 are distinct; 2 and 2.0 are one value.
  EXPECT_DOUBLE_EQ(reference.distinct.Estimate(), 4);

  // 3 falls between the points 2 and 4: the cumulative shares part by a
  // quarter there (0.75 against 0.5).
  const ColumnTally output = Tally(measure, {Int(1), Int(2), Int(3), Int(4)});
  // 3 lands in bucket 4, the gap between points 2 and 4, since it equals no point.
  EXPECT_THAT(output.buckets, ElementsAre(0, 1, 0, 1, 1, 1, 0));
  EXPECT_DOUBLE_EQ(*measure.Score(output), 0.75);
  // The same multiset as the reference's measured cells gives a score of 1, so the reference's
  // blank and "n/a" play no part in the comparison.
  EXPECT_DOUBLE_EQ(*measure.Score(Tally(measure, {Int(1), Int(2), Int(2), Int(4)})), 1.0);
}

TEST(ColumnStatisticsTest, WholeNumbersFallInWholeBinsAndOutliersBesideThem) {
  const ColumnProfile profile = Make(ColumnDataKind::Integer, [](Members& m) {
    m.integer_min = 0;
    m.integer_max = 99;
  });
  const ColumnMeasure measure =
      ColumnMeasure::FromSample(profile, SampleColumn::FromValues({{Int(5), Int(50)}}), 10);
  // 0 to 99 holds 100 whole values, which gives ten bins of ten.
  EXPECT_EQ(measure.BinCount(), 10u);
  EXPECT_EQ(measure.BinLabel(0), "0 \u2013 9");
  EXPECT_EQ(measure.BinLabel(9), "90 \u2013 99");
  EXPECT_EQ(measure.BelowLabel(), "below 0");
  EXPECT_EQ(measure.AboveLabel(), "above 99");
  const ColumnTally output = Tally(measure, {Int(-1), Int(0), Int(9), Int(10), Int(99), Int(100)});
  // Twelve entries: bins 0 to 9, then below (-1) and above (100); 0 and 9 both fall in bin 0, and
  // 99, the top, in bin 9.
  EXPECT_THAT(output.bins, ElementsAre(2, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1));

  // Bins 49 wide: each bin's first value is counted in it, held as a whole
  // number or as a double, inside the table of looked-up bins and beyond.
  const ColumnProfile wide = Make(ColumnDataKind::Integer, [](Members& m) {
    m.integer_min = 0;
    m.integer_max = 489;
  });
  // 0 to 489 holds 490 whole values, which gives ten bins of 49, so bin b starts at 49 * b.
  const ColumnMeasure by_49 =
      ColumnMeasure::FromSample(wide, SampleColumn::FromValues({{Int(5)}}), 10);
  EXPECT_EQ(by_49.BinLabel(1), "49 \u2013 97");
  for (std::int64_t bin = 0; bin < 10; ++bin) {
    SCOPED_TRACE(bin);
    std::vector<std::int64_t> expected(ColumnMeasure::kBins + 2, 0);
    // Both forms of 49 * b land in bin b, and for b > 0 both forms of 49 * b - 1 land in bin b -
    // 1.
    expected[static_cast<std::size_t>(bin)] = 2;
    if (bin > 0) expected[static_cast<std::size_t>(bin - 1)] = 2;
    const ColumnTally edges = Tally(
        by_49, {Int(49 * bin), TableCellValue::FromDouble(static_cast<double>(49 * bin)),
                Int(49 * bin - (bin > 0 ? 1 : 0)),
                TableCellValue::FromDouble(static_cast<double>(49 * bin - (bin > 0 ? 1 : 0)))});
    // At bin 0 the one-below values are 0 as well, so all four cells fall in bin 0.
    if (bin == 0) expected[0] = 4;
    EXPECT_EQ(edges.bins, expected);
  }
}

TEST(ColumnStatisticsTest, DecimalAxisKeepsItsTopInTheLastBin) {
  const ColumnProfile profile = Make(ColumnDataKind::Currency, [](Members& m) {
    m.decimal_min = 0;
    m.decimal_max = 1;
  });
  const ColumnMeasure measure = ColumnMeasure::FromSample(
      profile, SampleColumn::FromValues({{TableCellValue::FromDouble(0.5)}}), 10);
  // A currency axis is labelled with two decimals, and 0 to 1 split ten ways gives bins 0.1 wide.
  EXPECT_EQ(measure.BinLabel(0), "0.00 \u2013 0.10");
  const ColumnTally output =
      Tally(measure, {TableCellValue::FromDouble(1.0), TableCellValue::FromDouble(1.5), Text("x")});
  // 1.0 is the top of the axis and stays in the last bin rather than going above; 1.5 goes above;
  // "x" is unmeasured and counts in no bin.
  EXPECT_EQ(output.bins[9], 1);
  EXPECT_EQ(output.bins[ColumnMeasure::kBins + 1], 1);
  EXPECT_EQ(output.unmeasured, 1);
}

// Ranges as wide as the numbers reach still give finite bins and labels.
TEST(ColumnStatisticsTest, ExtremeRangesKeepTheirBinsFinite) {
  const ColumnProfile wide_whole = Make(ColumnDataKind::Integer, [](Members& m) {
    // The span max - min does not fit in an int64, yet the first label still shows the minimum in
    // full.
    m.integer_min = std::numeric_limits<std::int64_t>::min();
    m.integer_max = std::numeric_limits<std::int64_t>::max();
  });
  const ColumnMeasure whole =
      ColumnMeasure::FromSample(wide_whole, SampleColumn::FromValues({{Int(0)}}), 10);
  EXPECT_EQ(whole.BinLabel(0).substr(0, 21), "-9223372036854775808 ");
  EXPECT_EQ(Tally(whole, {Int(std::numeric_limits<std::int64_t>::max())}).bins[9], 1);

  const ColumnProfile wide_real = Make(ColumnDataKind::Decimal, [](Members& m) {
    // The span of 2e308 is beyond the largest double; the three cells still fall in the first,
    // middle and last bins.
    m.decimal_min = -1e308;
    m.decimal_max = 1e308;
  });
  const ColumnMeasure real = ColumnMeasure::FromSample(
      wide_real, SampleColumn::FromValues({{TableCellValue::FromDouble(0)}}), 10);
  const ColumnTally tally =
      Tally(real, {TableCellValue::FromDouble(-1e308), TableCellValue::FromDouble(0),
                   TableCellValue::FromDouble(1e308)});
  EXPECT_EQ(tally.bins[0], 1);
  EXPECT_EQ(tally.bins[5], 1);
  EXPECT_EQ(tally.bins[9], 1);
  EXPECT_FALSE(real.BinLabel(9).empty());
}

TEST(ColumnStatisticsTest, DatesAreCountedInDaysAndLabelledAsDates) {
  // Ten days in ten bins makes each bin a single day, so a label shows one date rather than a
  // range.
  const ColumnProfile profile = Make(ColumnDataKind::DateTime, [](Members& m) {
    m.date_min = DateTime::FromParts(2024, 1, 1);
    m.date_max = DateTime::FromParts(2024, 1, 10);
  });
  const ColumnMeasure measure = ColumnMeasure::FromSample(
      profile,
      SampleColumn::FromValues(
          {{TableCellValue::FromDate(DateTime::FromParts(2024, 1, 3)), Text("2024-01-05")}}),
      10);
  // The text "2024-01-05" counts as that date, not as unmeasured, and lands in the bin of 5
  // January (index 4) beside 3 January (index 2).
  EXPECT_EQ(measure.Reference().unmeasured, 0);
  EXPECT_EQ(measure.BinCount(), 10u);
  EXPECT_EQ(measure.BinLabel(2), "2024-01-03");
  EXPECT_THAT(measure.Reference().bins, ElementsAre(0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0));
}

TEST(ColumnStatisticsTest, CategoriesIncludeTheProfilesAndCountTheRestAsOther) {
  const ColumnProfile profile = Make(ColumnDataKind::Categorical, [](Members& m) {
    m.categories = ColumnProfile::MakeTextList({"a", "b", "Pending"});
    m.category_weights = ColumnProfile::MakeWeightList({2, 1, 1});
  });
  const ColumnMeasure measure = ColumnMeasure::FromSample(
      profile, SampleColumn::FromValues({{Text("a"), Text("b"), Text("a"), Text("")}}), 10);
  // "Pending" never occurs in the sample but is kept from the profile, in the profile's order; the
  // blank "" counts in no bucket.
  EXPECT_THAT(measure.Categories(), ElementsAre("a", "b", "Pending"));
  EXPECT_THAT(measure.Reference().buckets, ElementsAre(2, 1, 0, 0));
  const ColumnTally output = Tally(measure, {Text("a"), Text("Pending"), Text("z"), Text("a")});
  // "z" is no known category and goes to the last bucket, "other".
  EXPECT_THAT(output.buckets, ElementsAre(2, 0, 1, 1));
  // |2/3 - 1/2| + |1/3 - 0| + |0 - 1/4| + |0 - 1/4|, halved.
  EXPECT_NEAR(*measure.Score(output), 1 - (1.0 / 6 + 1.0 / 3 + 0.25 + 0.25) / 2, 1e-12);
}

TEST(ColumnStatisticsTest, TextLengthsCountUtf16Units) {
  const ColumnProfile profile = Make(ColumnDataKind::Text, [](Members&) {});
  // "ab", "éé" and the emoji are two UTF-16 units each, although their UTF-8 byte counts are 2, 4
  // and 4.
  const ColumnMeasure measure = ColumnMeasure::FromSample(
      profile, SampleColumn::FromValues({{Text("ab"), Text("\u00e9\u00e9"), Text("\U0001F600")}}),
      10);
  // Three texts of two units each: one point.
  EXPECT_THAT(measure.Reference().buckets, ElementsAre(0, 3, 0));
  // Length 2 matches the reference's only point, so the score is 1.
  EXPECT_DOUBLE_EQ(*measure.Score(Tally(measure, {Text("xy")})), 1.0);
  // Half the output is shorter than every sample, half longer.
  EXPECT_DOUBLE_EQ(*measure.Score(Tally(measure, {Text("x"), Text("xyz")})), 0.5);
  // Length 3 lies above every reference length, so the cumulative shares differ by 1 there and the
  // score is 0.
  EXPECT_DOUBLE_EQ(*measure.Score(Tally(measure, {Text("xyz")})), 0.0);
}

TEST(ColumnStatisticsTest, ProfilesStandInForAMissingSample) {
  struct Case {
    const char* what;
    ColumnProfile profile;
    std::vector<TableCellValue> output;
    double expected_score;
  };
  const Case cases[] = {
      {"true share",
       Make(ColumnDataKind::Boolean, [](Members& m) { m.true_ratio = 0.25; }),
       {TableCellValue::FromBoolean(true), TableCellValue::FromBoolean(false),
        TableCellValue::FromBoolean(false), TableCellValue::FromBoolean(false)},
       1.0},
      {"category weights",
       Make(ColumnDataKind::Categorical,
            [](Members& m) {
              m.categories = ColumnProfile::MakeTextList({"x", "y"});
              m.category_weights = ColumnProfile::MakeWeightList({3, 1});
            }),
       {Text("x"), Text("x")},
       0.75},
      // 1001 evenly spread values; all output at the bottom leaves one of
      // them below or at it.
      {"range as spread values",
       Make(ColumnDataKind::Decimal,
            [](Members& m) {
              m.decimal_min = 0;
              m.decimal_max = 10;
            }),
       {TableCellValue::FromDouble(0)},
       1.0 / 1001},
      {"text sample lengths",
       Make(ColumnDataKind::Email,
            [](Members& m) {
              m.text_samples = ColumnProfile::MakeTextList({"a@b.c", "ab@b.c"});
            }),
       {Text("x@y.z")},
       0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnMeasure measure = ColumnMeasure::FromProfile(c.profile, 10);
    EXPECT_TRUE(measure.IsFromProfile());
    // `cells` stays 0 here, yet the `Score` dereferenced below must still hold a value.
    EXPECT_EQ(measure.Reference().cells, 0);
    EXPECT_NEAR(*measure.Score(Tally(measure, c.output)), c.expected_score, 1e-12);
  }
}

TEST(ColumnStatisticsTest, IdentifiersAreShownButNotScored) {
  const ColumnProfile profile =
      Make(ColumnDataKind::SequentialInteger, [](Members& m) { m.next_sequential_value = 4; });
  const ColumnMeasure measure =
      ColumnMeasure::FromSample(profile, SampleColumn::FromValues({{Int(1), Int(2), Int(3)}}), 100);
  // The score is empty for an identifier column, even where the output continues the sample's ids
  // exactly.
  EXPECT_FALSE(measure.Score(Tally(measure, {Int(4), Int(5)})));
  // The axis reaches the last id the output gets, 103.
  EXPECT_EQ(measure.AboveLabel(), "above 110");
  // 103, the last id the output gets, still lies on the axis and not above it.
  EXPECT_EQ(Tally(measure, {Int(103)}).bins[ColumnMeasure::kBins + 1], 0);
}

// Whole numbers, midnight dates and texts are counted by shortcuts (a table
// of buckets and bins, a bitmap of distinct values); each pair of cells
// below must count as the other one does, which goes the general way.
TEST(ColumnStatisticsTest, ShortcutsCountAsTheGeneralWay) {
  const ColumnProfile integer = Make(ColumnDataKind::Integer, [](Members& m) {
    m.integer_min = -20;
    m.integer_max = 9000;
  });
  const ColumnProfile date = Make(ColumnDataKind::DateTime, [](Members& m) {
    m.date_min = DateTime::FromParts(2024, 1, 1);
    m.date_max = DateTime::FromParts(2024, 12, 31);
  });
  const ColumnProfile text = Make(ColumnDataKind::Text, [](Members&) {});
  struct Case {
    const char* what;
    ColumnMeasure measure;
    std::vector<TableCellValue> shortcut;
    std::vector<TableCellValue> general;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"whole numbers as integers and as doubles",
       ColumnMeasure::FromSample(
           integer, SampleColumn::FromValues({{Int(-3), Int(7), Int(7), Int(4000)}}), 10),
       {},
       {}});
  // Steps of 3 from -50 to 9097 cover values below the range, inside it and above it.
  for (std::int64_t i = -50; i < 9100; i += 3) {
    cases.back().shortcut.push_back(Int(i));
    cases.back().general.push_back(TableCellValue::FromDouble(static_cast<double>(i)));
  }
  const DateTime first = DateTime::FromParts(2024, 1, 3);
  cases.push_back({"dates as dates and as serial numbers",
                   ColumnMeasure::FromSample(
                       date, SampleColumn::FromValues({{TableCellValue::FromDate(first)}}), 10),
                   {},
                   {}});
  // Days from 30 before to about a year after the first sample date run past both ends of the
  // profile's range.
  for (std::int64_t day = -30; day < 400; ++day) {
    const DateTime shown = first.AddDays(day);
    cases.back().shortcut.push_back(TableCellValue::FromDate(shown));
    cases.back().general.push_back(TableCellValue::FromDouble(shown.ToSerial()));
  }
  cases.push_back({"text lengths as texts and as the digits of numbers",
                   ColumnMeasure::FromSample(
                       text, SampleColumn::FromValues({{Text("abc"), Text("abcdef")}}), 10),
                   {},
                   {}});
  std::int64_t number = 1;
  // Digit counts 1 to 18 pair each text of n 'x's with 10^(n-1), which has n digits; 10^17 still
  // fits an int64.
  for (std::size_t digits = 1; digits <= 18; ++digits, number *= 10) {
    cases.back().shortcut.push_back(Text(std::string(digits, 'x')));
    cases.back().general.push_back(Int(number));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnTally shortcut = Tally(c.measure, c.shortcut);
    const ColumnTally general = Tally(c.measure, c.general);
    EXPECT_EQ(shortcut.buckets, general.buckets);
    EXPECT_EQ(shortcut.bins, general.bins);
    // Neither form is unmeasured, so a number counted in a text column is measured by its length.
    EXPECT_EQ(shortcut.unmeasured, 0);
    EXPECT_EQ(general.unmeasured, 0);
  }
}

// Each kind of value reaches one of three distinct counts; together they
// count every value once.
TEST(ColumnStatisticsTest, DistinctValuesAreCountedExactlyWhateverWayTheyGo) {
  const ColumnProfile integer = Make(ColumnDataKind::Integer, [](Members& m) {
    m.integer_min = 0;
    m.integer_max = 100;
  });
  const ColumnProfile date = Make(ColumnDataKind::DateTime, [](Members& m) {
    m.date_min = DateTime::FromParts(2024, 1, 1);
    m.date_max = DateTime::FromParts(2024, 2, 1);
  });
  const ColumnProfile category = Make(ColumnDataKind::Categorical, [](Members& m) {
    m.categories = ColumnProfile::MakeTextList({"a", "TRUE"});
    m.category_weights = ColumnProfile::MakeWeightList({1, 1});
  });
  const DateTime day = DateTime::FromParts(2024, 1, 5);
  struct Case {
    const char* what;
    const ColumnProfile& profile;
    std::vector<TableCellValue> values;
    double distinct;
  };
  const Case cases[] = {
      // 5 (also held as 5.0) in the bitmap, 500 beyond it, and a text.
      {"whole numbers",
       integer,
       {Int(5), TableCellValue::FromDouble(5.0), Int(500), Int(500), Text("n/a"), Text("n/a"),
        TableCellValue::FromDouble(5.5)},
       4},
      // A day in the bitmap, the same day at noon and a day beyond the range.
      {"dates",
       date,
       {TableCellValue::FromDate(day), TableCellValue::FromDate(day),
        TableCellValue::FromDate(DateTime::FromParts(2024, 1, 5, 12)),
        TableCellValue::FromDate(DateTime::FromParts(2030, 1, 1)), Text(" ")},
       3},
      // "TRUE" as a text and as a boolean are two values; "zz" is other.
      {"categories",
       category,
       {Text("a"), Text("a"), Text("TRUE"), TableCellValue::FromBoolean(true), Text("zz"),
        Text("zz"), TableCellValue::FromBoolean(false)},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The measure comes from the profile alone, so it holds no sample values.
    const ColumnMeasure measure = ColumnMeasure::FromProfile(c.profile, 10);
    const ColumnTally whole = Tally(measure, c.values);
    EXPECT_TRUE(whole.distinct.IsExact());
    EXPECT_DOUBLE_EQ(whole.distinct.Estimate(), c.distinct);
    // Split in two and merged, every value still counts once.
    ColumnTally merged = Tally(measure, {c.values.begin(), c.values.begin() + 3});
    merged.Merge(Tally(measure, {c.values.begin() + 3, c.values.end()}));
    EXPECT_DOUBLE_EQ(merged.distinct.Estimate(), c.distinct);
    EXPECT_EQ(merged.cells, whole.cells);
    EXPECT_EQ(merged.buckets, whole.buckets);
  }
}

TEST(ColumnStatisticsTest, CellHashTreatsWholeNumbersAlikeWhateverTheyAreHeldIn) {
  // Doubles that the shared whole-number test takes as whole hash as that
  // whole number, the rest apart from it.
  struct Case {
    double real;
    std::int64_t whole;
    bool same;
  };
  const Case cases[] = {
      {5.0, 5, true},           {5.00000001, 5, true},
      {5.5, 5, false},          {4.99999999, 4, false},
      {-3.0, -3, true},         {-3.00000001, -3, true},
      {-2.99999999, -2, false}, {9007199254740992.0, 9007199254740992, true},
      {-0.0, 0, true},          {1e-9, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.real);
    const TableCellValue real = TableCellValue::FromDouble(c.real);
    EXPECT_EQ(CellHash(real) == CellHash(Int(c.whole)), c.same);
    EXPECT_EQ(SameCellValue(real, Int(c.whole)), c.same);
  }
  EXPECT_TRUE(SameCellValue(Int(5), TableCellValue::FromDouble(5.0)));
  EXPECT_NE(CellHash(Int(5)), CellHash(Text("5")));
  EXPECT_FALSE(SameCellValue(Int(5), Text("5")));
  EXPECT_EQ(CellHash(TableCellValue()), CellHash(Text("  ")));
  EXPECT_TRUE(SameCellValue(TableCellValue(), Text("  ")));
  EXPECT_FALSE(SameCellValue(TableCellValue::FromDouble(0.5), TableCellValue::FromDouble(0.25)));
}

TEST(DistinctSketchTest, ExactUpToItsSizeAndCloseBeyond) {
  DistinctSketch small;
  for (std::uint64_t i = 0; i < 100; ++i)
    small.Add(CellHash(Int(static_cast<std::int64_t>(i % 50))));
  EXPECT_TRUE(small.IsExact());
  EXPECT_DOUBLE_EQ(small.Estimate(), 50);

  DistinctSketch a;
  DistinctSketch b;
  DistinctSketch whole;
  for (std::int64_t i = 0; i < 200'000; ++i) {
    (i % 2 == 0 ? a : b).Add(CellHash(Int(i)));
    whole.Add(CellHash(Int(i)));
  }
  // The two halves, merged, must give exactly the estimate of the sketch that saw every hash, no
  // longer exact, and within 5% of the true 200,000.
  a.Merge(b);
  EXPECT_FALSE(a.IsExact());
  EXPECT_DOUBLE_EQ(a.Estimate(), whole.Estimate());
  EXPECT_NEAR(a.Estimate(), 200'000, 200'000 * 0.05);

  // A part that takes the ceiling of another, full part drops most of its
  // hashes, none that the whole keeps.
  DistinctSketch first;
  DistinctSketch second;
  for (std::int64_t i = 0; i < 100'000; ++i) first.Add(CellHash(Int(i)));
  EXPECT_LT(first.Ceiling(), UINT64_MAX);
  // `second` starts with `first`'s ceiling, so it can drop hashes above it as they arrive; the
  // merged estimate must still equal the whole's.
  second.LowerCeiling(first.Ceiling());
  for (std::int64_t i = 100'000; i < 200'000; ++i) second.Add(CellHash(Int(i)));
  second.Merge(first);
  EXPECT_DOUBLE_EQ(second.Estimate(), whole.Estimate());

  // Hashes that are not spread evenly, given largest first, still leave
  // the smallest 4,096 (1 to 4,096) kept.
  DistinctSketch uneven;
  // Going from the largest value down means most new hashes are smaller than those already kept,
  // so kept hashes keep being pushed out.
  for (std::uint64_t hash = 20'000; hash >= 1; --hash) uneven.Add(hash % 7 == 0 ? hash : hash * 3);
  std::uint64_t kth = 0;
  std::vector<std::uint64_t> all;
  for (std::uint64_t hash = 1; hash <= 20'000; ++hash)
    all.push_back(hash % 7 == 0 ? hash : hash * 3);
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  // The kKeptHashes-th smallest distinct hash, from which the expected estimate follows.
  kth = all[DistinctSketch::kKeptHashes - 1];
  // 18446744073709551616 is 2^64, so (kth + 1) / 2^64 is the share of the hash range up to the kth
  // hash, and the estimate is kKeptHashes - 1 divided by that share.
  EXPECT_DOUBLE_EQ(uneven.Estimate(),
                   (DistinctSketch::kKeptHashes - 1) /
                       ((static_cast<double>(kth) + 1) / 18446744073709551616.0));
}

}  // namespace
}  // namespace tabloom
