#include "synthesis/random_generator.h"

#include "synthesis/system_random.h"
#include "table/errors.h"

namespace tabloom {
namespace {

__extension__ using UInt128 = unsigned __int128;

std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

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

std::uint64_t RandomGenerator::NextUInt64() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

std::uint64_t RandomGenerator::NextBelow(std::uint64_t range) {
  UInt128 product = UInt128{NextUInt64()} * range;
  auto low = static_cast<std::uint64_t>(product);
  if (low < range) {
    // The products whose low half falls below 2^64 mod range would make some
    // results one more likely than others; draw again for those.
    const std::uint64_t threshold = (0 - range) % range;
    while (low < threshold) {
      product = UInt128{NextUInt64()} * range;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::uint64_t>(product >> 64);
}

std::int64_t RandomGenerator::NextInt(std::int64_t min, std::int64_t max) {
  if (min >= max) throw ArgumentOutOfRangeError("The range of a random draw is empty.");
  // Unsigned arithmetic: max - min may exceed the signed range, and the sum
  // wraps back into [min, max).
  const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(min) + NextBelow(range));
}

}  // namespace tabloom
