// Counts distinct values in bounded memory: exact up to `kKeptHashes`
// distinct values, an estimate beyond (the k smallest of the values'
// 64-bit hashes). Merging two sketches gives what one sketch of all the
// values gives, in any order.
#ifndef TABLOOM_REPORT_DISTINCT_SKETCH_H_
#define TABLOOM_REPORT_DISTINCT_SKETCH_H_

#include <cstddef>
#include <cstdint>
#include <set>

namespace tabloom {

class DistinctSketch {
 public:
  static constexpr std::size_t kKeptHashes = 4096;

  /// Counts a value by its hash, which must spread values evenly.
  void Add(std::uint64_t hash);
  void Merge(const DistinctSketch& other);

  /// The number of distinct hashes added, estimated when more than
  /// `kKeptHashes` (about 1.6 % off on average).
  double Estimate() const;
  /// True when `Estimate` is a count, not an estimate.
  bool IsExact() const { return hashes_.size() < kKeptHashes; }

 private:
  std::set<std::uint64_t> hashes_;
};

}  // namespace tabloom

#endif  // TABLOOM_REPORT_DISTINCT_SKETCH_H_
