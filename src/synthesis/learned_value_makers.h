// Makers of number and date cells from what `--keep-patterns` learned: a
// few values drawn by their weights, or a draw through the sample's
// piecewise-linear quantile function.
#ifndef TABLOOM_SYNTHESIS_LEARNED_VALUE_MAKERS_H_
#define TABLOOM_SYNTHESIS_LEARNED_VALUE_MAKERS_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "profiling/date_pattern.h"
#include "profiling/number_pattern.h"
#include "synthesis/learned_cell_maker.h"

namespace tabloom {

/// Picks a position by weight: one draw of a whole number below the total.
class WeightedPick {
 public:
  /// REQUIRES: `weights` is not empty and some weight is above 0.
  explicit WeightedPick(const std::vector<std::int32_t>& weights);
  std::size_t Pick(RandomGenerator& random) const;

 private:
  std::vector<std::int64_t> sums_;
};

/// Cells of an `Integer` (whole numbers) or `Decimal`/`Currency` column
/// (doubles). REQUIRES: `pattern` holds values with weights or points.
std::shared_ptr<const LearnedCellMaker> MakeNumberMaker(const NumberPattern& pattern,
                                                        bool whole_numbers);

/// Cells of a `DateTime` column. REQUIRES: `pattern` holds values with
/// weights or points.
std::shared_ptr<const LearnedCellMaker> MakeDateMaker(const DatePattern& pattern);

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_LEARNED_VALUE_MAKERS_H_
