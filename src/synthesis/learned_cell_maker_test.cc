// The row generator's handling of learned patterns: blanks, the id role and
// kept lone categories, and that a profile without patterns draws as before.
#include "synthesis/learned_cell_maker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "profiling/learned_patterns.h"
#include "synthesis/synthetic_row_generator.h"
#include "synthesis/testing/synthesis_test_support.h"
#include "table/testing/files_and_processes.h"

namespace tabloom {
namespace {

// Patterns with only the id role and the blank share set.
LearnedPatterns Learned(std::optional<bool> id_column, double blank_share) {
  LearnedPatterns patterns;
  patterns.id_column = id_column;
  patterns.blank_share = blank_share;
  return patterns;
}

constexpr std::int32_t kSeed = 7;

std::vector<TableRow> Generate(std::vector<ColumnProfile> profiles, std::int32_t row_count) {
  const SyntheticRowGenerator generator(std::move(profiles), kSeed, NameStyle::Mock, row_count);
  return test_support::AllRows(generator);
}

ColumnProfile WithPatterns(const ColumnProfile& profile, LearnedPatterns patterns) {
  return profile.With([&](Members& m) {
    m.patterns = std::make_shared<const LearnedPatterns>(std::move(patterns));
  });
}

ColumnProfile Amounts() {
  return Profile("Amount", ColumnDataKind::Integer, [](Members& m) {
    m.integer_min = 1;
    m.integer_max = 1000;
  });
}

TEST(LearnedPatternsGenerationTest, BlankShareIsReproduced) {
  struct Case {
    double share;
  };
  for (const Case c : {Case{0.0}, Case{0.07}, Case{0.5}, Case{1.0}}) {
    SCOPED_TRACE(c.share);
    const std::vector<TableRow> rows =
        Generate({WithPatterns(Amounts(), Learned(std::nullopt, c.share))}, 10000);
    std::size_t blanks = 0;
    for (const TableRow& row : rows) {
      if (row[0].IsBlank()) {
        ++blanks;
      } else {
        ASSERT_NE(row[0].IfInteger(), nullptr);
      }
    }
    // Met to the cell, not only on average.
    EXPECT_NEAR(static_cast<double>(blanks), c.share * 10000, 0.5);
  }
}

// A column without blanks draws nothing extra, so its values are those it
// would have without learned patterns.
TEST(LearnedPatternsGenerationTest, NoBlanksDrawAsWithoutPatterns) {
  EXPECT_EQ(Generate({WithPatterns(Amounts(), Learned(std::nullopt, 0))}, 500),
            Generate({Amounts()}, 500));
}

TEST(LearnedPatternsGenerationTest, PatternsDecideTheIdColumn) {
  const ColumnProfile paid =
      Profile("Paid", ColumnDataKind::Boolean, [](Members& m) { m.true_ratio = 1; });
  const ColumnProfile ref = Profile("Ref", ColumnDataKind::Integer, [](Members& m) {
    m.integer_min = 1;
    m.integer_max = 40;
    m.next_sequential_value = 41;
  });
  // By header, "Paid" is an id column and gets numbers.
  EXPECT_NE(Generate({paid}, 1)[0][0].IfInteger(), nullptr);
  const std::vector<TableRow> rows =
      Generate({WithPatterns(paid, Learned(false, 0)), WithPatterns(ref, Learned(true, 0))}, 3);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_NE(rows[i][0].IfBoolean(), nullptr);
    EXPECT_TRUE(*rows[i][0].IfBoolean());
    ASSERT_NE(rows[i][1].IfInteger(), nullptr);
    EXPECT_EQ(*rows[i][1].IfInteger(), 41 + static_cast<std::int64_t>(i));
  }
}

TEST(LearnedPatternsGenerationTest, LoneCategoryStaysThatValue) {
  const ColumnProfile currency = Profile("Currency", ColumnDataKind::Categorical, [](Members& m) {
    m.categories = ColumnProfile::MakeTextList({"EUR"});
    m.category_weights = ColumnProfile::MakeWeightList({500});
  });
  for (const TableRow& row : Generate({WithPatterns(currency, Learned(std::nullopt, 0))}, 50)) {
    ASSERT_NE(row[0].IfText(), nullptr);
    EXPECT_EQ(*row[0].IfText(), "EUR");
  }
  // Without patterns a lone category is varied like free text.
  EXPECT_NE(*Generate({currency}, 1)[0][0].IfText(), "EUR");
}

}  // namespace
}  // namespace tabloom
