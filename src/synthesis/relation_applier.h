// Applies the table's relations to each generated row: groups draw their
// columns together, blank rules blank or fill a column by its condition,
// computed columns follow their parts, later columns follow earlier ones by
// a gap, and the copula hands its columns correlated ranks. Every draw comes
// from the stream the caller passes, so rows stay a function of their block.
#ifndef TABLOOM_SYNTHESIS_RELATION_APPLIER_H_
#define TABLOOM_SYNTHESIS_RELATION_APPLIER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "profiling/number_pattern.h"
#include "profiling/table_relations.h"
#include "synthesis/random_generator.h"
#include "table/excel_table_data.h"

namespace tabloom {

class RelationApplier {
 public:
  /// Makes a fresh present value for the column at a position.
  using PresentValue = std::function<TableCellValue(std::size_t column)>;

  /// The relations of `relations` over columns named `column_names` (row
  /// positions). A relation naming a column that is not there is left out,
  /// and so is a computed step that would feed back into its own parts.
  /// `number_grids` (by row position; null or missing where none is
  /// learned) keeps a value that an order moves on its column's steps and
  /// decimals. The patterns must outlive the applier.
  RelationApplier(const TableRelations& relations, const std::vector<std::string>& column_names,
                  std::vector<const NumberPattern*> number_grids = {});

  /// True when no relation applies.
  bool empty() const;

  /// Applies the copula to its present cells, then groups, then blank rules,
  /// then computed columns to `row` in place, drawing from `random`.
  /// `present_value` is asked for a column that a blank rule needs filled.
  /// `keep_groups` leaves the groups' columns as they are (a row whose
  /// other cells are drawn anew).
  void Apply(TableRow& row, RandomGenerator& random, const PresentValue& present_value,
             bool keep_groups = false) const;

  /// True when a group draws the column at `column`.
  bool InGroup(std::size_t column) const;

  /// True when `row` equals a sample row in every column (by fingerprint).
  bool CopiesSampleRow(const TableRow& row) const;

 private:
  struct Group {
    std::vector<std::size_t> columns;
    const std::vector<std::vector<TableCellValue>>* combinations = nullptr;
    std::vector<std::int64_t> weight_sums;
  };
  struct Blank {
    std::size_t column = 0;
    std::size_t condition = 0;
    std::unordered_set<std::string> when_values;
  };
  struct Earlier {
    std::size_t column = 0;
    const OrderRelation* order = nullptr;
  };
  // A computed column: an arithmetic relation, or the orders it follows.
  struct Computed {
    std::size_t column = 0;
    const ArithmeticRelation* arithmetic = nullptr;
    std::size_t left = 0;
    std::size_t right = 0;
    std::vector<Earlier> earlier;
  };

  void ApplyRanks(TableRow& row, RandomGenerator& random) const;
  void ApplyComputed(const Computed& step, TableRow& row, RandomGenerator& random) const;

  TableRelations relations_;  // The plans point into it.
  std::vector<const NumberPattern*> number_grids_;
  std::vector<Group> groups_;
  std::vector<Blank> blanks_;
  std::vector<Computed> computed_;
  std::vector<std::size_t> ranked_columns_;
  const std::vector<RankMargin>* margins_ = nullptr;
  std::vector<double> rank_factor_;  // Lower-triangular Cholesky factor.
  std::unordered_set<std::uint64_t> sample_rows_;
};

/// A value between the sorted `points` at rank `u` in [0, 1]: u * (n - 1)
/// steps along them, interpolating between neighbours. REQUIRES: `points`
/// is not empty.
double ValueAtRank(const std::vector<double>& points, double u);

/// The cell of `margin` at rank `u` in [0, 1]: one of its points when
/// discrete, otherwise `ValueAtRank`, rounded to its step; a date for date
/// margins, a whole number where the step is whole.
TableCellValue CellAtRank(const RankMargin& margin, double u);

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_RELATION_APPLIER_H_
