// Counts the distinct values of one column in bounded memory, as cheaply as
// each kind of value allows: whole numbers (or days) within a known range
// are marked in a bitmap; values of known categories are marked by category
// and by the form they are held in (a text, a boolean, a number, a date);
// everything else goes by its hash into a `DistinctSketch`. The caller sends
// each value one way only, always the same for equal values, so the three
// counts add up. Exact, unless the sketch holds more than
// `DistinctSketch::kKeptHashes` values; then an estimate about 1.6 % off on
// average. Merging two counts gives what one count of all the values gives,
// in any order.
#ifndef TABLOOM_REPORT_DISTINCT_VALUES_H_
#define TABLOOM_REPORT_DISTINCT_VALUES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "report/distinct_sketch.h"

namespace tabloom {

class DistinctValues {
 public:
  /// The widest range of whole keys counted in a bitmap (8 KiB).
  static constexpr std::uint64_t kMaxWholeSpan = std::uint64_t{1} << 16;

  /// Marks whole keys from `low` to `low + span - 1` in a bitmap.
  /// REQUIRES: span <= kMaxWholeSpan.
  void KeepWholeRange(std::int64_t low, std::uint64_t span);
  /// Marks the forms each of `count` categories is seen in.
  void KeepCategories(std::size_t count);

  /// Marks `key` when it lies in the bitmap's range; false when it does not
  /// (the caller then adds the value's hash).
  bool AddWhole(std::int64_t key) {
    const std::uint64_t offset = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(low_);
    if (offset >= span_) return false;
    words_[offset >> 6] |= std::uint64_t{1} << (offset & 63);
    return true;
  }
  /// Marks category `category` as seen in `form`, one bit of a small set of
  /// forms. REQUIRES: category < the count kept.
  void AddCategoryForm(std::uint32_t category, std::uint8_t form) { forms_[category] |= form; }
  /// Counts a value by its hash, which must spread values evenly.
  void AddHash(std::uint64_t hash) { sketch_.Add(hash); }

  /// As `DistinctSketch::LowerCeiling` and `Ceiling`, for the hashed values.
  void LowerCeiling(std::uint64_t ceiling) { sketch_.LowerCeiling(ceiling); }
  std::uint64_t Ceiling() const { return sketch_.Ceiling(); }

  /// REQUIRES: `other` keeps the same range and categories.
  void Merge(const DistinctValues& other);

  double Estimate() const;
  /// True when `Estimate` is a count, not an estimate.
  bool IsExact() const { return sketch_.IsExact(); }

 private:
  std::int64_t low_ = 0;
  std::uint64_t span_ = 0;
  std::vector<std::uint64_t> words_;
  std::vector<std::uint8_t> forms_;
  DistinctSketch sketch_;
};

}  // namespace tabloom

#endif  // TABLOOM_REPORT_DISTINCT_VALUES_H_
