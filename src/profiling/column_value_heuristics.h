// Tests on a column's sample texts: do they look like phone numbers, or like
// street addresses? Used to correct a text column's kind when its header says
// nothing. Characters are judged one UTF-16 unit at a time: a character
// outside the Basic Multilingual Plane is neither digit nor white space.
#ifndef TABLOOM_PROFILING_COLUMN_VALUE_HEURISTICS_H_
#define TABLOOM_PROFILING_COLUMN_VALUE_HEURISTICS_H_

#include <span>
#include <string_view>

#include "profiling/column_profile.h"
#include "table/sample_column.h"

namespace tabloom::ColumnValueHeuristics {

/// The text of every present (non-blank) cell of `cells`, in order, as
/// `TableCellValue::AsString` renders it. Not trimmed, duplicates kept.
/// Texts are views of the column's texts, never copies.
TextList CollectStringSamples(const SampleColumn& cells);

/// Both tests look at each distinct text once: views of one stored text (as
/// `CollectStringSamples` gives for a repeated text) count as one.
///
/// True when at least 80 % of `samples` (count >= 0.8 * n) are phone-shaped:
/// seven or more characters that are all decimal digits, white space or one
/// of "-()+.", of which seven or more are decimal digits. False when
/// `samples` is empty.
bool LooksLikePhone(std::span<const std::string_view> samples);

/// True when at least 80 % of `samples` contain, somewhere, one or more
/// decimal digits, one or more white-space characters and an ASCII letter in
/// a row ("12 Main", but also "Suite 5 B"). False when `samples` is empty.
bool LooksLikeAddress(std::span<const std::string_view> samples);

}  // namespace tabloom::ColumnValueHeuristics

#endif  // TABLOOM_PROFILING_COLUMN_VALUE_HEURISTICS_H_
