/*
 * Finds a group of number and date columns whose orderings move together and describes it. Each
 * eligible column's values are turned into normal scores of their ranks. Pairwise Pearson
 * correlations of those scores fill a matrix, and only the columns correlating strongly enough
 * with another are kept, up to `kMaxCorrelatedColumns`. The off-diagonal entries are then shrunk
 * until `CholeskyFactor` accepts the matrix. Each kept column also gets a `RankMargin` from
 * `MarginOf`: its kept quantiles and the grid step its values lie on.
 */
#include "profiling/rank_correlations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace tabloom {
namespace {

// Pearson correlation of two score lists over the rows holding both, or
// nothing over fewer than `kMinCorrelationRows` rows or without spread.
std::optional<double> Correlation(const std::vector<std::optional<double>>& x,
                                  const std::vector<std::optional<double>>& y) {
  // Single-pass sums; only rows where both lists hold a value count toward `n`.
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  std::size_t n = 0;
  for (std::size_t row = 0; row < x.size() && row < y.size(); ++row) {
    if (!x[row] || !y[row]) continue;
    const double a = *x[row];
    const double b = *y[row];
    sx += a;
    sy += b;
    sxx += a * a;
    syy += b * b;
    sxy += a * b;
    ++n;
  }
  if (n < kMinCorrelationRows) return std::nullopt;
  const auto count = static_cast<double>(n);
  // Spread as sum of squares minus (sum)² / n. Rounding can make it zero or slightly negative for
  // a constant list, hence the `<= 0` test below.
  const double vx = sxx - sx * sx / count;
  const double vy = syy - sy * sy / count;
  if (vx <= 0 || vy <= 0) return std::nullopt;
  // Clamped because rounding can push the ratio just past ±1.
  return std::clamp((sxy - sx * sy / count) / std::sqrt(vx * vy), -1.0, 1.0);
}

// Counts distinct present values by exact equality after sorting; missing entries are ignored.
std::size_t DistinctCount(const std::vector<std::optional<double>>& values) {
  std::vector<double> present;
  for (const std::optional<double>& value : values) {
    if (value) present.push_back(*value);
  }
  std::sort(present.begin(), present.end());
  return static_cast<std::size_t>(std::unique(present.begin(), present.end()) - present.begin());
}

// True when every value is within 1e-6 of a whole number of steps; an empty list gives true.
bool AllMultiples(const std::vector<double>& values, double step) {
  return std::all_of(values.begin(), values.end(), [step](double value) {
    const double count = value / step;
    return std::fabs(count - std::round(count)) < 1e-6;
  });
}

}  // namespace

RankMargin MarginOf(const RelationColumn& column) {
  RankMargin margin;
  margin.dates = column.family == RelationFamily::Date;
  std::vector<double> sorted;
  for (const std::optional<double>& value : column.values) {
    if (value) sorted.push_back(*value);
  }
  std::sort(sorted.begin(), sorted.end());
  const std::size_t distinct = DistinctCount(column.values);
  // The cut-off is the larger of 10 and half the row count, missing rows included; 30 rows allow
  // up to 15 distinct values.
  margin.discrete = distinct <= std::max<std::size_t>(10, column.values.size() / 2);
  if (margin.dates) {
    // Date values are in days, so the fallback step is one second. Non-whole-day values try an
    // hour, a quarter hour and a minute, the coarsest that fits winning.
    margin.step = 1.0 / 86400;
    if (column.whole_days) {
      margin.step = 1;
    } else {
      for (const double step : {1.0 / 24, 1.0 / 96, 1.0 / 1440}) {
        if (AllMultiples(sorted, step)) {
          margin.step = step;
          break;
        }
      }
    }
  } else {
    // The base step is one unit of the column's shown decimals (0.01 for two). With at least five
    // distinct values the coarsest fitting multiple wins: 25, 50 and 75 fail 50 and fit 25.
    const double unit = std::pow(10.0, -column.decimals);
    margin.step = unit;
    if (distinct >= 5) {
      for (const double times : {1000.0, 500.0, 250.0, 100.0, 50.0, 25.0, 10.0, 5.0, 2.0}) {
        if (AllMultiples(sorted, unit * times)) {
          margin.step = unit * times;
          break;
        }
      }
    }
  }
  // `sorted` is moved only here, after the step search has finished reading it.
  margin.points = KeptQuantiles(std::move(sorted));
  return margin;
}

