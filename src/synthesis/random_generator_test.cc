#include "synthesis/random_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "synthesis/testing/synthesis_test_support.h"
#include "table/errors.h"

namespace tabloom {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// The published outputs of xoshiro256** started from the state {1, 2, 3, 4}:
// they prove the core is the well-known algorithm and not a look-alike.
TEST(RandomGeneratorTest, CoreMatchesTheReferenceSequence) {
  RandomGenerator random(RandomGenerator::State{1, 2, 3, 4});
  const std::uint64_t expected[] = {
      11520u,
      0u,
      1509978240u,
      1215971899390074240u,
      1216172134540287360u,
      607988272756665600u,
      16172922978634559625u,
      8476171486693032832u,
      10595114339597558777u,
      2904607092377533576u,
  };
  for (std::uint64_t value : expected) EXPECT_EQ(random.NextUInt64(), value);
}

// Pinned outputs of each draw of a run's first value stream under fixed
// seeds. A seed must give these on every machine and build; a change here
// changes every seeded workbook. Negative seeds enter as their 32 bits:
// widening them with the sign would change every value of a run under a
// negative seed.
TEST(RandomGeneratorTest, SeededDrawsArePinned) {
  struct Case {
    std::int32_t seed;
    std::vector<std::int64_t> ints;  // five draws in [0, 100)
    std::vector<std::int64_t> wide;  // two draws over almost all 64-bit values
    double real;
  };
  const Case cases[] = {
      {42, {10, 36, 76, 52, 62}, {8469302592020695176, -416961390664180569}, 0x1.14a7ebbf3b6b8p-3},
      {-5, {11, 47, 52, 27, 18}, {6235135146789652055, -3425744336720357080}, 0x1.aa818a3f97d52p-2},
      {std::numeric_limits<std::int32_t>::min(),
       {13, 15, 40, 70, 75},
       {-7788688643244323708, -8988378033013238541},
       0x1.889c7a2e48dp-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    RandomGenerator random = SeededRandom(c.seed);
    std::vector<std::int64_t> ints;
    for (int i = 0; i < 5; ++i) ints.push_back(random.NextInt(0, 100));
    std::vector<std::int64_t> wide;
    for (int i = 0; i < 2; ++i) wide.push_back(random.NextInt(kMin64, kMax64));
    const double real = random.NextDouble();

    EXPECT_EQ(ints, c.ints);
    EXPECT_EQ(wide, c.wide);
    EXPECT_EQ(real, c.real);
  }
}

TEST(RandomGeneratorTest, SeedFixesTheSequence) {
  struct Case {
    std::int32_t seed_a;
    std::int32_t seed_b;
    bool same;
  };
  const Case cases[] = {
      {7, 7, true},
      {-1, -1, true},
      {0, 1, false},
      {-1, 1, false},
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seed_a << " vs " << c.seed_b);
    RandomGenerator a = SeededRandom(c.seed_a);
    RandomGenerator b = SeededRandom(c.seed_b);
    bool all_equal = true;
    for (int i = 0; i < 8; ++i) all_equal = all_equal && a.NextUInt64() == b.NextUInt64();
    EXPECT_EQ(all_equal, c.same);
  }
}

TEST(RandomGeneratorTest, RunSeedIsTheSeedsBitsOrUnpredictable) {
  EXPECT_EQ(RandomGenerator::RunSeed(7), 7u);
  EXPECT_EQ(RandomGenerator::RunSeed(-1), 0xFFFFFFFFu);
  EXPECT_NE(RandomGenerator::RunSeed(std::nullopt), RandomGenerator::RunSeed(std::nullopt));
}

// Block streams are pinned like the seeded draws: a change here changes
// every seeded workbook. Each (block, stream) pair starts its own sequence.
TEST(RandomGeneratorTest, BlockStreamsArePinnedAndDistinct) {
  using Stream = RandomGenerator::Stream;
  EXPECT_EQ(RandomGenerator::ForBlock(42, 0, Stream::Values).NextUInt64(), 1865750160070900731u);
  EXPECT_EQ(RandomGenerator::ForBlock(42, 1, Stream::Values).NextUInt64(), 15133605435485918276u);
  EXPECT_EQ(RandomGenerator::ForBlock(42, 0, Stream::Uuids).NextUInt64(), 6116614201802900780u);

  std::set<std::uint64_t> firsts;
  for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0xFFFFFFFF}}) {
    for (std::int64_t block = 0; block < 64; ++block) {
      for (Stream stream : {Stream::Values, Stream::EmailNumbers, Stream::Uuids}) {
        RandomGenerator random = RandomGenerator::ForBlock(seed, block, stream);
        RandomGenerator twin = RandomGenerator::ForBlock(seed, block, stream);
        const std::uint64_t first = random.NextUInt64();
        ASSERT_EQ(first, twin.NextUInt64());
        firsts.insert(first);
      }
    }
  }
  EXPECT_EQ(firsts.size(), 3u * 64 * 3);
}

