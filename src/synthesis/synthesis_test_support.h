// Test helpers: column profiles built the way the profiler builds them (a
// default profile copied with changes), seeded random streams, and readable
// cell values in failure messages.
#ifndef TABLOOM_SYNTHESIS_SYNTHESIS_TEST_SUPPORT_H_
#define TABLOOM_SYNTHESIS_SYNTHESIS_TEST_SUPPORT_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "profiling/column_header_hints.h"
#include "profiling/column_profile.h"
#include "synthesis/random_generator.h"
#include "table/table_cell_value.h"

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

inline ColumnProfile Profile(std::string name, ColumnDataKind kind) {
  return Profile(std::move(name), kind, [](Members&) {});
}

/// The value stream of the first block of a run under `seed`, the stream
/// the row generator draws its first rows from.
inline RandomGenerator SeededRandom(std::int32_t seed) {
  return RandomGenerator::ForBlock(RandomGenerator::RunSeed(seed), 0,
                                   RandomGenerator::Stream::Values);
}

/// Shows a cell as its kind and text form in test output.
inline void PrintTo(const TableCellValue& value, std::ostream* os) {
  *os << "cell(" << static_cast<int>(value.Kind()) << ": " << value.AsString().value_or("") << ")";
}

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_SYNTHESIS_TEST_SUPPORT_H_
