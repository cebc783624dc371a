/*
 * Learns a number column's decimals, step and spread from sample values, and maps new values back
 * onto that grid. Learn first finds the decimals every value needs. It then keeps either the
 * distinct values with their counts, or the sorted samples plus a common step. Round, RoundUp and
 * ValueAtQuantile read those fields to place generated values on the same grid.
 */
#include "profiling/number_pattern.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tabloom {
namespace {

// Powers of ten up to the most decimals kept, exact as doubles.
double PowerOfTen(int exponent) {
  // The table is built once, on the first call; the clamp below keeps any exponent inside it.
  static const auto powers = [] {
    std::vector<double> p(NumberPattern::kMaxDecimals + 1, 1.0);
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  return powers[static_cast<std::size_t>(std::clamp(exponent, 0, NumberPattern::kMaxDecimals))];
}

// Scaled values beyond this are not whole-number counts of a unit.
constexpr double kMaxUnits = 9e15;

// The common step of `numbers` at `decimals` places: the greatest common
// divisor of their counts of the unit 10^-decimals, when it is more than one
// unit; 0 otherwise.
double CommonStep(std::span<const double> numbers, int decimals) {
  const double scale = PowerOfTen(decimals);
  std::uint64_t divisor = 0;
  for (double x : numbers) {
    const double units = std::round(std::abs(x) * scale);
    // Past 9e15, just under 2^53, doubles no longer hold every whole number, so no step is
    // reported.
    if (units > kMaxUnits) return 0;
    divisor = std::gcd(divisor, static_cast<std::uint64_t>(units));
  }
  // gcd(0, n) is n, so the first value seeds the divisor. At 2 decimals, 3.5, 1.25, 2, 8 and 4.75
  // give 350, 125, 200, 800 and 475 units, gcd 25, so the step is 0.25. A gcd of 1 only repeats
  // the decimals, and all zeros give 0.
  return divisor > 1 ? static_cast<double>(divisor) / scale : 0;
}

}  // namespace

int NumberPattern::DecimalsOf(double x) {
  const double magnitude = std::abs(x);
  for (int d = 0; d < kMaxDecimals; ++d) {
    const double scaled = magnitude * PowerOfTen(d);
    if (scaled > kMaxUnits) return d;
    // The relative tolerance absorbs binary noise: 0.1 + 0.2 scaled by 10 is 3.0000000000000004,
    // close enough to whole to give 1 decimal.
    if (std::abs(scaled - std::round(scaled)) <= 1e-11 * std::max(1.0, scaled)) return d;
  }
  return kMaxDecimals;
}

NumberPattern NumberPattern::Learn(std::span<const double> numbers, std::size_t category_cap) {
  NumberPattern pattern;
  for (double x : numbers) pattern.decimals = std::max(pattern.decimals, DecimalsOf(x));
  std::vector<double> distinct;
  std::vector<std::int32_t> counts;
  std::unordered_map<double, std::size_t> index_of;
  for (double x : numbers) {
    // -0.0 and 0.0 compare equal; the key is normalised so both count as one value.
    const auto [it, inserted] = index_of.try_emplace(x == 0 ? 0.0 : x, distinct.size());
    if (inserted) {
      distinct.push_back(x);
      counts.push_back(1);
    } else {
      ++counts[it->second];
    }
  }
  const bool repeats = distinct.size() < numbers.size();
  // With cap 10, the samples 7, 19, 19, 7, 19 give values 7 and 19 with weights 2 and 3; five
  // distinct values with no repeat go to points.
  if (distinct.size() == 1 || (distinct.size() <= category_cap && repeats)) {
    pattern.values = std::move(distinct);
    pattern.weights = std::move(counts);
    return pattern;
  }
  // A step needs enough distinct values to be more than chance.
  if (distinct.size() >= 5) pattern.step = CommonStep(numbers, pattern.decimals);
  pattern.points.assign(numbers.begin(), numbers.end());
  std::sort(pattern.points.begin(), pattern.points.end());
  return pattern;
}

double NumberPattern::Round(double x) const {
  if (step > 0) {
    const double steps = std::round(x / step);
    x = steps * step;
  }
  const double scale = PowerOfTen(decimals);
  // Rounding to the decimals also strips the noise left by steps * step; at or beyond kMaxUnits
  // the value is left as it is.
  if (std::abs(x) * scale < kMaxUnits) x = std::round(x * scale) / scale;
  return x;
}

double NumberPattern::RoundUp(double x) const {
  if (!values.empty()) {
    std::optional<double> least;
    for (double value : values) {
      if (value >= x && (!least || value < *least)) least = value;
    }
    return least.value_or(x);
  }
  const double rounded = Round(x);
  if (rounded >= x) return rounded;
  // A rounded value below x moves up one grid unit. With step 10.5, 42.01 rounds to 42 and then
  // becomes 52.5; with two decimals, 27.821 rounds to 27.82 and then becomes 27.83.
  const double unit = step > 0 ? step : 1 / PowerOfTen(decimals);
  return Round(rounded + unit);
}

double NumberPattern::ValueAtQuantile(double u) const {
  // For example, points 1, 2, 2, 100 and u = 0.9 give position 2.7, so x = 2 + 0.7 * 98 = 70.6.
  const double position = std::clamp(u, 0.0, 1.0) * static_cast<double>(points.size() - 1);
  const auto below = static_cast<std::size_t>(position);
  const std::size_t above = std::min(below + 1, points.size() - 1);
  const double fraction = position - static_cast<double>(below);
  const double x = points[below] + fraction * (points[above] - points[below]);
  // Rounding to a step can land past either end, so the result is clamped back into the sample's
  // range.
  return std::clamp(Round(x), points.front(), points.back());
}

}  // namespace tabloom
