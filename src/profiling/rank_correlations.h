// Rank correlations between number and date columns, kept through a Gaussian
// copula: the correlation of the columns' normal scores, and the matrix
// helpers that drawing from it needs.
#ifndef TABLOOM_PROFILING_RANK_CORRELATIONS_H_
#define TABLOOM_PROFILING_RANK_CORRELATIONS_H_

#include <cstddef>
#include <optional>
#include <vector>

#include "profiling/relation_columns.h"
#include "profiling/relation_records.h"

namespace tabloom {

/// The least number of sample rows a correlation is measured over.
inline constexpr std::size_t kMinCorrelationRows = 20;
/// A column joins the copula when its normal scores correlate at least this
/// much with another member's.
inline constexpr double kMinCorrelation = 0.1;
/// The most columns in the copula: drawing costs their count squared per row.
inline constexpr std::size_t kMaxCorrelatedColumns = 24;

/// The standard normal distribution function and its inverse (for p in
/// (0, 1); the ends give -inf and +inf).
double NormalCdf(double z);
double NormalQuantile(double p);

/// The lower-triangular Cholesky factor (row-major, `size` x `size`) of the
/// symmetric matrix `matrix`, or nothing when it is not positive definite.
std::optional<std::vector<double>> CholeskyFactor(const std::vector<double>& matrix,
                                                  std::size_t size);

/// The normal scores of `values` (absent ones stay absent): the standard
/// normal quantile of (rank - 0.5) / count, ties sharing their mean rank.
std::vector<std::optional<double>> NormalScores(const std::vector<std::optional<double>>& values);

/// The margin of a number or date column: up to `kMaxKeptValues` sorted
/// values, discrete with at most max(10, rows / 2) distinct values, and the
/// coarsest step all values are whole multiples of (for numbers a unit of
/// their last decimal place times 1000, 500, 250, 100, 50, 25, 10, 5, 2 or
/// 1, once five values or more show it; for dates a day, an hour, a quarter
/// hour, a minute or a second).
RankMargin MarginOf(const RelationColumn& column);

/// One copula over the number and date columns of `columns` whose position
/// `eligible` holds (derived columns are left out): columns with at least
/// `kMinCorrelationRows` values and two distinct ones, whose normal scores
/// correlate by `kMinCorrelation` or more with another such column over at
/// least `kMinCorrelationRows` rows holding both, the strongest first, up to
/// `kMaxCorrelatedColumns`. Pairs measured over too few rows count as 0. The
/// off-diagonal correlations are shrunk toward 0 as far as needed to keep
/// the matrix positive definite. Nothing when fewer than two columns qualify.
std::optional<RankCorrelation> FindRankCorrelation(const std::vector<RelationColumn>& columns,
                                                   const std::vector<bool>& eligible);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_RANK_CORRELATIONS_H_
