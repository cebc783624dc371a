// A keyed bijection of [0, n): row i of a column gets value number P(i), so
// the values of any number of rows up to n are distinct without remembering
// any of them, and any block of rows can be filled on its own. A balanced
// Feistel network over the smallest even number of bits that holds n, with
// cycle walking back into [0, n).
#ifndef TABLOOM_SYNTHESIS_INDEX_PERMUTATION_H_
#define TABLOOM_SYNTHESIS_INDEX_PERMUTATION_H_

#include <array>
#include <cstdint>

namespace tabloom {

class IndexPermutation {
 public:
  /// The largest domain: large enough for any template's value space that
  /// matters, small enough that the network's halves fit in 31 bits.
  static constexpr std::uint64_t kMaxDomain = std::uint64_t{1} << 62;

  /// A permutation of [0, `domain`) chosen by `key`. A domain above
  /// `kMaxDomain` is taken as `kMaxDomain`. REQUIRES: `domain` >= 1.
  IndexPermutation(std::uint64_t domain, std::uint64_t key);

  std::uint64_t Domain() const { return domain_; }

  /// The image of `index`. REQUIRES: `index` < `Domain()`.
  std::uint64_t Map(std::uint64_t index) const {
    // Cycle walking: the network permutes [0, 2^bits), less than twice the
    // domain, so on average fewer than two passes land back inside.
    std::uint64_t x = index;
    do {
      x = Encrypt(x);
    } while (x >= domain_);
    return x;
  }

 private:
  static constexpr int kRounds = 6;

  std::uint64_t Encrypt(std::uint64_t x) const;

  std::uint64_t domain_;
  int left_bits_ = 1;
  int right_bits_ = 1;
  std::uint64_t left_mask_ = 1;
  std::uint64_t right_mask_ = 1;
  std::array<std::uint64_t, kRounds> round_keys_{};
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_INDEX_PERMUTATION_H_
