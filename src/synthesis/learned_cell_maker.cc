#include "synthesis/learned_cell_maker.h"

#include "profiling/learned_patterns.h"
#include "synthesis/text_cell_maker.h"

namespace tabloom {

std::shared_ptr<const LearnedCellMaker> MakeLearnedCellMaker(const ColumnProfile& profile,
                                                             const LearnedCellContext& context) {
  if (profile.Patterns() == nullptr) return nullptr;
  if (auto maker = MakeTextCellMaker(profile, context)) return maker;
  return nullptr;
}

}  // namespace tabloom
