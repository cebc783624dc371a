// What was learned about each column and why, as aligned plain-text lines for
// `--explain`.
#ifndef TABLOOM_APP_PROFILE_EXPLANATION_H_
#define TABLOOM_APP_PROFILE_EXPLANATION_H_

#include <optional>
#include <string>
#include <vector>

#include "profiling/column_profile.h"
#include "profiling/table_relations.h"

namespace tabloom {

/// What generation will draw on for the column, in words: its range, its
/// categories, its e-mail pattern or phone layout, its number of samples,
/// or what --keep-patterns learned in their place.
std::string LearnedSummary(const ColumnProfile& profile);

/// `LearnedSummary` when what --keep-patterns learned changes it, else
/// nothing.
std::optional<std::string> LearnedPatternSummary(const ColumnProfile& profile);

/// A heading line and one line per profile: position (from 1), header, kind,
/// display format, the reason for the kind, and what was learned (range,
/// up to five categories with their weights and how many more, the phone
/// layout, the e-mail pattern, the number of text samples). Columns are
/// padded to line up by display width (East Asian wide characters take two
/// columns); headers wider than 24 columns are cut with "…", and line ends
/// and tabs inside texts are shown as "\n" and "\t". Numbers show as the
/// column makes them: ratios as percentages with one decimal, money with
/// two, decimals with four (trailing zeros dropped); date bounds left to
/// today as "today - 180 days" and "today + 180 days". `formats`, when not
/// empty, names each column's written format in place of its display
/// format.
std::vector<std::string> ExplainProfiles(const std::vector<ColumnProfile>& profiles,
                                         const std::vector<std::string>& formats = {});

/// "  Relations:" and one indented line per relation between columns, in
/// the words of `DescribeRelations`; nothing when there are none.
std::vector<std::string> ExplainRelations(const TableRelations& relations);

}  // namespace tabloom

#endif  // TABLOOM_APP_PROFILE_EXPLANATION_H_
