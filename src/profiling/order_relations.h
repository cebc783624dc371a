// Order relations: two number or two date columns where one is never below
// the other, in every sample row that holds both.
#ifndef TABLOOM_PROFILING_ORDER_RELATIONS_H_
#define TABLOOM_PROFILING_ORDER_RELATIONS_H_

#include <vector>

#include "profiling/relation_columns.h"
#include "profiling/relation_records.h"

namespace tabloom {

/// The least number of sample rows holding both columns that shows an order.
inline constexpr std::size_t kMinOrderRows = 3;

/// Every pair of `columns` of one family (numbers or dates) where `later` >=
/// `earlier` in each of at least `kMinOrderRows` rows holding both, and whose
/// ranges overlap (min of `later` < max of `earlier`): pairs whose ranges do
/// not overlap stay ordered without help. An order implied by two others
/// (a <= b <= c gives a <= c) is left out. Two columns equal in every row
/// give one relation, from the earlier column in table order. An order is
/// tight when its largest gap is at most half the later column's spread. Only columns
/// whose position `may_follow` holds are looked at as the later side.
std::vector<OrderRelation> FindOrderRelations(const std::vector<RelationColumn>& columns,
                                              const std::vector<bool>& may_follow);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_ORDER_RELATIONS_H_
