// Column widths for the output worksheet, worked out from the profiles
// before any row is made, so that the worksheet can stream its rows: each
// column is as wide as its header and the widest value its profile can
// produce, shown in the column's number format, within a cap.
#ifndef TABLOOM_APP_COLUMN_WIDTH_RULE_H_
#define TABLOOM_APP_COLUMN_WIDTH_RULE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"

namespace tabloom::ColumnWidthRule {

/// The widest column, in characters: long free text wraps past it rather
/// than making a column wider than a screen.
inline constexpr double kMaxWidth = 60;

/// The largest row id a run of `row_count` rows over `profiles` can give:
/// the id column (the first whose role is `ColumnRole::Id`) continues after its
/// largest sample id; without one, rows count from 1. Saturates at the top
/// of the 64-bit range.
std::int64_t LargestRowId(const std::vector<ColumnProfile>& profiles, std::int64_t row_count);

/// The most characters a value of `profile`'s column shows as, in its
/// display format ("$1,234.50" for money, "2024-01-31" for dates), where
/// `largest_row_id` bounds ids and the numbers that mock names and free
/// text carry. Texts count the columns they take on screen (`DisplayWidth`).
std::size_t WidestValueChars(const ColumnProfile& profile, std::int64_t largest_row_id);

/// The most characters a value of `profile`'s column shows as in the number
/// format `code` (a kept sample format): its literal texts and currency
/// symbols, its date and time parts at their longest ("September" for
/// "mmmm"), and as many digits, group separators and decimals as the
/// column's largest value needs in it. Only the format's first section
/// counts.
std::size_t KeptFormatChars(std::string_view code, const ColumnProfile& profile,
                            std::int64_t largest_row_id);

/// The width of a column, in characters of the default font (an East Asian
/// wide character counts two), for `header`
/// and values of up to `value_chars` characters: the wider of the two plus
/// room for the cell's margins, at most `kMaxWidth`.
double Width(std::string_view header, std::size_t value_chars);

/// `Width` of every column for a run of `row_count` rows.
/// REQUIRES: profiles.size() == headers.size().
std::vector<double> Widths(const std::vector<std::string>& headers,
                           const std::vector<ColumnProfile>& profiles, std::int64_t row_count);

}  // namespace tabloom::ColumnWidthRule

#endif  // TABLOOM_APP_COLUMN_WIDTH_RULE_H_
