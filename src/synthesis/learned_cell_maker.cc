/*
 * Chooses a learned maker for one column from its profile's patterns. Number patterns serve
 * Integer, Decimal and Currency columns, and date patterns serve DateTime columns. A profile
 * without patterns, a missing pattern of the needed sort, or any other kind returns null, so the
 * kind's own rule makes the values.
 */
#include "synthesis/learned_cell_maker.h"

#include "profiling/learned_patterns.h"
#include "synthesis/learned_value_makers.h"

namespace tabloom {

std::shared_ptr<const LearnedCellMaker> MakeLearnedCellMaker(const ColumnProfile& profile,
                                                             const LearnedCellContext& context) {
  (void)context;
  const LearnedPatterns* patterns = profile.Patterns();
  if (patterns == nullptr) return nullptr;
  switch (profile.Kind()) {
    case ColumnDataKind::Integer:
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency:
      if (patterns->numbers) {
        // Only Integer asks for whole numbers; Decimal and Currency cells come out as doubles.
        return MakeNumberMaker(*patterns->numbers, profile.Kind() == ColumnDataKind::Integer);
      }
      break;
    case ColumnDataKind::DateTime:
      if (patterns->dates) return MakeDateMaker(*patterns->dates);
      break;
    case ColumnDataKind::Boolean:
    case ColumnDataKind::SequentialInteger:
    case ColumnDataKind::Guid:
    case ColumnDataKind::Email:
    case ColumnDataKind::Categorical:
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName:
    case ColumnDataKind::UsState:
    case ColumnDataKind::Phone:
    case ColumnDataKind::Address:
    case ColumnDataKind::Text: break;
  }
  return nullptr;
}

}  // namespace tabloom
