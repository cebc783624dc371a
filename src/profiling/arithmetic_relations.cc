/*
 * Searches number columns for one that equals the product, sum or difference of two others. Result
 * candidates are taken from the last number column back, and each is tried against every ordered
 * pair of other number columns. Holds checks one candidate against the rows where all three
 * columns have values, and TwoValues makes sure none of the three is constant there. Each triple
 * of columns that yields a relation is recorded, so the same three columns never give a second
 * one.
 */
#include "profiling/arithmetic_relations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace tabloom {
namespace {

using Operation = ArithmeticRelation::Operation;

// Number columns beyond this many are left out of the search, which grows
// with the cube of their count.
constexpr std::size_t kMaxSearchedColumns = 64;

// Counts up to two distinct values.
class TwoValues {
 public:
  void Add(double value) {
    // Only the first value is stored. The count reaches two when a different value arrives, and it
    // stops there.
    if (count_ == 0 || (count_ == 1 && value != first_)) {
      if (count_ == 0) first_ = value;
      ++count_;
    }
  }
  bool Reached() const { return count_ >= 2; }

 private:
  int count_ = 0;
  double first_ = 0;
};

bool Holds(const RelationColumn& result, const RelationColumn& left, const RelationColumn& right,
           Operation operation) {
  // With 2 decimals the tolerance is 0.005. A stored total of 7.49 for 2 × 3.745 = 7.49 holds, and
  // 7.50 would not.
  const double half_unit = 0.5 * std::pow(10.0, -result.decimals);
  std::size_t rows = 0;
  TwoValues results, lefts, rights;
  for (std::size_t row = 0; row < result.values.size(); ++row) {
    const std::optional<double>& r = result.values[row];
    const std::optional<double>& a = left.values[row];
    const std::optional<double>& b = right.values[row];
    // Rows missing any of the three values are skipped and do not count towards the minimum.
    if (!r || !a || !b) continue;
    const double exact = Apply(operation, *a, *b);
    // The small relative slack absorbs binary rounding in large values. The negated comparison
    // makes a NaN difference fail the relation.
    if (!(std::fabs(*r - exact) <= half_unit + 1e-9 * std::max(1.0, std::fabs(*r)))) return false;
    ++rows;
    results.Add(*r);
    lefts.Add(*a);
    rights.Add(*b);
  }
  // A relation needs at least three complete rows, and two distinct values in each column, so that
  // it is not shown by chance or by a constant.
  return rows >= kMinArithmeticRows && results.Reached() && lefts.Reached() && rights.Reached();
}

}  // namespace

double Apply(Operation operation, double left, double right) {
  switch (operation) {
    case Operation::Product: return left * right;
    case Operation::Sum: return left + right;
    case Operation::Difference: return left - right;
  }
  // Reached only for a value outside the three named operations.
  return left * right;
}

std::vector<ArithmeticRelation> FindArithmeticRelations(
    const std::vector<RelationColumn>& columns) {
  std::vector<std::size_t> numbers;
  // Only the first 64 number columns in table order are searched, which bounds the cubic work.
  for (std::size_t i = 0; i < columns.size() && numbers.size() < kMaxSearchedColumns; ++i) {
    if (columns[i].family == RelationFamily::Number) numbers.push_back(i);
  }
  std::vector<ArithmeticRelation> relations;
  std::set<std::array<std::size_t, 3>> used_triples;
  for (auto r = numbers.rbegin(); r != numbers.rend(); ++r) {
    // found ends the search for this result at its first relation, so each column is the result of
    // at most one.
    bool found = false;
    for (std::size_t a = 0; a < numbers.size() && !found; ++a) {
      for (std::size_t b = 0; b < numbers.size() && !found; ++b) {
        const std::size_t left = numbers[a];
        const std::size_t right = numbers[b];
        if (left == *r || right == *r || left == right) continue;
        std::array<std::size_t, 3> triple{*r, left, right};
        std::sort(triple.begin(), triple.end());
        if (used_triples.count(triple) != 0) continue;
        // Products and sums do not depend on the order of their parts; try
        // them once, with the parts in table order.
        for (const Operation operation :
             {Operation::Product, Operation::Sum, Operation::Difference}) {
          // Products and sums are tried only with the parts in table order. Differences are tried
          // both ways. For result column 3 and parts 1 and 2, the checks are 1×2, 1+2, 1−2 and
          // then 2−1.
          if (operation != Operation::Difference && left > right) continue;
          if (!Holds(columns[*r], columns[left], columns[right], operation)) continue;
          relations.push_back(ArithmeticRelation{columns[*r].name, columns[left].name,
                                                 columns[right].name, operation,
                                                 columns[*r].decimals});
          used_triples.insert(triple);
          found = true;
          break;
        }
      }
    }
  }
  return relations;
}

}  // namespace tabloom
