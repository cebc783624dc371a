/*
 * Checks the mock name formats and that realistic picks reach exactly the 30 fixed given names and
 * 30 family names. Also checks that a realistic full name uses the same draws as a first-name pick
 * followed by a last-name pick.
 */
#include "synthesis/person_name_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "synthesis/testing/synthesis_test_support.h"

namespace tabloom {
namespace {

TEST(PersonNameGeneratorTest, MockNamesCarryTheRowId) {
  struct Case {
    std::int64_t row_id;
    const char* full;
    const char* first;
    const char* last;
  };
  // Covers a large id written without group separators, a negative id whose sign follows the
  // prefix, and the int64 maximum written in full.
  const Case cases[] = {
      {12, "test 12", "test12", "user12"},
      {1, "test 1", "test1", "user1"},
      {1000000, "test 1000000", "test1000000", "user1000000"},  // no group separators
      {-3, "test -3", "test-3", "user-3"},
      {std::numeric_limits<std::int64_t>::max(), "test 9223372036854775807",
       "test9223372036854775807", "user9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row_id);
    EXPECT_EQ(PersonNameGenerator::GenerateMockName(c.row_id), c.full);
    EXPECT_EQ(PersonNameGenerator::GenerateMockFirstName(c.row_id), c.first);
    EXPECT_EQ(PersonNameGenerator::GenerateMockLastName(c.row_id), c.last);
  }
}

// Enough draws reach every entry; the lists must hold exactly these names.
TEST(PersonNameGeneratorTest, PicksComeFromTheFixedLists) {
  const std::set<std::string> first_names = {
      "Alex",   "Jordan", "Taylor", "Morgan",   "Casey",   "Riley",    "Avery",  "Quinn",
      "Sam",    "Jamie",  "Drew",   "Blake",    "Cameron", "Skyler",   "Reese",  "Logan",
      "Noah",   "Emma",   "Liam",   "Olivia",   "Mia",     "Ethan",    "Sophia", "Lucas",
      "Amelia", "Harper", "Elijah", "Isabella", "James",   "Charlotte"};
  const std::set<std::string> last_names = {
      "Smith",     "Johnson",  "Williams",  "Brown", "Jones",  "Garcia",   "Miller", "Davis",
      "Rodriguez", "Martinez", "Hernandez", "Lopez", "Wilson", "Anderson", "Thomas", "Taylor",
      "Moore",     "Jackson",  "Martin",    "Lee",   "Perez",  "Thompson", "White",  "Harris",
      "Clark",     "Lewis",    "Walker",    "Hall",  "Allen",  "Young"};
  ASSERT_EQ(first_names.size(), 30u);
  ASSERT_EQ(last_names.size(), 30u);

  RandomGenerator random = SeededRandom(4);
  std::set<std::string> seen_first;
  std::set<std::string> seen_last;
  // With 3000 draws per list over 30 entries, missing an entry is very unlikely, so comparing the
  // sets checks both which names are reached and that nothing else appears.
  for (int i = 0; i < 3000; ++i) {
    seen_first.insert(PersonNameGenerator::PickFirstName(random));
    seen_last.insert(PersonNameGenerator::PickLastName(random));
  }
  // Taylor is in both lists; the two sets are compared separately, so that overlap is allowed.
  EXPECT_EQ(seen_first, first_names);
  EXPECT_EQ(seen_last, last_names);
}

TEST(PersonNameGeneratorTest, RealisticNameDrawsFirstThenLast) {
  RandomGenerator random = SeededRandom(8);
  // A twin stream with the same seed replays the expected draws; any extra or reordered draw
  // inside GenerateRealisticName would shift every later name and fail the comparison.
  RandomGenerator twin = SeededRandom(8);
  for (int i = 0; i < 50; ++i) {
    const std::string first = PersonNameGenerator::PickFirstName(twin);
    const std::string last = PersonNameGenerator::PickLastName(twin);
    EXPECT_EQ(PersonNameGenerator::GenerateRealisticName(random), first + " " + last);
  }
}

}  // namespace
}  // namespace tabloom
