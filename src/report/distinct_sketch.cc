#include "report/distinct_sketch.h"

#include <algorithm>

namespace tabloom {
namespace {

void Fold(std::vector<std::uint64_t>& kept, std::vector<std::uint64_t>& pending) {
  std::sort(pending.begin(), pending.end());
  std::vector<std::uint64_t> merged;
  merged.reserve(kept.size() + pending.size());
  std::set_union(kept.begin(), kept.end(), pending.begin(), pending.end(),
                 std::back_inserter(merged));
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  if (merged.size() > DistinctSketch::kKeptHashes) merged.resize(DistinctSketch::kKeptHashes);
  kept.swap(merged);
  pending.clear();
}

}  // namespace

void DistinctSketch::Compact() {
  Fold(kept_, pending_);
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
  Fold(kept, pending);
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
