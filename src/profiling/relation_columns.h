// The sample's columns as relation finders read them: numbers and dates as
// doubles, everything else as codes of their text forms, so that each finder
// compares plain values row by row.
#ifndef TABLOOM_PROFILING_RELATION_COLUMNS_H_
#define TABLOOM_PROFILING_RELATION_COLUMNS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "profiling/column_profile.h"
#include "table/excel_table_data.h"
#include "table/table_cell_value.h"

namespace tabloom {

enum class RelationFamily : std::int32_t {
  Number,    ///< Integer, Decimal or Currency.
  Date,      ///< DateTime; values are days since 0001-01-01.
  Category,  ///< Texts and booleans, compared by their text forms.
  Other,     ///< Identifiers, GUIDs, person names and contact details: in no
             ///< relation.
};

struct RelationColumn {
  std::string name;
  std::size_t index = 0;  ///< Position in the table.
  RelationFamily family = RelationFamily::Other;
  /// Number and Date: the value per row, absent for a blank or another type.
  std::vector<std::optional<double>> values;
  /// Every family but Other: a code per row for its text form, -1 for a
  /// blank; codes count from 0 in order of first appearance.
  std::vector<std::int32_t> codes;
  /// The distinct values in code order.
  std::vector<TableCellValue> distinct;
  /// The largest count of decimal places among the numbers (at most 9).
  int decimals = 0;
  /// Date: every value is at midnight.
  bool whole_days = true;

  std::size_t PresentCount() const;
};

/// The family a profile puts its column into.
RelationFamily FamilyOf(const ColumnProfile& profile);

/// One entry per header of `table`, read with the family of the profile of
/// the same position.
std::vector<RelationColumn> ReadRelationColumns(const ExcelTableData& table,
                                                const std::vector<ColumnProfile>& profiles);

/// Decimal places of `value` (0 to 9): the fewest that write it within a
/// billionth of its size.
int DecimalPlaces(double value);

/// `value` rounded to `places` decimal places, halves away from zero.
double RoundTo(double value, int places);

/// The most sorted values a relation keeps of a distribution.
inline constexpr std::size_t kMaxKeptValues = 201;

/// `sorted` (ascending) cut to at most `kMaxKeptValues` values evenly spaced
/// by rank, the first and the last kept, so that drawing between neighbours
/// follows the same distribution.
std::vector<double> KeptQuantiles(std::vector<double> sorted);

/// Days since 0001-01-01 (with the time of day as a fraction) and back.
double DaysOf(DateTime value);
DateTime DateOfDays(double days);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_RELATION_COLUMNS_H_
