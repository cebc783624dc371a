/*
 * Finds, for each column with blanks, a category column whose values tell exactly where that
 * column is blank. FindBlankRelations tries every other column that CanBeCondition admits. It asks
 * BlankingCodes for the condition values seen in the blank rows and keeps the candidate needing
 * the fewest values. Negative codes mark blank cells throughout.
 */
#include "profiling/blank_relations.h"

#include <algorithm>
#include <optional>

namespace tabloom {
namespace {

// The condition must be a Category column with at most max(10, rows / 2) distinct values: 30 rows
// allow 15, and 8 rows still allow 10.
bool CanBeCondition(const RelationColumn& column, std::size_t row_count) {
  return column.family == RelationFamily::Category && column.distinct.size() >= 1 &&
         column.distinct.size() <= std::max<std::size_t>(10, row_count / 2);
}

// The condition's codes (+1, so that 0 is a blank) in the rows where
// `column` is blank, when none of them occurs where it is present.
std::optional<std::vector<bool>> BlankingCodes(const RelationColumn& column,
                                               const RelationColumn& condition) {
  std::vector<bool> when(condition.distinct.size() + 1, false);
  std::size_t blank_rows = 0;
  for (std::size_t row = 0; row < column.codes.size(); ++row) {
    if (column.codes[row] >= 0) continue;
    when[static_cast<std::size_t>(condition.codes[row] + 1)] = true;
    ++blank_rows;
  }
  // The second pass rejects the condition as soon as a present row holds a value already seen in a
  // blank row.
  for (std::size_t row = 0; row < column.codes.size(); ++row) {
    if (column.codes[row] >= 0 && when[static_cast<std::size_t>(condition.codes[row] + 1)]) {
      return std::nullopt;
    }
  }
  const auto values = static_cast<std::size_t>(std::count(when.begin(), when.end(), true));
  // Blank rows valued "a" and "c" give 2 rows for 2 values and are rejected. Blank rows valued
  // "Open", "Open" and "Pending" give 3 rows for 2 values and pass.
  if (blank_rows <= values) return std::nullopt;
  return when;
}

}  // namespace

std::vector<BlankRelation> FindBlankRelations(const std::vector<RelationColumn>& columns) {
  // The row count comes from the first column, and every other column is read at that length.
  const std::size_t rows = columns.empty() ? 0 : columns.front().codes.size();
  std::vector<BlankRelation> relations;
  for (const RelationColumn& column : columns) {
    if (column.family == RelationFamily::Other) continue;
    const std::size_t present = column.PresentCount();
    // Requires at least two present cells and at least two blank cells.
    if (present < 2 || rows - present < 2) continue;
    std::optional<BlankRelation> best;
    std::size_t best_values = 0;
    for (const RelationColumn& condition : columns) {
      if (&condition == &column || !CanBeCondition(condition, rows)) continue;
      const std::optional<std::vector<bool>> when = BlankingCodes(column, condition);
      if (!when) continue;
      BlankRelation relation{column.name, condition.name, {}};
      for (std::size_t code = 0; code < when->size(); ++code) {
        if (!(*when)[code]) continue;
        // Values follow code order. Slot 0 gives "", and a value without a string form also gives
        // "".
        relation.when_values.push_back(
            code == 0 ? std::string()
                      : condition.distinct[code - 1].AsString().value_or(std::string()));
      }
      // Strict "<" keeps the earlier column in table order when two columns need equally few
      // values.
      if (!best || relation.when_values.size() < best_values) {
        best_values = relation.when_values.size();
        best = std::move(relation);
      }
    }
    if (best) relations.push_back(std::move(*best));
  }
  return relations;
}

}  // namespace tabloom
