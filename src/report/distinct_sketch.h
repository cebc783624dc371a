// Counts distinct values in bounded memory: exact up to `kKeptHashes`
// distinct values, an estimate beyond (the k smallest of the values'
// 64-bit hashes). Merging two sketches gives what one sketch of all the
// values gives, in any order.
#ifndef TABLOOM_REPORT_DISTINCT_SKETCH_H_
#define TABLOOM_REPORT_DISTINCT_SKETCH_H_

#include <algorithm>
#include <array>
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
    if (hash >= ceiling_) return;
    // A repeat of a recent hash adds nothing; columns of a few values
    // repeat theirs on nearly every row.
    std::uint64_t& recent = recent_[hash % kRecent];
    if (recent == hash) return;
    recent = hash;
    // Until the sketch is full, most hashes repeat kept ones; once it is,
    // a repeat below the ceiling is rare enough to leave to folding.
    if (kept_.size() < kKeptHashes && IsKept(hash)) return;
    pending_.push_back(hash);
    // Folding once a quarter as many are pending as are kept costs a few
    // steps per hash, however many are kept, and holds few pending.
    if (pending_.size() >= std::max<std::size_t>(kMinPending, kept_.size() / 4)) Compact();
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
  // Whether `hash` is among the kept ones. Repeats of kept values are
  // common (a column of some thousands of values repeated over a million
  // rows), and then cheaper found here than folded. The kept hashes are
  // spread evenly up to the largest, so an index of even slices of that
  // range leaves a few to compare.
  bool IsKept(std::uint64_t hash) const {
    if (kept_.empty()) return false;
    const std::size_t slice = SliceOf(hash);
    for (std::uint32_t i = slice_starts_[slice]; i < slice_starts_[slice + 1]; ++i) {
      if (kept_[i] == hash) return true;
    }
    return false;
  }
  // The slice of the index that `hash` falls in; it only grows with `hash`,
  // so the kept hashes of a slice are those from its start to the next's.
  std::size_t SliceOf(std::uint64_t hash) const {
    const double slice = static_cast<double>(hash) * slice_scale_;
    return slice < static_cast<double>(kSlices) ? static_cast<std::size_t>(slice) : kSlices;
  }
  // Folds the pending hashes into the kept ones.
  void Compact();
  // The kept hashes with the pending ones folded in.
  std::vector<std::uint64_t> Kept() const;

  std::vector<std::uint64_t> kept_;     // Sorted, distinct, at most kKeptHashes.
  std::vector<std::uint64_t> pending_;  // Added since the last `Compact`.
  std::uint64_t ceiling_ = UINT64_MAX;
  // The last hash added in each of a few slots by its low bits; each starts
  // with a number that no hash of its slot equals.
  static constexpr std::size_t kRecent = 64;
  std::array<std::uint64_t, kRecent> recent_ = [] {
    std::array<std::uint64_t, kRecent> none{};
    for (std::size_t slot = 0; slot < kRecent; ++slot) none[slot] = slot ^ 1;
    return none;
  }();
  static constexpr std::size_t kSlices = 1024;
  double slice_scale_ = 0;
  std::vector<std::uint32_t> slice_starts_;  // kSlices + 2, once anything is kept.
};

}  // namespace tabloom

#endif  // TABLOOM_REPORT_DISTINCT_SKETCH_H_
