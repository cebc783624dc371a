#include "synthesis/uuid_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tabloom {
namespace {

using ::testing::MatchesRegex;

TEST(UuidGeneratorTest, FormatSetsVersionAndVariant) {
  struct Case {
    UuidGenerator::Bytes bytes;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "00000000-0000-4000-8000-000000000000"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF},
       "ffffffff-ffff-4fff-bfff-ffffffffffff"},
      {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
        0xEF},
       "01234567-89ab-4def-8123-456789abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(UuidGenerator::Format(c.bytes), c.expected);
  }
}

// The reference state's first outputs are 11520 (0x2D00) and 0: one UUID
// takes two outputs, the first word's bytes leading, least significant
// first. This pins the form of seeded GUIDs.
TEST(UuidGeneratorTest, GenerateTakesTwoOutputs) {
  RandomGenerator random(RandomGenerator::State{1, 2, 3, 4});
  EXPECT_EQ(UuidGenerator::Generate(random), "002d0000-0000-4000-8000-000000000000");

  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const std::string uuid = UuidGenerator::Generate(random);
    ASSERT_THAT(
        uuid, MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace tabloom
