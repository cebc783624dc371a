// Relations between columns of the sample table: orders, sums and products,
// groups of values that go together, blanks that follow another column, and
// rank correlations. They belong to the table, not to one column's profile;
// the row generator applies them to every row it makes, and `--explain` and
// saved profiles show them.
#ifndef TABLOOM_PROFILING_RELATION_RECORDS_H_
#define TABLOOM_PROFILING_RELATION_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "table/table_cell_value.h"

namespace tabloom {

/// `later` >= `earlier` in every row where both are present. A tight order
/// makes `later` `earlier` plus a gap drawn between the sample's gaps (a
/// ship date 1-5 days after the order); a loose one leaves `later` its own
/// value and lifts it that way only when it falls below `earlier`. Dates
/// count their gaps in days, numbers in their own units.
struct OrderRelation {
  std::string earlier;
  std::string later;
  /// Both columns hold dates (gaps in days), not numbers.
  bool dates = false;
  /// The sample's gaps are narrow beside the spread of `later`.
  bool tight = true;
  /// The sample's gaps, ascending, each >= 0; at least one.
  std::vector<double> gaps;
  /// Drawn gaps are whole multiples of this (1 day, 1/24 day, 0.01, ...).
  double step = 1;

  friend bool operator==(const OrderRelation&, const OrderRelation&) = default;
};

/// `result` = `left` op `right`, rounded to `decimals` places.
struct ArithmeticRelation {
  enum class Operation : std::int32_t { Product, Sum, Difference };
  std::string result;
  std::string left;
  std::string right;
  Operation operation = Operation::Product;
  int decimals = 0;

  friend bool operator==(const ArithmeticRelation&, const ArithmeticRelation&) = default;
};

/// Columns drawn together as one of the sample's combinations, each as often
/// as the sample holds it.
struct GroupRelation {
  std::vector<std::string> columns;
  /// One value per column each (`Empty` for a blank); texts, numbers or
  /// booleans.
  std::vector<std::vector<TableCellValue>> combinations;
  /// Parallel to `combinations`, each >= 1.
  std::vector<std::int32_t> weights;

  friend bool operator==(const GroupRelation&, const GroupRelation&) = default;
};

/// `column` is blank exactly when `condition` holds one of `when_values`
/// (text forms; the empty text stands for a blank condition cell).
struct BlankRelation {
  std::string column;
  std::string condition;
  std::vector<std::string> when_values;

  friend bool operator==(const BlankRelation&, const BlankRelation&) = default;
};

/// How a column of a copula turns a rank in [0, 1] into a value: its own
/// distribution, as the sample shows it.
struct RankMargin {
  /// Sorted sample values (days since 0001-01-01 for dates), evenly spaced
  /// by rank; at least one.
  std::vector<double> points;
  /// Few distinct values: a rank picks one of `points`, never a value
  /// between two.
  bool discrete = false;
  /// Values are whole multiples of this (0.01, 500, 1 day, 1/24 day).
  double step = 1;
  /// The values are dates.
  bool dates = false;

  friend bool operator==(const RankMargin&, const RankMargin&) = default;
};

/// Number and date columns drawn through a Gaussian copula: each row's
/// normal vector has `correlations` (row-major, symmetric, unit diagonal,
/// positive definite) and each coordinate picks its column's value at that
/// rank from its margin, so every column keeps its own distribution.
struct RankCorrelation {
  std::vector<std::string> columns;
  std::vector<double> correlations;
  /// Parallel to `columns`.
  std::vector<RankMargin> margins;

  friend bool operator==(const RankCorrelation&, const RankCorrelation&) = default;
};

struct TableRelations {
  std::vector<ArithmeticRelation> arithmetic;
  std::vector<GroupRelation> groups;
  std::vector<OrderRelation> orders;
  std::vector<BlankRelation> blanks;
  std::vector<RankCorrelation> correlations;
  /// Fingerprints of the sample's rows (see `RowFingerprint`): a generated
  /// row that matches one is drawn again, so no sample row is copied whole.
  std::vector<std::uint64_t> sample_rows;

  bool empty() const {
    return arithmetic.empty() && groups.empty() && orders.empty() && blanks.empty() &&
           correlations.empty() && sample_rows.empty();
  }
  friend bool operator==(const TableRelations&, const TableRelations&) = default;
};

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_RELATION_RECORDS_H_
