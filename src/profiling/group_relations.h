// Groups: columns whose values determine one another in the sample (city,
// state and zip; ticket type and price), drawn together as the sample's
// combinations.
#ifndef TABLOOM_PROFILING_GROUP_RELATIONS_H_
#define TABLOOM_PROFILING_GROUP_RELATIONS_H_

#include <vector>

#include "profiling/relation_columns.h"
#include "profiling/relation_records.h"

namespace tabloom {

/// The most columns in one group: larger groups come close to copying
/// whole sample rows.
inline constexpr std::size_t kMaxGroupColumns = 4;

/// True when in `columns` the value of `from` decides the value of `to`: in
/// the rows holding both, each value of `from` goes with one value of `to`,
/// two values of `from` or more are seen at least twice each, and both
/// columns take two values or more.
bool Determines(const RelationColumn& from, const RelationColumn& to);

/// Groups of text and number columns tied by `Determines` one way or the
/// other, joined pair by pair (ties both ways first, then in table order)
/// while a group stays within `kMaxGroupColumns`. A number column takes
/// part only when it has few values (at most max(10, rows / 2) distinct).
/// Each group lists its columns in table order and every distinct
/// combination of their values over the rows holding any of them, in order
/// of first appearance, with how many rows hold it.
std::vector<GroupRelation> FindGroupRelations(const std::vector<RelationColumn>& columns);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_GROUP_RELATIONS_H_
