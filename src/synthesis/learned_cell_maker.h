// Cells made by what `--keep-patterns` learned. The row generator asks
// `MakeLearnedCellMaker` once per column; a column whose learned patterns
// decide its values gets a maker, which then makes every present cell of the
// column in place of the kind's rule. Blanks are the generator's own step,
// before the maker is asked.
#ifndef TABLOOM_SYNTHESIS_LEARNED_CELL_MAKER_H_
#define TABLOOM_SYNTHESIS_LEARNED_CELL_MAKER_H_

#include <cstdint>
#include <memory>

#include "profiling/column_profile.h"
#include "synthesis/name_style.h"
#include "synthesis/random_generator.h"
#include "table/table_cell_value.h"

namespace tabloom {

class LearnedCellMaker {
 public:
  virtual ~LearnedCellMaker() = default;
  /// The cell of row `row_index` (from 0) with row id `row_id`. Draws only
  /// from `random`, the row's block stream, so blocks stay independent.
  virtual TableCellValue Make(RandomGenerator& random, std::int64_t row_index,
                              std::int64_t row_id) const = 0;
};

/// What a maker may need of the run.
struct LearnedCellContext {
  NameStyle name_style = NameStyle::Mock;
  std::int64_t row_count = 0;
};

/// The maker of `profile`'s cells, or null when its patterns (or their
/// absence) leave the values to the kind's rule.
std::shared_ptr<const LearnedCellMaker> MakeLearnedCellMaker(const ColumnProfile& profile,
                                                             const LearnedCellContext& context);

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_LEARNED_CELL_MAKER_H_
