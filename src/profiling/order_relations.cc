#include "profiling/order_relations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tabloom {
namespace {

// A gap this share of the later column's spread or less ties it to the
// earlier one; wider gaps show only that the ranges lie apart.
constexpr double kTightGapShare = 0.5;

struct Range {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
};

Range RangeOf(const RelationColumn& column) {
  Range range;
  for (const std::optional<double>& value : column.values) {
    if (!value) continue;
    range.low = std::min(range.low, *value);
    range.high = std::max(range.high, *value);
  }
  return range;
}

// True when every gap is a whole multiple of `step`, within rounding.
bool AllMultiplesOf(const std::vector<double>& gaps, double step) {
  return std::all_of(gaps.begin(), gaps.end(), [step](double gap) {
    const double count = gap / step;
    return std::fabs(count - std::round(count)) < 1e-6;
  });
}

// The coarsest unit that every gap is a whole number of.
double StepOf(const RelationColumn& earlier, const RelationColumn& later,
              const std::vector<double>& gaps) {
  if (earlier.family == RelationFamily::Date) {
    if (earlier.whole_days && later.whole_days) return 1;
    // Hours, quarter hours, minutes, seconds.
    for (const double step : {1.0 / 24, 1.0 / 96, 1.0 / 1440}) {
      if (AllMultiplesOf(gaps, step)) return step;
    }
    return 1.0 / 86400;
  }
  return std::pow(10.0, -std::max(earlier.decimals, later.decimals));
}

// The sorted gaps later - earlier when `later` >= `earlier` in every row
// holding both, over at least `kMinOrderRows` rows; nothing otherwise.
std::optional<std::vector<double>> OrderedGaps(const RelationColumn& earlier,
                                               const RelationColumn& later) {
  std::vector<double> gaps;
  for (std::size_t row = 0; row < earlier.values.size() && row < later.values.size(); ++row) {
    const std::optional<double>& a = earlier.values[row];
    const std::optional<double>& b = later.values[row];
    if (!a || !b) continue;
    if (*b < *a) return std::nullopt;
    gaps.push_back(*b - *a);
  }
  if (gaps.size() < kMinOrderRows) return std::nullopt;
  std::sort(gaps.begin(), gaps.end());
  return KeptQuantiles(gaps);
}

bool Comparable(const RelationColumn& column) {
  return column.family == RelationFamily::Number || column.family == RelationFamily::Date;
}

}  // namespace

std::vector<OrderRelation> FindOrderRelations(const std::vector<RelationColumn>& columns,
                                              const std::vector<bool>& may_follow) {
  const std::size_t count = columns.size();
  std::vector<Range> ranges(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (Comparable(columns[i])) ranges[i] = RangeOf(columns[i]);
  }
  // ordered[i][j]: column j >= column i in every row, gaps kept.
  std::vector<std::vector<std::optional<std::vector<double>>>> ordered(
      count, std::vector<std::optional<std::vector<double>>>(count));
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < count; ++j) {
      if (i == j || !Comparable(columns[i]) || columns[i].family != columns[j].family) continue;
      if (j >= may_follow.size() || !may_follow[j]) continue;
      if (!(ranges[j].low < ranges[i].high)) continue;
      ordered[i][j] = OrderedGaps(columns[i], columns[j]);
    }
  }
  // Equal columns are ordered both ways; keep the direction of table order.
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      if (ordered[i][j] && ordered[j][i]) ordered[j][i].reset();
    }
  }
  std::vector<OrderRelation> relations;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < count; ++j) {
      if (!ordered[i][j]) continue;
      bool implied = false;
      // Only through a column that is never blank: a blank middle value
      // would leave the outer two unbound.
      for (std::size_t k = 0; k < count && !implied; ++k) {
        implied = k != i && k != j && ordered[i][k] && ordered[k][j] &&
                  columns[k].PresentCount() == columns[k].codes.size();
      }
      if (implied) continue;
      OrderRelation relation;
      relation.earlier = columns[i].name;
      relation.later = columns[j].name;
      relation.dates = columns[i].family == RelationFamily::Date;
      relation.tight = ordered[i][j]->back() <= kTightGapShare * (ranges[j].high - ranges[j].low);
      relation.step = StepOf(columns[i], columns[j], *ordered[i][j]);
      relation.gaps = std::move(*ordered[i][j]);
      relations.push_back(std::move(relation));
    }
  }
  return relations;
}

}  // namespace tabloom
