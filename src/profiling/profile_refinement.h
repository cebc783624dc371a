// Profile refinement: corrects an inferred profile by the header's wording and
// the shapes of the column's texts, adds the usual statuses to a status
// column, and widens number and date ranges that the samples left flat so that
// the generated column still varies. Every step returns a changed copy.
#ifndef TABLOOM_PROFILING_PROFILE_REFINEMENT_H_
#define TABLOOM_PROFILING_PROFILE_REFINEMENT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "table/sample_column.h"

namespace tabloom {

/// How far a date range of a single day is widened either way, and how far a
/// date range measured from today reaches either way when generating.
inline constexpr std::int64_t kDateWideningDays = 180;

/// "Active", "Inactive", "Pending", "On Hold", "Closed".
const std::vector<std::string>& DefaultStatusCategories();

/// Applies the header's wording to `profile`, for the column `column_name`
/// whose present cells are `present_cells`, then returns `FinalizeProfile` of
/// the result. In order:
///  1. the first header test that holds: person name, first name, last name
///     (kind only), US state (texts as samples), date (the cells' date range,
///     or from one year before today to today when no cell is a date),
///     status (`Categorical` over the distinct texts of at most
///     `ColumnValueHeuristics::kMaxCategoryUnits` units, case-insensitively,
///     each of weight 1; "Active" when there are none);
///  2. a phone header, or a `Categorical`/`Text` column of phone-shaped texts,
///     makes `Phone`; otherwise the same for addresses makes `Address`;
///  3. a money header over cells holding numbers makes `Currency` over their
///     range;
///  4. `SequentialInteger` and `Integer` get the `Integer` display format.
/// Throws as `FinalizeProfile`.
ColumnProfile ApplyHeaderHints(std::string_view column_name, const SampleColumn& present_cells,
                               const ColumnProfile& profile);

/// `EnrichStatusCategories`, `ExpandFlatNumericRanges` and
/// `ExpandFlatDateRanges` in that order; a `DateTime` result gets the `Date`
/// display format. Throws as `ExpandFlatDateRanges`.
ColumnProfile FinalizeProfile(std::string_view column_name, const ColumnProfile& profile);

/// For a `Categorical` profile under a status header: merges categories that
/// differ only in letter case (summing their weights, a missing weight
/// counting 1, the first spelling kept) and appends each default status not
/// yet present in any case, with weight 1. Any other profile is returned
/// unchanged.
ColumnProfile EnrichStatusCategories(std::string_view column_name, const ColumnProfile& profile);

/// Widens a flat range, at most one rule applying:
///  - money (`Currency` kind or a money header) with |max - min| < 0.0001:
///    `Currency` from round2(b / 2) to round2(b * 2), b = max or 10 when
///    max <= 0, round2 rounding to cents with ties to even;
///  - `Decimal` with |max - min| < 0.0001: from max * 0.5 to max * 1.5;
///  - in both, a product beyond the double range stops at the largest
///    finite double (of its sign) instead of becoming infinite;
///  - `Integer` with min = max: max + 100, stopping at the largest 64-bit
///    value (so a range at that value stays flat).
/// Any other profile is returned unchanged.
ColumnProfile ExpandFlatNumericRanges(std::string_view column_name, const ColumnProfile& profile);

/// For a `DateTime` profile: orders the bounds; when they lie one day or
/// more apart, moves both to midnight; otherwise spans 180 days either side
/// of the later bound's day (or of today when the bounds are unset). Sets the
/// `Date` display format. Any other profile is returned unchanged.
/// Throws `ArgumentOutOfRangeError` with "The added or subtracted value
/// results in an un-representable DateTime. (Parameter 'value')" when the
/// 180-day span leaves 0001-01-01 to 9999-12-31.
ColumnProfile ExpandFlatDateRanges(const ColumnProfile& profile);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PROFILE_REFINEMENT_H_
