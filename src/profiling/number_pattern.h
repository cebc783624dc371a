// How a number column's values are spread, learned from its cells: the
// decimal places to keep, a common step, and either the few values it holds
// with their counts or the sorted sample values whose piecewise-linear
// quantile function new values are drawn from. Skewed columns thus stay
// skewed, and every value stays within the sample's smallest and largest.
#ifndef TABLOOM_PROFILING_NUMBER_PATTERN_H_
#define TABLOOM_PROFILING_NUMBER_PATTERN_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "profiling/pattern_quantiles.h"

namespace tabloom {

struct NumberPattern {
  /// The most decimal places to keep.
  static constexpr int kMaxDecimals = 15;

  /// Decimal places of every value, 0 to `kMaxDecimals`.
  int decimals = 0;
  /// When above 0, every value is a whole multiple of it (500, 0.25).
  double step = 0;
  /// Drawn by weight when not empty: the distinct values, in order of first
  /// appearance, and how many sample cells held each.
  std::vector<double> values;
  std::vector<std::int32_t> weights;
  /// Otherwise: the sample values in ascending order, duplicates kept.
  std::vector<double> points;

  /// The pattern of `numbers` (finite, at least one), in a column whose
  /// category cap is `category_cap`: values by weight when no more than
  /// `category_cap` distinct values occur and one of them repeats (or only
  /// one occurs); sorted points otherwise.
  static NumberPattern Learn(std::span<const double> numbers, std::size_t category_cap);

  /// The decimal places `x` needs, at most `kMaxDecimals`: 2.5 gives 1,
  /// 0.1 + 0.2 gives 1 (noise past the 11th significant digit is ignored).
  static int DecimalsOf(double x);

  /// The value at quantile `u` (0 to 1) of the points, interpolated
  /// between neighbouring sorted points, then rounded to the step and the
  /// decimals and kept within the first and last point. REQUIRES: `points`
  /// is not empty.
  double ValueAtQuantile(double u) const;

  /// `x` rounded to the step (when set) and to the decimals, halves away
  /// from zero.
  double Round(double x) const;

  /// The least value the column can hold that is not below `x`: the least
  /// of `values` at or above it when values go by weight (`x` itself when
  /// none is), otherwise `x` raised to the step and the decimals. A value
  /// that must stay above another keeps the column's grid this way.
  double RoundUp(double x) const;
};

/// A number pattern's values by quantile, worked out once, so that one draw
/// u in [0, 1) per cell gives a value of the column's learned distribution
/// (and a rank-correlated draw keeps its rank): values by weight are taken in
/// ascending order, each over a share of [0, 1) as large as its weight's
/// share; points through `NumberPattern::ValueAtQuantile`.
using NumberQuantiles = PatternQuantiles<NumberPattern, double>;

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_NUMBER_PATTERN_H_
