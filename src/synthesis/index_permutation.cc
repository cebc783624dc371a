#include "synthesis/index_permutation.h"

#include <algorithm>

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
  while (bits < 62 && (std::uint64_t{1} << bits) < domain_) bits += 2;
  half_bits_ = bits / 2;
  half_mask_ = (std::uint64_t{1} << half_bits_) - 1;
  std::uint64_t state = key;
  for (std::uint64_t& round_key : round_keys_) {
    state += 0x9E3779B97F4A7C15u;
    round_key = Mix(state);
  }
}

std::uint64_t IndexPermutation::Encrypt(std::uint64_t x) const {
  std::uint64_t left = x >> half_bits_;
  std::uint64_t right = x & half_mask_;
  for (const std::uint64_t round_key : round_keys_) {
    const std::uint64_t next = left ^ (Mix(right ^ round_key) & half_mask_);
    left = right;
    right = next;
  }
  return (left << half_bits_) | right;
}

}  // namespace tabloom