TEST(RandomGeneratorTest, WholeNumbersStayInTheirHalfOpenRange) {
  struct Case {
    std::int64_t min;
    std::int64_t max;
  };
  const Case cases[] = {
      {0, 1},
      {5, 6},
      {-3, 3},
      {1, 101},
      {0, 10},
      {kMin64, kMax64},
      {kMin64, kMin64 + 2},
      {kMax64 - 2, kMax64},
      {-1, kMax64},
  };
  RandomGenerator random = SeededRandom(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    bool saw_min = false;
    for (int i = 0; i < 2000; ++i) {
      const std::int64_t value = random.NextInt(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.max);
      saw_min = saw_min || value == c.min;
    }
    // Small ranges must reach their lower end; a draw that skipped it would
    // be off by one.
    if (static_cast<std::uint64_t>(c.max) - static_cast<std::uint64_t>(c.min) <= 10) {
      EXPECT_TRUE(saw_min);
    }
  }
}

TEST(RandomGeneratorTest, SingleBoundDrawIsTheRangeFromZero) {
  RandomGenerator a = SeededRandom(3);
  RandomGenerator b = SeededRandom(3);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextInt(37), b.NextInt(0, 37));
}

TEST(RandomGeneratorTest, EmptyRangesAreRejected) {
  RandomGenerator random = SeededRandom(3);
  const auto empty =
      ThrowsMessage<ArgumentOutOfRangeError>(StrEq("The range of a random draw is empty."));
  EXPECT_THAT([&] { random.NextInt(5, 5); }, empty);
  EXPECT_THAT([&] { random.NextInt(6, 5); }, empty);
  EXPECT_THAT([&] { random.NextInt(0); }, empty);
  EXPECT_THAT([&] { random.NextInt(-4); }, empty);
}

TEST(RandomGeneratorTest, RealsLieInTheUnitInterval) {
  RandomGenerator random = SeededRandom(11);
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const double r = random.NextDouble();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    sum += r;
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

// With a range of 3 * 2^62, reducing a raw output modulo the range would hit
// the values below 2^62 twice as often as the others (half the draws instead
// of a third).
TEST(RandomGeneratorTest, WideRangesAreUnbiased) {
  const std::int64_t range_max = std::int64_t{1} << 62;  // kMin64 + 3 * 2^62
  RandomGenerator random = SeededRandom(5);
  int low = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) {
    const std::int64_t value = random.NextInt(kMin64, range_max);
    if (static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(kMin64) <
        (std::uint64_t{1} << 62)) {
      ++low;
    }
  }
  EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3, 0.02);
}

TEST(RandomGeneratorTest, SmallRangesAreEvenlySpread) {
  RandomGenerator random = SeededRandom(9);
  int counts[10] = {};
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) ++counts[random.NextInt(0, 10)];
  for (int digit = 0; digit < 10; ++digit) {
    SCOPED_TRACE(digit);
    EXPECT_NEAR(counts[digit], draws / 10, draws / 100);
  }
}

}  // namespace
}  // namespace tabloom
