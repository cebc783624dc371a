// Conditional blanks: a column blank exactly when another column holds given
// values (a resolution date blank while the status is Open).
#ifndef TABLOOM_PROFILING_BLANK_RELATIONS_H_
#define TABLOOM_PROFILING_BLANK_RELATIONS_H_

#include <vector>

#include "profiling/relation_columns.h"
#include "profiling/relation_records.h"

namespace tabloom {

/// For each column with at least two blank and two present cells, the text
/// column (at most max(10, rows / 2) values) whose values in the rows where
/// it is blank never occur in the rows where it is present, when those
/// blank rows repeat a value (more blank rows than values), so that a column
/// of distinct texts does not explain blanks by chance. Of several such
/// columns the one needing the fewest values wins, then the first in table
/// order. A blank condition cell counts as the value "".
std::vector<BlankRelation> FindBlankRelations(const std::vector<RelationColumn>& columns);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_BLANK_RELATIONS_H_