// Standard normal CDF written through `erfc`.
double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Acklam's rational approximation (relative error below 1.2e-9), which is
// far finer than any sample's ranks.
double NormalQuantile(double p) {
  // The probability ends map to infinities; `NormalScores` only passes values strictly inside (0,
  // 1).
  if (p <= 0) return -std::numeric_limits<double>::infinity();
  if (p >= 1) return std::numeric_limits<double>::infinity();
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                                 -2.759285104469687e+02, 1.383577518672690e+02,
                                 -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                                 -1.556989798598866e+02, 6.680131188771972e+01,
                                 -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                                 -2.400758277161838e+00, -2.549732539343734e+00,
                                 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01,
                                 2.445134137142996e+00, 3.754408661907416e+00};
  constexpr double kLow = 0.02425;
  // Lower tail; the upper tail below is its mirror through `1 - p`, and the middle uses the
  // central formula.
  if (p < kLow) {
    const double q = std::sqrt(-2 * std::log(p));
    return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  if (p > 1 - kLow) {
    const double q = std::sqrt(-2 * std::log(1 - p));
    return -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
           ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  const double q = p - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

// The input is a row-major `size`×`size` matrix, and the result is the lower-triangular factor in
// the same layout.
std::optional<std::vector<double>> CholeskyFactor(const std::vector<double>& matrix,
                                                  std::size_t size) {
  if (matrix.size() != size * size) return std::nullopt;
  std::vector<double> factor(size * size, 0.0);
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      double sum = matrix[i * size + j];
      for (std::size_t k = 0; k < j; ++k) sum -= factor[i * size + k] * factor[j * size + k];
      if (i == j) {
        // A pivot this small makes the draws hang on rounding.
        if (!(sum > 1e-9)) return std::nullopt;
        factor[i * size + i] = std::sqrt(sum);
      } else {
        factor[i * size + j] = sum / factor[j * size + j];
      }
    }
  }
  return factor;
}

// Missing rows stay empty in the output, and tied values share one score. For 3, 1, 1, 7 the two
// 1s get mean rank 1.5 and p = 0.25, while 3 gets p = 0.625 and 7 gets p = 0.875.
std::vector<std::optional<double>> NormalScores(const std::vector<std::optional<double>>& values) {
  std::vector<std::size_t> order;
  for (std::size_t row = 0; row < values.size(); ++row) {
    if (values[row]) order.push_back(row);
  }
  // The sort is stable, so a run of equal values stays in row order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return *values[a] < *values[b]; });
  std::vector<std::optional<double>> scores(values.size());
  const auto count = static_cast<double>(order.size());
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start + 1;
    while (end < order.size() && *values[order[end]] == *values[order[start]]) ++end;
    // Ranks start..end-1 (from 0) share their mean, start + (end - start - 1) / 2.
    const double rank = static_cast<double>(start + end - 1) / 2.0 + 1.0;
    const double score = NormalQuantile((rank - 0.5) / count);
    for (std::size_t k = start; k < end; ++k) scores[order[k]] = score;
    start = end;
  }
  return scores;
}

std::optional<RankCorrelation> FindRankCorrelation(const std::vector<RelationColumn>& columns,
                                                   const std::vector<bool>& eligible) {
  std::vector<std::size_t> candidates;
  std::vector<std::vector<std::optional<double>>> scores;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const RelationColumn& column = columns[i];
    // Columns past the end of `eligible` are treated as ineligible.
    if (i >= eligible.size() || !eligible[i]) continue;
    if (column.family != RelationFamily::Number && column.family != RelationFamily::Date) continue;
    // A column needs enough present rows and at least two distinct values, otherwise its scores
    // have no spread.
    if (column.PresentCount() < kMinCorrelationRows || DistinctCount(column.values) < 2) continue;
    candidates.push_back(i);
    scores.push_back(NormalScores(column.values));
  }
  const std::size_t count = candidates.size();
  // Row-major candidate matrix; a pair without a correlation counts as 0.
  std::vector<double> all(count * count, 0.0);
  // Each candidate's largest absolute correlation with any other candidate.
  std::vector<double> strongest(count, 0.0);
  for (std::size_t i = 0; i < count; ++i) {
    all[i * count + i] = 1;
    for (std::size_t j = i + 1; j < count; ++j) {
      const double r = Correlation(scores[i], scores[j]).value_or(0.0);
      all[i * count + j] = all[j * count + i] = r;
      strongest[i] = std::max(strongest[i], std::fabs(r));
      strongest[j] = std::max(strongest[j], std::fabs(r));
    }
  }
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < count; ++i) {
    if (strongest[i] >= kMinCorrelation) chosen.push_back(i);
  }
  // Strongest first, ties kept in column order. After truncation the chosen list is sorted back,
  // so the relation lists columns in table order.
  std::stable_sort(chosen.begin(), chosen.end(),
                   [&](std::size_t a, std::size_t b) { return strongest[a] > strongest[b]; });
  if (chosen.size() > kMaxCorrelatedColumns) chosen.resize(kMaxCorrelatedColumns);
  std::sort(chosen.begin(), chosen.end());
  // A relation needs at least two columns.
  if (chosen.size() < 2) return std::nullopt;

  const std::size_t size = chosen.size();
  RankCorrelation relation;
  for (const std::size_t c : chosen) {
    relation.columns.push_back(columns[candidates[c]].name);
    relation.margins.push_back(MarginOf(columns[candidates[c]]));
  }
  // Pairwise correlations need not form a positive definite matrix; shrink
  // them until they do.
  for (double shrink = 1.0; shrink > 0; shrink -= 0.02) {
    relation.correlations.assign(size * size, 0.0);
    for (std::size_t i = 0; i < size; ++i) {
      for (std::size_t j = 0; j < size; ++j) {
        relation.correlations[i * size + j] =
            i == j ? 1.0 : std::round(shrink * all[chosen[i] * count + chosen[j]] * 1e4) / 1e4;
      }
    }
    if (CholeskyFactor(relation.correlations, size)) return relation;
  }
  return std::nullopt;
}

}  // namespace tabloom
