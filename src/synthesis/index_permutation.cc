#include "synthesis/index_permutation.h"

#include <algorithm>
#include <cstddef>

namespace tabloom {
namespace {

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

}  // namespace

IndexPermutation::IndexPermutation(std::uint64_t domain, std::uint64_t key)
    : domain_(std::clamp<std::uint64_t>(domain, 1, kMaxDomain)) {
  int bits = 2;
  while (bits < 62 && (std::uint64_t{1} << bits) < domain_) ++bits;
  left_bits_ = bits / 2;
  right_bits_ = bits - left_bits_;
  left_mask_ = (std::uint64_t{1} << left_bits_) - 1;
  right_mask_ = (std::uint64_t{1} << right_bits_) - 1;
  std::uint64_t state = key;
  for (std::uint64_t& round_key : round_keys_) {
    state += 0x9E3779B97F4A7C15u;
    round_key = Mix(state);
  }
}

std::uint64_t IndexPermutation::Encrypt(std::uint64_t x) const {
  // Unbalanced halves, each round changing one half from the other: every
  // round can be undone, so the whole is a bijection of [0, 2^bits).
  std::uint64_t left = x >> right_bits_;
  std::uint64_t right = x & right_mask_;
  for (std::size_t round = 0; round < round_keys_.size(); ++round) {
    if (round % 2 == 0) {
      left ^= Mix(right ^ round_keys_[round]) & left_mask_;
    } else {
      right ^= Mix(left ^ round_keys_[round]) & right_mask_;
    }
  }
  return (left << right_bits_) | right;
}

}  // namespace tabloom
