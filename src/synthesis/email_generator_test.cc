/*
 * Tests EmailGenerator. Every style must yield distinct addresses over many rows, including
 * persons used again. Pieces must be filled with the right case and number, and domains must be
 * drawn in their sample proportions.
 */
#include "synthesis/email_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "profiling/person_name_lists.h"
#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {
namespace {

std::vector<EmailLocalStyle::Piece> Style(std::string_view text) {
  std::vector<EmailLocalStyle::Piece> pieces;
  std::string error;
  EXPECT_TRUE(EmailLocalStyle::TryParse(text, pieces, error)) << error;
  return pieces;
}

// Every style, whole or partial, gives a worksheet's full row count of
// distinct addresses, persons used again included.
TEST(EmailGeneratorTest, AddressesStayDistinctForEveryStyle) {
  const PersonNameGenerator::RowPersons persons(21, {});
  for (const char* style : {"{first}{last}", "{f}{last}", "{first}", "{First}.{L}{n}"}) {
    SCOPED_TRACE(style);
    const EmailGenerator generator(Style(style), {"a@corp.example"});
    RandomGenerator random = SeededRandom(2);
    std::vector<std::string> addresses;
    addresses.reserve(1048575);
    for (std::int64_t row = 0; row < 1048575; ++row) {
      addresses.push_back(generator.Generate(persons.At(row), persons.Cycle(row), random));
    }
    std::sort(addresses.begin(), addresses.end());
    const auto repeated = std::adjacent_find(addresses.begin(), addresses.end());
    // The message dereferences `repeated` only when the check fails, that is, when it points at a
    // duplicate.
    EXPECT_EQ(repeated, addresses.end()) << *repeated;
  }
}

TEST(EmailGeneratorTest, FillsTheStyleWithThePerson) {
  const PersonNameGenerator::PersonName ava{"Ava", "Thompson", 1, 2};
  struct Case {
    const char* style;
    std::uint64_t cycle;
    const char* expected;
  };
  // {first}.{last} shows the whole person, so cycle 0 adds no number and cycle 2 adds 3; {f}{last}
  // hides first index 1, giving 2.
  const Case cases[] = {
      {"{first}.{last}", 0, "ava.thompson@corp.example"},
      {"{first}.{last}", 2, "ava.thompson3@corp.example"},
      {"{First}_{Last}", 0, "Ava_Thompson@corp.example"},
      // A partial name carries the rest of the person as a number.
      {"{f}{last}", 0, "athompson2@corp.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    RandomGenerator random = SeededRandom(1);
    EXPECT_EQ(EmailGenerator(Style(c.style), {"x@corp.example"}).Generate(ava, c.cycle, random),
              c.expected);
  }
}

TEST(EmailGeneratorTest, DomainsKeepTheirSampleWeights) {
  // "none" has no "@" and adds no domain, leaving three big samples and one small, a weight of
  // 0.75.
  const EmailGenerator generator(Style("{first}"), {"a@big.example", "b@big.example",
                                                    "c@big.example", "d@small.example", "none"});
  RandomGenerator random = SeededRandom(3);
  std::map<std::string, int> counts;
  const PersonNameGenerator::PersonName person{"Ava", "Thompson", 0, 0};
  for (int i = 0; i < 8000; ++i) {
    const std::string address = generator.Generate(person, 0, random);
    ++counts[address.substr(address.find('@') + 1)];
  }
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_NEAR(counts["big.example"] / 8000.0, 0.75, 0.02);
  RandomGenerator again = SeededRandom(3);
  // With no domain, example.com is used; {first} hides the last name, so key 0 still gets number
  // 1.
  EXPECT_EQ(EmailGenerator(Style("{first}"), {"none"}).Generate(person, 0, again),
            "ava1@example.com");
}

}  // namespace
}  // namespace tabloom
