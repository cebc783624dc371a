// Arithmetic relations: a number column that is the product, sum or
// difference of two others in every sample row, to its decimal places.
#ifndef TABLOOM_PROFILING_ARITHMETIC_RELATIONS_H_
#define TABLOOM_PROFILING_ARITHMETIC_RELATIONS_H_

#include <vector>

#include "profiling/relation_columns.h"
#include "profiling/relation_records.h"

namespace tabloom {

/// The least number of sample rows holding all three columns that shows a
/// relation.
inline constexpr std::size_t kMinArithmeticRows = 3;

/// The result of `operation` on `left` and `right`.
double Apply(ArithmeticRelation::Operation operation, double left, double right);

/// Relations `result` = `left` op `right` among the number columns of
/// `columns`: in each of at least `kMinArithmeticRows` rows holding all
/// three, the result lies within half a unit of its last decimal place of
/// the exact value, and every one of the three takes two values or more in
/// those rows (so a column of ones does not make a product). Each column is
/// the result of at most one relation and three columns are in at most one;
/// results are looked for from the last column back, as derived columns
/// tend to stand right of their parts, and products before sums before
/// differences.
std::vector<ArithmeticRelation> FindArithmeticRelations(const std::vector<RelationColumn>& columns);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_ARITHMETIC_RELATIONS_H_
