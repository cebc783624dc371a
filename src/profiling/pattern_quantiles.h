// A learned pattern's values by quantile, worked out once: the one draw that
// number and date columns make per cell, so a rank-correlated u keeps its
// rank whatever the column learned.
#ifndef TABLOOM_PROFILING_PATTERN_QUANTILES_H_
#define TABLOOM_PROFILING_PATTERN_QUANTILES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace tabloom {

/// Values by weight are taken in ascending order, each over a share of
/// [0, 1) as large as its weight's share; a pattern without weighted values
/// answers through its own `ValueAtQuantile` (its sorted points).
/// `Pattern` has `values` (of `Value`), `weights` and `ValueAtQuantile`.
template <typename Pattern, typename Value>
class PatternQuantiles {
 public:
  /// REQUIRES: `pattern` holds values with a positive total weight, or
  /// points.
  explicit PatternQuantiles(Pattern pattern) : pattern_(std::move(pattern)) {
    if (pattern_.values.empty()) return;
    std::vector<std::size_t> order(pattern_.values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return pattern_.values[a] < pattern_.values[b];
    });
    double total = 0;
    for (const std::int32_t weight : pattern_.weights) total += std::max(0, weight);
    double sum = 0;
    for (const std::size_t i : order) {
      const double weight = i < pattern_.weights.size() ? std::max(0, pattern_.weights[i]) : 0;
      if (weight == 0) continue;
      sum += weight;
      sorted_values_.push_back(pattern_.values[i]);
      cumulative_shares_.push_back(sum / total);
    }
  }

  Value At(double u) const {
    if (sorted_values_.empty()) return pattern_.ValueAtQuantile(u);
    const auto found = std::upper_bound(cumulative_shares_.begin(), cumulative_shares_.end(), u);
    const auto index = std::min<std::size_t>(
        static_cast<std::size_t>(found - cumulative_shares_.begin()), sorted_values_.size() - 1);
    return sorted_values_[index];
  }

 private:
  Pattern pattern_;
  std::vector<Value> sorted_values_;
  std::vector<double> cumulative_shares_;
};

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PATTERN_QUANTILES_H_
