#include "report/distinct_sketch.h"

#include <algorithm>

namespace tabloom {
namespace {

// Sorts evenly spread hashes: each goes to the slot its share of the range
// up to the largest names, slots in order, then an insertion sort puts the
// few of each slot in order.
void SortSpread(std::vector<std::uint64_t>& hashes, std::vector<std::uint64_t>& scratch) {
  const std::size_t count = hashes.size();
  if (count < 64) {
    std::sort(hashes.begin(), hashes.end());
    return;
  }
  const std::uint64_t largest = *std::max_element(hashes.begin(), hashes.end());
  const double scale = static_cast<double>(count) / (static_cast<double>(largest) + 1.0);
  // The slot only grows with the hash, so slots in order leave every hash
  // behind all hashes of lower slots.
  auto slot_of = [&](std::uint64_t hash) {
    return std::min(static_cast<std::size_t>(static_cast<double>(hash) * scale), count - 1);
  };
  std::vector<std::uint32_t> starts(count + 1, 0);
  for (const std::uint64_t hash : hashes) ++starts[slot_of(hash) + 1];
  for (std::size_t slot = 1; slot <= count; ++slot) starts[slot] += starts[slot - 1];
  scratch.resize(count);
  for (const std::uint64_t hash : hashes) scratch[starts[slot_of(hash)]++] = hash;
  for (std::size_t i = 1; i < count; ++i) {
    const std::uint64_t hash = scratch[i];
    std::size_t at = i;
    for (; at > 0 && scratch[at - 1] > hash; --at) scratch[at] = scratch[at - 1];
    scratch[at] = hash;
  }
  hashes.swap(scratch);
}

// Keeps the `kKeptHashes` smallest distinct hashes of `kept` and `pending`
// in `kept`, sorted, with the help of `scratch`.
void Fold(std::vector<std::uint64_t>& kept, std::vector<std::uint64_t>& pending,
          std::vector<std::uint64_t>& scratch) {
  SortSpread(pending, scratch);
  scratch.clear();
  scratch.reserve(DistinctSketch::kKeptHashes);
  auto a = kept.begin();
  auto b = pending.begin();
  while (scratch.size() < DistinctSketch::kKeptHashes && (a != kept.end() || b != pending.end())) {
    std::uint64_t next = 0;
    if (b == pending.end() || (a != kept.end() && *a <= *b)) {
      next = *a++;
    } else {
      next = *b++;
    }
    if (scratch.empty() || scratch.back() != next) scratch.push_back(next);
  }
  kept.swap(scratch);
  pending.clear();
}

}  // namespace

void DistinctSketch::Compact() {
  std::vector<std::uint64_t> scratch;
  Fold(kept_, pending_, scratch);
  if (kept_.size() == kKeptHashes) LowerCeiling(kept_.back());
  if (kept_.empty()) return;
  slice_scale_ = static_cast<double>(kSlices) / (static_cast<double>(kept_.back()) + 1.0);
  slice_starts_.assign(kSlices + 2, 0);
  for (const std::uint64_t hash : kept_) ++slice_starts_[SliceOf(hash) + 1];
  for (std::size_t slice = 1; slice < slice_starts_.size(); ++slice) {
    slice_starts_[slice] += slice_starts_[slice - 1];
  }
}

std::vector<std::uint64_t> DistinctSketch::Kept() const {
  std::vector<std::uint64_t> kept = kept_;
  std::vector<std::uint64_t> pending = pending_;
  std::vector<std::uint64_t> scratch;
  Fold(kept, pending, scratch);
  return kept;
}

void DistinctSketch::Merge(const DistinctSketch& other) {
  for (const std::uint64_t hash : other.kept_) {
    // Kept hashes are sorted: once one is too large, so are the rest.
    if (hash >= ceiling_) break;
    Add(hash);
  }
  for (const std::uint64_t hash : other.pending_) Add(hash);
}

double DistinctSketch::Estimate() const {
  const std::vector<std::uint64_t> kept = Kept();
  if (kept.size() < kKeptHashes) return static_cast<double>(kept.size());
  // The k-th smallest of n evenly spread hashes lies near k / n of the way
  // through the hash range.
  const double share = (static_cast<double>(kept.back()) + 1) / 18446744073709551616.0;
  return static_cast<double>(kKeptHashes - 1) / share;
}

}  // namespace tabloom
