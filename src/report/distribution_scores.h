// How far the output's distribution of a column lies from the sample's, as
// scores from 0 (nothing alike) to 1 (the same distribution).
#ifndef TABLOOM_REPORT_DISTRIBUTION_SCORES_H_
#define TABLOOM_REPORT_DISTRIBUTION_SCORES_H_

#include <cstdint>
#include <optional>
#include <vector>

namespace tabloom {

/// The Kolmogorov-Smirnov statistic of two distributions counted over the
/// same ordered buckets: the largest gap between their cumulative shares at
/// any bucket boundary. With a bucket for each distinct value of one side and
/// one for each gap between them, this is the exact two-sample statistic.
/// Nothing when either side counts nothing. REQUIRES: equal sizes.
std::optional<double> KolmogorovSmirnovStatistic(const std::vector<std::int64_t>& a,
                                                 const std::vector<std::int64_t>& b);

/// The total variation distance of two distributions counted over the same
/// categories: half the sum of the gaps between their shares. Nothing when
/// either side counts nothing. REQUIRES: equal sizes.
std::optional<double> TotalVariationDistance(const std::vector<std::int64_t>& a,
                                             const std::vector<std::int64_t>& b);

/// 1 - `distance`, or nothing.
std::optional<double> ScoreOf(std::optional<double> distance);

}  // namespace tabloom

#endif  // TABLOOM_REPORT_DISTRIBUTION_SCORES_H_
