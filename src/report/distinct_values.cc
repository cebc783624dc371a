/*
 * Sets up and combines the three counts of `DistinctValues`. The range bitmap and the category
 * form bits merge by OR, and the hashes merge through `DistinctSketch::Merge`. `Estimate` adds the
 * set bits of both to the sketch's estimate.
 */
#include "report/distinct_values.h"

#include <bit>

namespace tabloom {

void DistinctValues::KeepWholeRange(std::int64_t low, std::uint64_t span) {
  low_ = low;
  span_ = span;
  // One bit per key, rounded up to whole words: a span of 10 gives (10 + 63) / 64 = 1 word.
  words_.assign((span + 63) / 64, 0);
}

void DistinctValues::KeepCategories(std::size_t count) { forms_.assign(count, 0); }

void DistinctValues::Merge(const DistinctValues& other) {
  for (std::size_t i = 0; i < words_.size() && i < other.words_.size(); ++i) {
    words_[i] |= other.words_[i];
  }
  for (std::size_t i = 0; i < forms_.size() && i < other.forms_.size(); ++i) {
    forms_[i] |= other.forms_[i];
  }
  sketch_.Merge(other.sketch_);
}

double DistinctValues::Estimate() const {
  std::int64_t marked = 0;
  for (const std::uint64_t word : words_) marked += std::popcount(word);
  for (const std::uint8_t form : forms_) marked += std::popcount(form);
  return static_cast<double>(marked) + sketch_.Estimate();
}

}  // namespace tabloom
