/*
 * Tests CodeGenerator on parsed and learned templates. Generated values must match their template,
 * and distinct columns must repeat neither a row nor a sample. A counting field must continue past
 * its range, and a small value space must give each free code once before repeating.
 */
#include "synthesis/code_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {
namespace {

// A parse failure is reported with the parser's message, and the default-constructed template is
// returned so the test goes on.
CodeTemplate Parsed(std::string_view text) {
  CodeTemplate code;
  std::string error;
  EXPECT_TRUE(CodeTemplate::TryParse(text, code, error)) << error;
  return code;
}

// Holds the rows in order for exact comparisons, and as a set for counting them; equal sizes mean
// no row repeated.
struct Generated {
  std::vector<std::string> values;
  std::set<std::string> distinct;
};

// Seeds anew on each call, so two calls on one generator draw alike; rows use indexes 0 to rows -
// 1.
Generated GenerateRows(const CodeGenerator& generator, std::int64_t rows) {
  RandomGenerator random = SeededRandom(5);
  Generated out;
  for (std::int64_t i = 0; i < rows; ++i) {
    out.values.push_back(generator.Generate(random, i));
    out.distinct.insert(out.values.back());
  }
  return out;
}

// Every value a learned template makes matches it, kept distinct or not;
// distinct columns repeat neither a value nor a sample.
TEST(CodeGeneratorTest, ValuesMatchTheirTemplate) {
  const std::vector<std::vector<std::string_view>> sample_sets = {
      {"INV-2024-00017", "INV-2024-00018", "INV-2024-00020"},
      {"SKU-QX-0042", "SKU-AB-0007", "SKU-ZZ-0310", "SKU-QA-0011", "SKU-XB-0099"},
      {"ORD/2024/0091", "ORD/2023/0092", "ORD/2024/0095"},
      {"SN-D6CD-X6LW", "SN-7KQ2-P0ZA", "SN-AB12-9CDE", "SN-1111-2222", "SN-ZZZZ-0000"},
      {"****9825", "****0113", "****4410", "****5555", "****0001"},
      {"A5500", "A12", "A730", "A8", "A99"},
      {"TCK-104233", "TCK-104211", "TCK-104301", "TCK-104299", "TCK-104250"},
      {"ab-1", "cd-22", "EF-333", "g-4", "hij-55"},
  };
  for (const auto& samples : sample_sets) {
    const std::optional<CodeTemplate> code = CodeTemplate::Learn(samples);
    ASSERT_TRUE(code.has_value()) << samples.front();
    for (const bool distinct : {false, true}) {
      SCOPED_TRACE(code->ToText() + (distinct ? " distinct" : ""));
      // Widening grows the template to fit 3000 distinct rows; when it yields no template, the
      // learned one is used as it stands.
      const CodeTemplate filled = code->WidenedFor(3000).value_or(*code);
      const Generated generated = GenerateRows(CodeGenerator(filled, distinct, samples, 9), 3000);
      for (const std::string& value : generated.values) {
        ASSERT_TRUE(filled.Matches(value)) << value;
      }
      if (!distinct) continue;
      EXPECT_EQ(generated.distinct.size(), generated.values.size());
      // Each sample must be absent from the rows, whether or not it matches the template.
      for (const std::string_view sample : samples) {
        EXPECT_EQ(generated.distinct.count(std::string(sample)), 0u) << sample;
      }
    }
  }
}

TEST(CodeGeneratorTest, CountingFieldGoesOnPastTheLargestValue) {
  // The range ends at 20, so rows 0, 1 and 2 get 21, 22 and 23, each padded to five digits.
  const CodeGenerator generator(Parsed("INV-2024-{digits width=5 padded range=17..20 counting}"),
                                true, {}, 1);
  const Generated generated = GenerateRows(generator, 3);
  EXPECT_EQ(generated.values,
            (std::vector<std::string>{"INV-2024-00021", "INV-2024-00022", "INV-2024-00023"}));
}

// A space barely larger than the samples still gives every other code once,
// and only then starts over.
TEST(CodeGeneratorTest, SmallSpaceGivesEachOtherCodeOnce) {
  const std::vector<std::string_view> samples = {"K3", "K7", "K0"};
  // Ten codes, K0 to K9, minus three samples leave seven, so seven rows must use each of them
  // once.
  const CodeGenerator generator(Parsed("K{digits width=1 range=0..9}"), true, samples, 4);
  const Generated generated = GenerateRows(generator, 7);
  EXPECT_EQ(generated.distinct, (std::set<std::string>{"K1", "K2", "K4", "K5", "K6", "K8", "K9"}));
  // Fourteen rows pass the seven free codes, so codes repeat and the count stays at seven.
  EXPECT_EQ(GenerateRows(generator, 14).distinct.size(), 7u);
}

// The whole row range of a worksheet stays distinct once the template is
// widened for it, with no memory of earlier values.
TEST(CodeGeneratorTest, WidenedTemplateHoldsAMillionDistinctRows) {
  const CodeTemplate code =
      Parsed("SKU-{chars width=2 alphabet=A-Z}-{digits width=2 padded range=10..99}");
  // 26 × 26 letter pairs times 90 numbers give 60840 codes, far fewer than the rows, so widening
  // is needed; value() throws, failing the test, if none is found.
  const CodeTemplate widened = code.WidenedFor(1048575).value();
  const CodeGenerator generator(widened, true, {}, 77);
  std::vector<std::string> values;
  RandomGenerator random = SeededRandom(1);
  for (std::int64_t i = 0; i < 1048575; ++i) values.push_back(generator.Generate(random, i));
  std::sort(values.begin(), values.end());
  EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
}

}  // namespace
}  // namespace tabloom
