/*
 * Computes two distances between count vectors over the same buckets, each from shares of its
 * side's total. One is the largest gap of cumulative shares (Kolmogorov-Smirnov), the other half
 * the summed gaps of shares (total variation). `ScoreOf` turns either into a score. Both give
 * nothing when a side's total is not positive.
 */
#include "report/distribution_scores.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tabloom {
namespace {

std::int64_t Total(const std::vector<std::int64_t>& counts) {
  return std::accumulate(counts.begin(), counts.end(), std::int64_t{0});
}

// Shares of equal distributions with different totals can differ in the
// last bits; such a gap is no difference.
double Cleaned(double distance) { return distance < 1e-12 ? 0.0 : distance; }

}  // namespace

std::optional<double> KolmogorovSmirnovStatistic(const std::vector<std::int64_t>& a,
                                                 const std::vector<std::int64_t>& b) {
  const std::int64_t total_a = Total(a);
  const std::int64_t total_b = Total(b);
  if (total_a <= 0 || total_b <= 0) return std::nullopt;
  std::int64_t cumulative_a = 0;
  std::int64_t cumulative_b = 0;
  double largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    cumulative_a += a[i];
    cumulative_b += b[i];
    // Shares are taken against the final totals, so both cumulative shares reach 1 at the last
    // bucket. For {1, 0, 0, 1} against {0, 1, 1, 0}, the gap after the first bucket is 0.5 - 0 =
    // 0.5.
    const double gap = std::abs(static_cast<double>(cumulative_a) / static_cast<double>(total_a) -
                                static_cast<double>(cumulative_b) / static_cast<double>(total_b));
    largest = std::max(largest, gap);
  }
  return Cleaned(largest);
}

std::optional<double> TotalVariationDistance(const std::vector<std::int64_t>& a,
                                             const std::vector<std::int64_t>& b) {
  const std::int64_t total_a = Total(a);
  const std::int64_t total_b = Total(b);
  if (total_a <= 0 || total_b <= 0) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sum += std::abs(static_cast<double>(a[i]) / static_cast<double>(total_a) -
                    static_cast<double>(b[i]) / static_cast<double>(total_b));
  }
  // The min keeps the distance at most 1, so a score from `ScoreOf` never drops below 0, however
  // the summed shares round.
  return Cleaned(std::min(1.0, sum / 2));
}

std::optional<double> ScoreOf(std::optional<double> distance) {
  if (!distance) return std::nullopt;
  return 1 - *distance;
}

}  // namespace tabloom
