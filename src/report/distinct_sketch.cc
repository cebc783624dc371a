#include "report/distinct_sketch.h"

namespace tabloom {

void DistinctSketch::Add(std::uint64_t hash) {
  if (hashes_.size() == kKeptHashes) {
    if (hash >= *hashes_.rbegin()) return;
    if (!hashes_.insert(hash).second) return;
    hashes_.erase(std::prev(hashes_.end()));
    return;
  }
  hashes_.insert(hash);
}

void DistinctSketch::Merge(const DistinctSketch& other) {
  for (const std::uint64_t hash : other.hashes_) Add(hash);
}

double DistinctSketch::Estimate() const {
  if (IsExact()) return static_cast<double>(hashes_.size());
  // The k-th smallest of n evenly spread hashes lies near k / n of the way
  // through the hash range.
  const double share = (static_cast<double>(*hashes_.rbegin()) + 1) / 18446744073709551616.0;
  return static_cast<double>(kKeptHashes - 1) / share;
}

}  // namespace tabloom
