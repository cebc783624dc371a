/*
 * Tests the single-cell rules at the edges of their input: integer and decimal draws at the ends
 * of their ranges and across the whole 64-bit range, how a sample's text is cut into an e-mail
 * local part and domain, and the number that `GenerateEmail` places between them. Each case table
 * is traced by hand from the formulas in `SyntheticCellRules`.
 */
#include "synthesis/synthetic_cell_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

using ::testing::MatchesRegex;

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
// The largest double below 1, the highest draw `r` may take.
const double kBelowOne = std::nextafter(1.0, 0.0);

TEST(SyntheticCellRulesTest, IntegerDrawCoversBothEnds) {
  struct Case {
    std::int64_t lo;
    std::int64_t hi;
    double r;
    std::int64_t expected;
  };
  const Case cases[] = {
      {1, 10, 0.0, 1},
      {1, 10, kBelowOne, 10},
      {1, 10, 0.5, 6},
      {-3, 3, 0.999, 3},
      {-3, 3, 0.1, -3},
      // The whole 64-bit range has 2^64 values, more than the signed type holds.
      {kMin64, kMax64, 0.0, kMin64},
      {kMin64, kMax64, 0.5, 0},
      {kMin64, kMax64, kBelowOne, kMax64 - 2047},
      {kMax64 - 1, kMax64, kBelowOne, kMax64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " r=" << c.r);
    EXPECT_EQ(SyntheticCellRules::IntegerFromDraw(c.lo, c.hi, c.r), c.expected);
  }
}

TEST(SyntheticCellRulesTest, DecimalDraw) {
  struct Case {
    double lo;
    double hi;
    double r;
    double expected;
  };
  const Case cases[] = {
      {0, 100, 0.0, 0},        {0, 100, 0.25, 25},
      {10, 10, 0.0, 7.5},  // a flat range spreads a quarter either side
      {10, 10.00005, 0.5, 10}, {-4, -4, 0.0, -3},
      {0, 0, 0.7, 0},          {-1e308, 1e308, 0.5, 0},  // the width overflows to infinity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " r=" << c.r);
    EXPECT_DOUBLE_EQ(SyntheticCellRules::DecimalFromDraw(c.lo, c.hi, c.r), c.expected);
  }
  // 0.75 + 0.5 r rounds to 1.25 for the largest r, so the top end is reached
  // in doubles; rounding to places reaches it anyway.
  EXPECT_LE(SyntheticCellRules::DecimalFromDraw(10, 10, kBelowOne), 12.5);
  // lo + r × width with r below 1 stays strictly under hi.
  EXPECT_LT(SyntheticCellRules::DecimalFromDraw(0, 100, kBelowOne), 100);
}

TEST(SyntheticCellRulesTest, PathStemAndLocalPart) {
  struct Case {
    const char* text;
    const char* stem;
    const char* local;
  };
  const Case cases[] = {
      {"jane.doe@corp.com", "jane.doe", "jane.doe"},
      {"jane", "jane", "jane"},
      {"@corp.com", "@corp.com", "corp.com"},  // a leading "@" keeps the whole text
      {"a@b@c", "a", "a"},
      {"first+tag@x", "first+tag", "firsttag"},
      {"---", "---", "---"},
      {"!!!", "!!!", "user"},
      {"", "", "user"},
      {"Zo\u00eb_\u00d8@x", "Zo\u00eb_\u00d8", "Zo\u00eb_\u00d8"},
      {"a\U0001F600b", "a\U0001F600b", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SyntheticCellRules::PathStem(c.text), c.stem);
    EXPECT_EQ(SyntheticCellRules::SanitizeEmailLocal(SyntheticCellRules::PathStem(c.text)),
              c.local);
  }
}

TEST(SyntheticCellRulesTest, EmailAddressesShareTheFirstSamplesParts) {
  struct Case {
    std::vector<std::string_view> samples;
    const char* local;
    const char* domain;
  };
  const Case cases[] = {
      {{}, "user", "example.com"},
      {{"jane.doe@corp.com", "bob@other.org"}, "jane.doe", "corp.com"},
      {{"@corp.com"}, "corp.com", "corp.com"},
      {{"a@b@c"}, "a", "b"},
      {{"a@ Corp.COM "}, "a", " Corp.COM "},  // the domain is taken as it stands
      {{"a@"}, "a", ""},
      {{"---"}, "---", "example.com"},
      {{"!!!"}, "user", "example.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.samples));
    const SyntheticCellRules::EmailParts parts = SyntheticCellRules::EmailPartsOf(c.samples);
    EXPECT_EQ(parts.local_part, c.local);
    EXPECT_EQ(parts.domain, c.domain);
    RandomGenerator random = SeededRandom(1);
    const std::string address = SyntheticCellRules::GenerateEmail(random, parts);
    const std::string prefix = c.local;
    const std::string suffix = std::string("@") + c.domain;
    ASSERT_EQ(address.substr(0, prefix.size()), prefix);
    // The address must start with the local part and end with "@" and the domain.
    ASSERT_EQ(address.substr(address.size() - suffix.size()), suffix);
    // The middle is the drawn number, which has four or five digits and no leading zero, as any
    // number in [1000, 99999) does.
    EXPECT_THAT(address.substr(prefix.size(), address.size() - prefix.size() - suffix.size()),
                MatchesRegex("[1-9][0-9]{3,4}"));
  }
}

TEST(SyntheticCellRulesTest, EmailNumbersSpanTheirRange) {
  // Without samples the local part is "user", so every number starts at offset 4.
  const SyntheticCellRules::EmailParts parts = SyntheticCellRules::EmailPartsOf({});
  RandomGenerator random = SeededRandom(2);
  std::int64_t lowest = kMax64;
  std::int64_t highest = kMin64;
  for (int i = 0; i < 20000; ++i) {
    const std::string address = SyntheticCellRules::GenerateEmail(random, parts);
    std::int64_t number = 0;
    ASSERT_TRUE(TryParseInt64(address.substr(4, address.find('@') - 4), number));
    lowest = std::min(lowest, number);
    highest = std::max(highest, number);
  }
  // Over 20000 draws the numbers should come close to both ends of [1000, 99999) without passing
  // them, so 99999 itself is never drawn.
  EXPECT_GE(lowest, 1000);
  EXPECT_LT(lowest, 1100);
  EXPECT_LE(highest, 99998);
  EXPECT_GT(highest, 99000);
}

}  // namespace
}  // namespace tabloom
