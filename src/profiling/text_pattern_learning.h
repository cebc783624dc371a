// Learning the text patterns of `--keep-patterns`: per column from its
// cells, then linked across the table (a last-name column shares the persons
// of its first-name column; addresses that spell the row's name share that
// name's persons); widened for a run's row count and described by
// `--explain`.
#ifndef TABLOOM_PROFILING_TEXT_PATTERN_LEARNING_H_
#define TABLOOM_PROFILING_TEXT_PATTERN_LEARNING_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "profiling/text_patterns.h"
#include "table/excel_table_data.h"
#include "table/sample_column.h"

namespace tabloom {

/// Distinct present values, at least this many, make a column distinct.
inline constexpr std::size_t kDistinctMinimum = 5;

/// `profile` (which holds patterns) with the text patterns of its cells
/// `column_cells`: codes for texts that share a template (phone numbers too,
/// their digits then free), free text made of words otherwise, person names
/// for texts shaped like them (the kind becomes `PersonName`), e-mail style
/// for e-mail columns; distinct when five or more present values are all
/// different. Other kinds are returned unchanged.
ColumnProfile LearnTextPatterns(const ColumnProfile& profile, const SampleColumn& column_cells);

/// Links name and e-mail columns across the table: the n-th last-name
/// column shows the persons of the n-th first-name column, and an e-mail
/// column whose sample addresses hold the row's name (in 80 % of rows) shows
/// that name column's persons.
std::vector<ColumnProfile> LinkPersonColumns(const ExcelTableData& table,
                                             std::vector<ColumnProfile> profiles);

/// Whether most `texts` read as person names: two or three capitalized
/// words of letters, in 80 % of them, and a given or family name of the
/// built-in lists in half of them.
bool LooksLikePersonNames(const std::vector<std::string_view>& texts);

/// Profiles whose distinct code templates cannot hold `rows` rows, widened
/// (`CodeTemplate::WidenedFor`); `notes` gets one line per widened column.
std::vector<ColumnProfile> WidenCodesForRows(std::vector<ColumnProfile> profiles, std::int64_t rows,
                                             std::vector<std::string>& notes);

/// What generation draws on, for `--explain`: the template, the e-mail
/// style, the persons, the words, and "distinct".
std::string DescribeTextPatterns(const TextPatterns& patterns, const ColumnProfile& profile);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_TEXT_PATTERN_LEARNING_H_
