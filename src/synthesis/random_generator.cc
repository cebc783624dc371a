#include "synthesis/random_generator.h"

#include "synthesis/system_random.h"
#include "table/errors.h"

namespace tabloom {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

bool IsAllZero(const RandomGenerator::State& state) {
  return (state[0] | state[1] | state[2] | state[3]) == 0;
}

}  // namespace

std::uint64_t RandomGenerator::RunSeed(std::optional<std::int32_t> seed) {
  if (seed) return static_cast<std::uint32_t>(*seed);
  std::uint64_t entropy = 0;
  SystemRandom::Fill(&entropy, sizeof(entropy));
  return entropy;
}

RandomGenerator RandomGenerator::ForBlock(std::uint64_t run_seed, std::int64_t block_index,
                                          Stream stream) {
  constexpr std::uint64_t kStreamCount = 4;
  std::uint64_t mix = run_seed;
  const std::uint64_t seed_word = SplitMix64(mix);
  // Keys stay below 2^60, so two starts differ by less than 2^60, while one to
  // three splitmix64 steps move a start by at least 2^61 (mod 2^64): the four
  // outputs of one (block, stream) never reappear among those of another.
  const std::uint64_t key =
      static_cast<std::uint64_t>(block_index) * kStreamCount + static_cast<std::uint64_t>(stream);
  mix = seed_word ^ key;
  State state;
  for (std::uint64_t& word : state) word = SplitMix64(mix);
  // An all-zero state would only ever give zeros; four splitmix64 outputs are
  // practically never all zero, but it costs nothing to rule out.
  if (IsAllZero(state)) state[0] = 1;
  return RandomGenerator(state);
}

void RandomGenerator::ThrowEmptyRange() {
  throw ArgumentOutOfRangeError("The range of a random draw is empty.");
}

std::uint64_t RandomGenerator::NextBelowRejecting(std::uint64_t range, UInt128 product) {
  // The products whose low half falls below 2^64 mod range would make some
  // results one more likely than others; draw again for those.
  const std::uint64_t threshold = (0 - range) % range;
  auto low = static_cast<std::uint64_t>(product);
  while (low < threshold) {
    product = UInt128{NextUInt64()} * range;
    low = static_cast<std::uint64_t>(product);
  }
  return static_cast<std::uint64_t>(product >> 64);
}

}  // namespace tabloom
