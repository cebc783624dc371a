#include "synthesis/learned_cell_maker.h"

#include "profiling/learned_patterns.h"

namespace tabloom {

std::shared_ptr<const LearnedCellMaker> MakeLearnedCellMaker(const ColumnProfile& profile,
                                                             const LearnedCellContext& context) {
  (void)context;
  if (profile.Patterns() == nullptr) return nullptr;
  return nullptr;
}

}  // namespace tabloom
