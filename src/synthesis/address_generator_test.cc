/*
 * Checks generated addresses against a pattern of house number, street and suffix. It also covers
 * the share and range of apartment numbers, which sample lends the kept tail, and the fixed order
 * of random draws that lets a seeded column repeat.
 */
#include "synthesis/address_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// Matches the street line using every street and suffix the generator lists.
const char kStreetLine[] =
    "[0-9]+ "
    "(Main|Oak|Pine|Maple|Cedar|Elm|Washington|Lake|Hill|Park|Sunset|River|Highland|Chestnut|"
    "Walnut|Spring|Forest|Market|Union|Center) (St|Ave|Blvd|Rd|Ln|Dr|Ct|Way|Pl|Ter)";

TEST(AddressGeneratorTest, WithoutSamplesOneAddressInFiveHasAnApartment) {
  RandomGenerator random = SeededRandom(21);
  const std::vector<std::string_view> no_samples;
  const int rows = 10000;
  int apartments = 0;
  std::int64_t lowest_house = 1 << 20;
  std::int64_t highest_house = 0;
  for (int i = 0; i < rows; ++i) {
    const std::string address = AddressGenerator::Generate(random, no_samples);
    ASSERT_THAT(address, MatchesRegex(std::string(kStreetLine) + "(, Apt [0-9]+)?"));
    std::int64_t house = 0;
    ASSERT_TRUE(TryParseInt64(address.substr(0, address.find(' ')), house));
    lowest_house = std::min(lowest_house, house);
    highest_house = std::max(highest_house, house);
    const std::size_t apt = address.find(", Apt ");
    if (apt != std::string::npos) {
      ++apartments;
      std::int64_t number = 0;
      ASSERT_TRUE(TryParseInt64(address.substr(apt + 6), number));
      EXPECT_GE(number, 1);
      // Apartment numbers come from NextInt(1, 500), whose upper bound is excluded, so 499 is the
      // highest.
      EXPECT_LE(number, 499);
    }
  }
  EXPECT_GE(lowest_house, 1);
  // Houses come from NextInt(1, 9999) and so lie in 1 to 9998. Passing 9000 shows that the top of
  // the range is reached.
  EXPECT_LE(highest_house, 9998);
  EXPECT_GT(highest_house, 9000);
  // Over 10,000 rows the 20% share should land within two points.
  EXPECT_NEAR(static_cast<double>(apartments) / rows, 0.2, 0.02);
}

TEST(AddressGeneratorTest, OnlyTheFirstSampleLendsItsTail) {
  struct Case {
    std::vector<std::string_view> samples;
    const char* tail;  // Null: no tail is kept.
  };
  // A tail runs from the first comma on, comma included. A sample ending in a comma lends just the
  // comma, and an empty first sample has no comma and so no tail.
  const Case cases[] = {
      {{"1 Elm St, Springfield, IL 62701"}, ", Springfield, IL 62701"},
      {{"1 Elm St,Springfield  "}, ",Springfield  "},  // nothing trimmed
      {{"PO Box 7,", "x"}, ","},
      {{"1 Elm St", "2 Oak Ave, Dover"}, nullptr},  // the second sample is not consulted
      {{""}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples.front());
    // Each case restarts from the same seed.
    RandomGenerator random = SeededRandom(2);
    for (int i = 0; i < 200; ++i) {
      const std::string address = AddressGenerator::Generate(random, c.samples);
      if (c.tail != nullptr) {
        EXPECT_THAT(address, MatchesRegex(std::string(kStreetLine) + ",.*"));
        EXPECT_THAT(address, EndsWith(c.tail));
        // A kept tail takes the place of the apartment draw.
        EXPECT_THAT(address, Not(HasSubstr("Apt")));
      } else {
        EXPECT_THAT(address, MatchesRegex(std::string(kStreetLine) + "(, Apt [0-9]+)?"));
      }
    }
  }
}

// House number, street, suffix, the apartment test, then the apartment
// number: a seeded column must draw in this order to repeat.
TEST(AddressGeneratorTest, DrawsInAFixedOrder) {
  RandomGenerator random = SeededRandom(5);
  RandomGenerator twin = SeededRandom(5);
  const char* streets[] = {"Main",   "Oak",        "Pine",     "Maple",    "Cedar",
                           "Elm",    "Washington", "Lake",     "Hill",     "Park",
                           "Sunset", "River",      "Highland", "Chestnut", "Walnut",
                           "Spring", "Forest",     "Market",   "Union",    "Center"};
  const char* suffixes[] = {"St", "Ave", "Blvd", "Rd", "Ln", "Dr", "Ct", "Way", "Pl", "Ter"};
  for (int i = 0; i < 100; ++i) {
    // The twin replays the generator's draws in order: house, street index, suffix index,
    // apartment test, then an apartment number only when the test passes.
    std::string expected = FormatWholeNumber(twin.NextInt(1, 9999)) + " ";
    expected += streets[twin.NextInt(0, 20)];
    expected += " ";
    expected += suffixes[twin.NextInt(0, 10)];
    if (twin.NextDouble() < 0.2) expected += ", Apt " + FormatWholeNumber(twin.NextInt(1, 500));
    // Empty samples leave no tail, so the apartment test is drawn on every row.
    EXPECT_EQ(AddressGenerator::Generate(random, {}), expected);
  }
}

}  // namespace
}  // namespace tabloom
