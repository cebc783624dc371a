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

RandomGenerator RandomGenerator::FromSeed(std::int32_t seed) {
  std::uint64_t mix = static_cast<std::uint32_t>(seed);
  State state;
  for (std::uint64_t& word : state) word = SplitMix64(mix);
  return RandomGenerator(state);
}

RandomGenerator RandomGenerator::FromSystemEntropy() {
  State state{};
  // An all-zero state would only ever give zeros; 256 random bits make it
  // practically impossible, but it costs nothing to rule out.
  while (IsAllZero(state)) SystemRandom::Fill(state.data(), sizeof(state));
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
