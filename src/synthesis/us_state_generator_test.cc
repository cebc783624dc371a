/*
 * Tests the state-code generator in four ways: which samples count as valid codes, how often
 * sample codes are chosen over the full list, how evenly the list is used when no sample is valid,
 * and the exact order of random draws when no sample is valid. The last test compares against a
 * second generator built from the same seed, so any extra or missing draw inside `Generate` shows
 * up as a mismatch.
 */
#include "synthesis/us_state_generator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {
namespace {

// Mirrors the generator's code list in the same order, because the draw-order test indexes this
// list with the same draw in [0, 51) that `Generate` makes.
const std::vector<std::string>& AllCodes() {
  static const std::vector<std::string> codes = {
      "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL",
      "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT",
      "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI",
      "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "DC"};
  return codes;
}

TEST(UsStateGeneratorTest, ValidSampleCodes) {
  struct Case {
    std::vector<std::string_view> samples;
    std::vector<std::string_view> codes;
  };
  const Case cases[] = {
      {{"CA", "ny", " tx ", "\u00a0Wa\t"}, {"CA", "NY", "TX", "WA"}},
      {{"CA", "CA", "OR"}, {"CA", "CA", "OR"}},  // repeats weigh more
      {{"N.Y.", "New York", "XX", "", "  ", "C A", "CAL"}, {}},
      {{"dc"}, {"DC"}},
      // Letters that upper-case to ASCII count like their ASCII forms.
      {{"\u0131l", "\u017fc"}, {"IL", "SC"}},
      {{"\uff23\uff21"}, {}},  // full-width CA is not a code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.samples));
    EXPECT_EQ(UsStateGenerator::ValidSampleCodes(c.samples), c.codes);
  }
}

TEST(UsStateGeneratorTest, SampleCodesTakeSeventyPercent) {
  RandomGenerator random = SeededRandom(13);
  // Both samples trim and upper-case to CA, so the valid codes are {CA, CA} and every draw from
  // the samples gives CA.
  const std::vector<std::string_view> samples = {"CA", " ca "};
  const int rows = 20000;
  int ca = 0;
  for (int i = 0; i < rows; ++i) {
    const std::string code = UsStateGenerator::Generate(random, samples);
    // CA is expected at about 0.7 + 0.3 / 51, roughly 0.706. The 0.015 margin is several standard
    // deviations at 20000 rows.
    if (code == "CA") ++ca;
  }
  // 70 % from the samples plus a 51st of the uniform 30 %.
  EXPECT_NEAR(static_cast<double>(ca) / rows, 0.7 + 0.3 / 51, 0.015);
}

TEST(UsStateGeneratorTest, WithoutValidSamplesCodesSpreadEvenly) {
  RandomGenerator random = SeededRandom(17);
  // Neither sample is two characters after trimming, so no code is valid and each row is a single
  // draw in [0, 51).
  const std::vector<std::string_view> samples = {"California", "XX"};
  const int rows = 51000;
  std::map<std::string, int> counts;
  for (int i = 0; i < rows; ++i) ++counts[UsStateGenerator::Generate(random, samples)];
  // All 51 codes must occur at least once, which fails if any list entry can never be drawn.
  ASSERT_EQ(counts.size(), 51u);
  for (const std::string& code : AllCodes()) {
    SCOPED_TRACE(code);
    // At 51000 rows each code is expected 1000 times, with a spread of about 31, so 200 catches
    // only a skewed draw.
    EXPECT_NEAR(counts[code], 1000, 200);
  }
}

// Without valid sample codes the 0.7 draw is skipped: each value is the list
// entry of one draw in [0, 51).
TEST(UsStateGeneratorTest, NoSampleDrawWithoutValidCodes) {
  RandomGenerator random = SeededRandom(19);
  // Same seed as `random`: if `Generate` drew its 0.7 value even without valid codes, the two
  // streams would fall out of step and the codes would differ.
  RandomGenerator twin = SeededRandom(19);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(UsStateGenerator::Generate(random, {"N.Y."}),
              AllCodes()[static_cast<std::size_t>(twin.NextInt(0, 51))]);
  }
}

}  // namespace
}  // namespace tabloom
