// Counts distinct values in bounded memory: exact up to `kKeptHashes`
// distinct values, an estimate beyond (the k smallest of the values'
// 64-bit hashes). Merging two sketches gives what one sketch of all the
// values gives, in any order.
#ifndef TABLOOM_REPORT_DISTINCT_SKETCH_H_
#define TABLOOM_REPORT_DISTINCT_SKETCH_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabloom {

class DistinctSketch {
 public:
  static constexpr std::size_t kKeptHashes = 4096;
  static constexpr std::size_t kMinPending = 256;

  /// Counts a value by its hash, which must spread values evenly.
  void Add(std::uint64_t hash) {
    if (hash >= ceiling_ || IsKept(hash)) return;
    pending_.push_back(hash);
    // Folding once as many are pending as are kept costs a few steps per
    // hash, however many are kept.
    if (pending_.size() >= std::max<std::size_t>(kMinPending, kept_.size())) Compact();
  }
  void Merge(const DistinctSketch& other);

  /// No hash from `ceiling` up can be among the smallest `kKeptHashes` of
  /// all values: there are that many below it (as a full sketch of some of
  /// the values shows), so later ones are dropped at once.
  void LowerCeiling(std::uint64_t ceiling) { ceiling_ = std::min(ceiling_, ceiling); }
  /// The ceiling, lowered to the largest kept hash once `kKeptHashes` are
  /// kept.
  std::uint64_t Ceiling() const { return ceiling_; }

  /// The number of distinct hashes added, estimated when more than
  /// `kKeptHashes` (about 1.6 % off on average).
  double Estimate() const;
  /// True when `Estimate` is a count, not an estimate.
  bool IsExact() const { return Kept().size() < kKeptHashes; }

 private:
  // Whether `hash` is among the kept ones: a binary search without
  // branches on the comparisons, which no predictor could guess. Repeats of
  // kept values are common (a column of some thousands of values repeated
  // over a million rows), and then cheaper found here than folded.
  bool IsKept(std::uint64_t hash) const {
    const std::uint64_t* const end = kept_.data() + kept_.size();
    const std::uint64_t* base = kept_.data();
    std::size_t size = kept_.size();
    if (size == 0) return false;
    while (size > 1) {
      const std::size_t half = size / 2;
      base = base[half] < hash ? base + half : base;
      size -= half;
    }
    base += *base < hash ? 1 : 0;  // The first kept hash not below `hash`.
    return base != end && *base == hash;
  }
  // Folds the pending hashes into the kept ones.
  void Compact();
  // The kept hashes with the pending ones folded in.
  std::vector<std::uint64_t> Kept() const;

  std::vector<std::uint64_t> kept_;     // Sorted, distinct, at most kKeptHashes.
  std::vector<std::uint64_t> pending_;  // Added since the last `Compact`.
  std::uint64_t ceiling_ = UINT64_MAX;
};

}  // namespace tabloom

#endif  // TABLOOM_REPORT_DISTINCT_SKETCH_H_
