// What a column's cells stand for (their texts, whole numbers, numbers and
// dates), the longest text that counts as a category, and tests on a
// column's sample texts: do they look like phone numbers, or like street
// addresses? The tests correct a text column's kind when its header says
// nothing. Characters are judged one UTF-16 unit at a time: a character
// outside the Basic Multilingual Plane is neither digit nor white space.
#ifndef TABLOOM_PROFILING_COLUMN_VALUE_HEURISTICS_H_
#define TABLOOM_PROFILING_COLUMN_VALUE_HEURISTICS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "table/date_time.h"
#include "table/sample_column.h"

namespace tabloom::ColumnValueHeuristics {

/// The longest text (in UTF-16 units) that counts as a category. Categories
/// are generated verbatim, so a long one would make every generated row long;
/// a column of longer texts is free text, whose imitation is bounded.
inline constexpr std::size_t kMaxCategoryUnits = 255;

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

/// The whole number each present cell stands for, in order; cells that give
/// none are left out. Takes held integers, whole doubles (within 1e-7) in
/// [-2^63, 2^63] cut toward zero and saturated, and texts read as whole
/// numbers ("42", " -7 ", "12.0", "1e3"). Never throws.
std::vector<std::int64_t> ExtractIntegers(const SampleColumn& cells);

/// The number each present cell stands for, in order: held integers and
/// doubles, and texts in the invariant real-number form ("1.5e3"; not
/// "1,500" or "$12"). Cells that give none are left out, and so are NaN and
/// the infinities (held, or read from a text such as "1e400"). Never throws.
std::vector<double> ExtractNumbers(const SampleColumn& cells);

/// The date each present cell stands for, in order: held date-times, and
/// texts that `DateValueParsing::TryParseDate` reads. Cells that give none are
/// left out. Never throws.
std::vector<DateTime> ExtractDates(const SampleColumn& cells);

}  // namespace tabloom::ColumnValueHeuristics

#endif  // TABLOOM_PROFILING_COLUMN_VALUE_HEURISTICS_H_
