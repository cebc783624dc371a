// The run's random generator: xoshiro256** (Blackman and Vigna), seeded
// through splitmix64 from the run's 32-bit seed, or from the operating system
// when no seed is given. Every random choice of row synthesis is one of its
// three draws. The draws are computed here rather than with the standard
// library's distributions, whose results differ between library builds, so a
// seed gives the same values on every machine.
#ifndef TABLOOM_SYNTHESIS_RANDOM_GENERATOR_H_
#define TABLOOM_SYNTHESIS_RANDOM_GENERATOR_H_

#include <array>
#include <cstdint>

namespace tabloom {

class RandomGenerator {
 public:
  using State = std::array<std::uint64_t, 4>;

  /// A generator whose sequence is fixed by `seed`: the four state words are
  /// the first four outputs of splitmix64 started at the seed's 32 bits.
  static RandomGenerator FromSeed(std::int32_t seed);

  /// A generator seeded with 256 bits from the operating system. Throws as
  /// `SystemRandom::Fill` does.
  static RandomGenerator FromSystemEntropy();

  /// A generator that starts at `state`. REQUIRES: some word is not zero.
  explicit RandomGenerator(const State& state) : state_(state) {}

  /// The next raw 64-bit output of xoshiro256**.
  std::uint64_t NextUInt64();

  /// A whole number in [min, max), every value equally likely. Throws
  /// `ArgumentOutOfRangeError` with "The range of a random draw is empty."
  /// when `min` >= `max`.
  std::int64_t NextInt(std::int64_t min, std::int64_t max);

  /// A whole number in [0, max); throws as `NextInt(0, max)` does.
  std::int64_t NextInt(std::int64_t max) { return NextInt(0, max); }

  /// A real number in [0, 1): the top 53 bits of one output, scaled by 2^-53.
  double NextDouble() { return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53; }

 private:
  // An unbiased value in [0, range), by Lemire's multiply-and-reject method.
  // REQUIRES: range > 0.
  std::uint64_t NextBelow(std::uint64_t range);

  State state_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_RANDOM_GENERATOR_H_
