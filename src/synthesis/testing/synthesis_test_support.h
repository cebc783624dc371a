// Test helpers: column profiles built the way the profiler builds them (a
// default profile copied with changes) and seeded random streams. Cell values
// print through the table's test support.
#ifndef TABLOOM_SYNTHESIS_TESTING_SYNTHESIS_TEST_SUPPORT_H_
#define TABLOOM_SYNTHESIS_TESTING_SYNTHESIS_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <utility>

#include "profiling/column_header_hints.h"
#include "profiling/column_profile.h"
#include "synthesis/random_generator.h"
#include "table/testing/table_test_support.h"

namespace tabloom {

using Members = ColumnProfile::Members;

/// A profile named `name` of kind `kind`, with the role its header gives it
/// (as profiling judges it) and the changes `change(Members&)` makes.
template <typename Change>
ColumnProfile Profile(std::string name, ColumnDataKind kind, Change&& change) {
  const ColumnRole role = ColumnHeaderHints::HeaderRole(name);
  return ColumnProfile(std::move(name)).With([&](Members& members) {
    members.kind = kind;
    members.role = role;
    std::forward<Change>(change)(members);
  });
}

ColumnProfile Profile(std::string name, ColumnDataKind kind);

/// The value stream of the first block of a run under `seed`, the stream
/// the row generator draws its first rows from.
RandomGenerator SeededRandom(std::int32_t seed);

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_TESTING_SYNTHESIS_TEST_SUPPORT_H_
