// Makers of number and date cells from what `--keep-patterns` learned: one
// draw per cell through the column's quantile function (`NumberQuantiles`,
// `DateQuantiles`), which gives a few values by their weights or a value
// between neighbouring sorted samples.
#ifndef TABLOOM_SYNTHESIS_LEARNED_VALUE_MAKERS_H_
#define TABLOOM_SYNTHESIS_LEARNED_VALUE_MAKERS_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "profiling/date_pattern.h"
#include "profiling/number_pattern.h"
#include "synthesis/learned_cell_maker.h"

namespace tabloom {

/// Cells of an `Integer` (whole numbers) or `Decimal`/`Currency` column
/// (doubles). REQUIRES: `pattern` holds values with weights or points.
std::shared_ptr<const LearnedCellMaker> MakeNumberMaker(const NumberPattern& pattern,
                                                        bool whole_numbers);

/// Cells of a `DateTime` column. REQUIRES: `pattern` holds values with
/// weights or points.
std::shared_ptr<const LearnedCellMaker> MakeDateMaker(const DatePattern& pattern);

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_LEARNED_VALUE_MAKERS_H_
