// Cells of the text patterns that `--keep-patterns` learned: codes, e-mail
// addresses and person names built on the row's generated person, and free
// text from the samples' words, each kept distinct where the patterns say so.
#ifndef TABLOOM_SYNTHESIS_TEXT_CELL_MAKER_H_
#define TABLOOM_SYNTHESIS_TEXT_CELL_MAKER_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "profiling/column_profile.h"
#include "synthesis/learned_cell_maker.h"

namespace tabloom {

/// The maker of `profile`'s cells when its text patterns decide them; null
/// otherwise. Throws `InvalidOperationError` naming the column when an
/// e-mail style does not parse.
std::shared_ptr<const LearnedCellMaker> MakeTextCellMaker(const ColumnProfile& profile,
                                                          const LearnedCellContext& context);

/// The key of the permutations of `name` in the run seeded `run_seed`: the
/// columns that show one column's persons share it.
std::uint64_t PatternKey(std::uint64_t run_seed, std::string_view name);

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_TEXT_CELL_MAKER_H_
