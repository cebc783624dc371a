// Profile inference: the profile of one column of the sample table. A column's
// kind comes from the types of its present (non-blank) cells, tested in a
// fixed order with fixed shares; the result is then refined by the header's
// wording and the shapes of its texts (profile_refinement.h).
#ifndef TABLOOM_PROFILING_PROFILE_INFERENCE_H_
#define TABLOOM_PROFILING_PROFILE_INFERENCE_H_

#include <span>
#include <string>
#include <vector>

#include "profiling/column_profile.h"
#include "table/sample_column.h"
#include "table/table_cell_value.h"

namespace tabloom {

/// The final profile of the column `column_name` whose cells, in row order,
/// are `column_cells` (blank cells are skipped). With n present cells, and
/// shares compared as count >= 0.9 * n in double precision:
///   no present cell: `Text` with the one sample "Sample";
///   an id header (`ColumnHeaderHints::IsIdColumn`): `BuildIdColumnProfile`;
///   booleans >= 90 %: `Boolean`, `TrueRatio` = trues / n;
///   texts >= 90 %: `Guid` if all are GUIDs, else `Email` if all are e-mail
///     addresses, else `Categorical` if 2 <= distinct <= max(10, n / 2)
///     and no distinct text is longer than
///     `ColumnValueHeuristics::kMaxCategoryUnits`, else `Text`;
///   dates >= 90 %: `DateTime` over the date cells' range;
///   numbers >= 90 %: all whole gives `SequentialInteger` (distinct, gapless,
///     at least two) or `Integer`, else `Decimal`; held NaN and infinities
///     are not counted as numbers;
///   otherwise `Text` with every present cell's text.
/// Every profile but an id profile then goes through `ApplyHeaderHints`.
/// The profile's role is `ColumnHeaderHints::HeaderRole` of the header.
/// Throws as `FinalizeProfile`.
/// Texts are looked at once per distinct text, however many cells repeat
/// one, and the profile's text lists refer to the column's texts rather
/// than copy them.
ColumnProfile BuildColumnProfile(const std::string& column_name, const SampleColumn& column_cells);

/// As above, over values held one by one.
ColumnProfile BuildColumnProfile(const std::string& column_name,
                                 std::span<const TableCellValue> column_cells);

/// The kind and members that the cell types alone give the column
/// `column_name` (as `BuildColumnProfile` before an id header or
/// `ApplyHeaderHints` is looked at), with its reason.
/// REQUIRES: `present_cells` is not empty and holds no blank cell.
ColumnProfile InferFromCellTypes(const std::string& column_name, const SampleColumn& present_cells);

/// The profile of a column whose header names an identifier: `SequentialInteger`
/// with the `Integer` display format, `IntegerMin`/`IntegerMax` the smallest and
/// largest whole number found (both 0 when none is) and `NextSequentialValue`
/// one past the largest, or 1 when that is not positive (including the
/// wrap-around past the largest 64-bit value). Passed through
/// `FinalizeProfile`, and throws as it does.
ColumnProfile BuildIdColumnProfile(const std::string& column_name,
                                   const SampleColumn& present_cells);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PROFILE_INFERENCE_H_
