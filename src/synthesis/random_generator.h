// The random streams of row synthesis: xoshiro256** (Blackman and Vigna),
// seeded through splitmix64. A run has one 64-bit seed (the 32 bits of
// `--seed`, or 64 bits from the operating system); every block of rows draws
// from streams derived from that seed and the block's index alone, so blocks
// can be made in any order, on any thread, with the same result. Every random
// choice of row synthesis is one of the three draws below. They are computed
// here rather than with the standard library's distributions, whose results
// differ between library builds, so a seed gives the same values on every
// machine.
#ifndef TABLOOM_SYNTHESIS_RANDOM_GENERATOR_H_
#define TABLOOM_SYNTHESIS_RANDOM_GENERATOR_H_

#include <array>
#include <cstdint>
#include <optional>

namespace tabloom {

class RandomGenerator {
 public:
  using State = std::array<std::uint64_t, 4>;

  /// The independent streams of one block of rows. Value draws, e-mail
  /// numbers and GUID bytes each have their own, so that a column drawing
  /// from one never shifts the values of columns drawing from another; so do
  /// the relations between columns.
  enum class Stream : std::uint64_t { Values = 0, EmailNumbers = 1, Uuids = 2, Relations = 3 };

  /// The seed of a run: the 32 bits of `seed` when given, otherwise 64 bits
  /// from the operating system. Throws as `SystemRandom::Fill` does.
  static std::uint64_t RunSeed(std::optional<std::int32_t> seed);

  /// The generator of `stream` in block `block_index` of the run seeded with
  /// `run_seed`: the four state words are the first four outputs of
  /// splitmix64 started at the run seed's first splitmix64 output combined
  /// with the block index and the stream. Distinct blocks and streams start
  /// far apart in the splitmix64 sequence, so their state words never share
  /// outputs. REQUIRES: 0 <= block_index < 2^58.
  static RandomGenerator ForBlock(std::uint64_t run_seed, std::int64_t block_index, Stream stream);

  /// A generator that starts at `state`. REQUIRES: some word is not zero.
  explicit RandomGenerator(const State& state) : state_(state) {}

  // The draws are inline: they are the innermost step of every generated
  // cell.

  /// The next raw 64-bit output of xoshiro256**.
  std::uint64_t NextUInt64() {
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

  /// A whole number in [min, max), every value equally likely. Throws
  /// `ArgumentOutOfRangeError` with "The range of a random draw is empty."
  /// when `min` >= `max`.
  std::int64_t NextInt(std::int64_t min, std::int64_t max) {
    if (min >= max) ThrowEmptyRange();
    // Unsigned arithmetic: max - min may exceed the signed range, and the sum
    // wraps back into [min, max).
    const std::uint64_t range = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(min) + NextBelow(range));
  }

  /// A whole number in [0, max); throws as `NextInt(0, max)` does.
  std::int64_t NextInt(std::int64_t max) { return NextInt(0, max); }

  /// A real number in [0, 1): the top 53 bits of one output, scaled by 2^-53.
  double NextDouble() { return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53; }

 private:
  __extension__ using UInt128 = unsigned __int128;

  static std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  [[noreturn]] static void ThrowEmptyRange();

  // An unbiased value in [0, range), by Lemire's multiply-and-reject method.
  // REQUIRES: range > 0.
  std::uint64_t NextBelow(std::uint64_t range) {
    const UInt128 product = UInt128{NextUInt64()} * range;
    const auto low = static_cast<std::uint64_t>(product);
    // Only products whose low half falls below 2^64 mod range (< range) can
    // be biased; those are rare and settled out of line.
    if (low < range) return NextBelowRejecting(range, product);
    return static_cast<std::uint64_t>(product >> 64);
  }

  std::uint64_t NextBelowRejecting(std::uint64_t range, UInt128 product);

  State state_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_RANDOM_GENERATOR_H_
