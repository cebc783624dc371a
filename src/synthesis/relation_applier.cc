/*
 * Turns the profiled relations into per-row plans once, in the constructor, and applies them to
 * each generated row. The constructor maps column names to row positions, drops relations naming
 * absent columns, builds cumulative weights for groups and sorts blank rules and computed steps so
 * each comes after the columns it reads. `Apply` then runs a fixed sequence: copula ranks, group
 * draws, blank rules, computed columns, each draw taken from the caller's stream. The plans hold
 * pointers into the member copy `relations_`, not into the constructor's argument.
 */
#include "synthesis/relation_applier.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "profiling/arithmetic_relations.h"
#include "profiling/rank_correlations.h"
#include "profiling/relation_columns.h"

namespace tabloom {
namespace {

// Integers are widened to double; any other kind gives nothing, so arithmetic and orders leave
// rows with text or blank parts alone.
std::optional<double> NumberOf(const TableCellValue& cell) {
  if (const auto* whole = cell.IfInteger()) return static_cast<double>(*whole);
  if (const auto* real = cell.IfDouble()) return *real;
  return std::nullopt;
}

// A blank cell and a cell with no string form share one key, so a rule listing that key matches
// both.
std::string KeyOf(const TableCellValue& cell) {
  return cell.IsBlank() ? std::string() : cell.AsString().value_or(std::string());
}

// Decimal places that a step of this size writes (0.01 gives 2).
int PlacesOf(double step) {
  // `!(step > 0)` also sends NaN to zero places; whole steps write no decimals.
  if (!(step > 0) || step >= 1) return 0;
  return DecimalPlaces(step);
}

// A whole number where the value is whole and `whole` allows it.
TableCellValue NumberCell(double value, bool whole) {
  // Only magnitudes below 2^53 are cast, where every whole double converts to int64 exactly; 3.0
  // with `whole` gives the integer 3, while 3.5 stays a real.
  constexpr double kLargestExact = 9007199254740992.0;  // 2^53
  if (whole && std::fabs(value) < kLargestExact && value == std::trunc(value)) {
    return TableCellValue::FromInteger(static_cast<std::int64_t>(value));
  }
  return TableCellValue::FromDouble(value);
}

// A gap drawn between the sample's gaps, a whole number of steps.
double DrawGap(const OrderRelation& order, RandomGenerator& random) {
  // A uniform rank picks a gap between the sorted sample gaps, which is then rounded to whole
  // steps: gaps {1, 3} at rank 0.5 give 2, and with step 1.5 that rounds to one step, 1.5.
  // Clamping at zero keeps the later column from landing before the earlier one.
  const double gap = ValueAtRank(order.gaps, random.NextDouble());
  if (!(order.step > 0)) return std::max(gap, 0.0);
  const double steps = std::round(gap / order.step);
  return std::max(steps * order.step, 0.0);
}

// The items, keyed by the column they set, in an order where each comes
// after the items that set the columns it reads (`sources`). Items on a
// cycle, and those reading from one, are left out. Linear in the items and
// their sources, so a hand-made profile with many relations cannot stall.
template <typename Item, typename Sources>
std::vector<Item> InDependencyOrder(std::map<std::size_t, Item> items, Sources sources) {
  // Iterative depth-first search: kActive marks a column on the stack, so meeting an active source
  // means a cycle. A column is finished after all its sources, and is bad if it or any source is
  // bad.
  enum class State : std::uint8_t { kActive, kDone, kBad };
  std::map<std::size_t, State> state;
  std::map<std::size_t, std::vector<std::size_t>> reads;
  for (const auto& [column, item] : items) reads[column] = sources(item);
  std::vector<std::size_t> order;
  for (const auto& [start, item] : items) {
    if (state.count(start) != 0) continue;
    state[start] = State::kActive;
    // Each entry is a column and the index of its next source to visit.
    std::vector<std::pair<std::size_t, std::size_t>> stack{{start, 0}};
    while (!stack.empty()) {
      const std::size_t node = stack.back().first;
      const std::vector<std::size_t>& from = reads[node];
      std::size_t& next = stack.back().second;
      if (next < from.size()) {
        const std::size_t source = from[next++];
        // A source no item sets holds a drawn value already present, so it needs no place in the
        // order.
        if (items.count(source) == 0) continue;  // Drawn, not set by an item.
        const auto found = state.find(source);
        if (found == state.end()) {
          state[source] = State::kActive;
          stack.emplace_back(source, 0);
        } else if (found->second == State::kActive) {
          state[node] = State::kBad;  // A cycle.
        }
        continue;
      }
      bool bad = state[node] == State::kBad;
      for (const std::size_t source : from) {
        const auto found = state.find(source);
        bad = bad || (found != state.end() && found->second == State::kBad);
      }
      // Columns are appended in post-order, so every source precedes its readers. For a reads b, b
      // reads a: b sees a active and turns bad, then a turns bad through b, and neither is kept.
      state[node] = bad ? State::kBad : State::kDone;
      if (!bad) order.push_back(node);
      stack.pop_back();
    }
  }
  std::vector<Item> result;
  result.reserve(order.size());
  // Each column appears once in `order`, so moving out of `items` is done once per item.
  for (const std::size_t column : order) result.push_back(std::move(items.at(column)));
  return result;
}

}  // namespace

// Points {10, 20, 40} at u = 0.75: at = 1.5, low 1, high 2, fraction 0.5, giving 30. At u = 1,
// high is clamped to the last index, giving 40; a single point is returned as is.
double ValueAtRank(const std::vector<double>& points, double u) {
  const double at = std::clamp(u, 0.0, 1.0) * static_cast<double>(points.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(at));
  const std::size_t high = std::min(low + 1, points.size() - 1);
  const double fraction = at - static_cast<double>(low);
  return points[low] + (points[high] - points[low]) * fraction;
}

TableCellValue CellAtRank(const RankMargin& margin, double u) {
  const std::vector<double>& points = margin.points;
  double value = 0;
  // Each of n points owns an equal 1/n share of ranks: n = 4, u = 0.6 gives index 2, and u = 1
  // gives index 4, clamped to the last point.
  if (margin.discrete) {
    const auto index =
        static_cast<std::size_t>(std::clamp(u, 0.0, 1.0) * static_cast<double>(points.size()));
    value = points[std::min(index, points.size() - 1)];
  } else {
    value = ValueAtRank(points, u);
    if (margin.step > 0) value = std::round(value / margin.step) * margin.step;
  }
  if (margin.dates) return TableCellValue::FromDate(DateOfDays(value));
  return NumberCell(RoundTo(value, PlacesOf(margin.step)), margin.step >= 1);
}

RelationApplier::RelationApplier(const TableRelations& relations,
                                 const std::vector<std::string>& column_names,
                                 std::vector<const NumberPattern*> number_grids)
    : relations_(relations), number_grids_(std::move(number_grids)) {
  // `emplace` keeps the first position of a repeated name.
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < column_names.size(); ++i) position.emplace(column_names[i], i);
  const auto find = [&](const std::string& name) -> std::optional<std::size_t> {
    const auto found = position.find(name);
    if (found == position.end()) return std::nullopt;
    return found->second;
  };

  for (const GroupRelation& relation : relations_.groups) {
    Group group;
    // A group is kept only with combinations and every column found. Missing or negative weights
    // count as zero: weights {2, -1, 3} give sums {2, 2, 5}. A zero total is dropped, since its
    // draw range would be empty.
    bool complete = !relation.combinations.empty();
    for (const std::string& name : relation.columns) {
      const std::optional<std::size_t> at = find(name);
      complete = complete && at.has_value();
      if (at) group.columns.push_back(*at);
    }
    if (!complete) continue;
    group.combinations = &relation.combinations;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < relation.combinations.size(); ++i) {
      total += i < relation.weights.size() ? std::max(relation.weights[i], 0) : 0;
      group.weight_sums.push_back(total);
    }
    if (total > 0) groups_.push_back(std::move(group));
  }

  // Blank rules in an order where a condition is settled before the columns
  // that follow it.
  std::map<std::size_t, Blank> pending_blanks;
  for (const BlankRelation& relation : relations_.blanks) {
    const std::optional<std::size_t> column = find(relation.column);
    const std::optional<std::size_t> condition = find(relation.condition);
    // A rule conditioned on its own column is skipped; `emplace` keeps the first rule for each
    // column.
    if (!column || !condition || *column == *condition) continue;
    pending_blanks.emplace(
        *column,
        Blank{*column, *condition, {relation.when_values.begin(), relation.when_values.end()}});
  }
  blanks_ = InDependencyOrder(std::move(pending_blanks), [](const Blank& blank) {
    return std::vector<std::size_t>{blank.condition};
  });

  // Computed columns, each after the columns it is computed from.
  std::map<std::size_t, Computed> steps;
  for (const ArithmeticRelation& relation : relations_.arithmetic) {
    const std::optional<std::size_t> result = find(relation.result);
    const std::optional<std::size_t> left = find(relation.left);
    const std::optional<std::size_t> right = find(relation.right);
    // Only the first arithmetic relation for a result column is kept.
    if (!result || !left || !right || steps.count(*result) != 0) continue;
    Computed& step = steps[*result];
    step.column = *result;
    step.arithmetic = &relation;
    step.left = *left;
    step.right = *right;
  }
  for (const OrderRelation& relation : relations_.orders) {
    const std::optional<std::size_t> earlier = find(relation.earlier);
    const std::optional<std::size_t> later = find(relation.later);
    if (!earlier || !later || *earlier == *later || relation.gaps.empty()) continue;
    Computed& step = steps[*later];
    // A column computed by arithmetic ignores its orders; otherwise every order on it accumulates.
    if (step.arithmetic != nullptr) continue;
    step.column = *later;
    step.earlier.push_back(Earlier{*earlier, &relation});
  }
  const auto sources = [](const Computed& step) {
    std::vector<std::size_t> from;
    if (step.arithmetic != nullptr) from = {step.left, step.right};
    for (const Earlier& earlier : step.earlier) from.push_back(earlier.column);
    return from;
  };
  computed_ = InDependencyOrder(std::move(steps), sources);

  // The first correlation whose columns all resolve, number at least two, match their margins,
  // have non-empty margins and yield a Cholesky factor is used; the rest are ignored.
  for (const RankCorrelation& relation : relations_.correlations) {
    std::vector<std::size_t> columns;
    for (const std::string& name : relation.columns) {
      if (const std::optional<std::size_t> at = find(name)) columns.push_back(*at);
    }
    if (columns.size() != relation.columns.size() || columns.size() < 2 ||
        relation.margins.size() != columns.size()) {
      continue;
    }
    const bool usable =
        std::all_of(relation.margins.begin(), relation.margins.end(),
                    [](const RankMargin& margin) { return !margin.points.empty(); });
    if (!usable) continue;
    std::optional<std::vector<double>> factor =
        CholeskyFactor(relation.correlations, columns.size());
    if (!factor) continue;
    ranked_columns_ = std::move(columns);
    rank_factor_ = std::move(*factor);
    margins_ = &relation.margins;
    break;  // One copula per table.
  }
  sample_rows_.insert(relations_.sample_rows.begin(), relations_.sample_rows.end());
}

bool RelationApplier::empty() const {
  return groups_.empty() && blanks_.empty() && computed_.empty() && ranked_columns_.empty() &&
         sample_rows_.empty();
}

void RelationApplier::ApplyRanks(TableRow& row, RandomGenerator& random) const {
  // Every row consumes `size` draws here, even where cells are blank, so later draws in the row do
  // not depend on which cells are present.
  const std::size_t size = ranked_columns_.size();
  // One buffer per thread is reused across rows, so this const method allocates at most when a
  // larger copula arrives.
  thread_local std::vector<double> normals;
  normals.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    // Kept inside (0, 1), so the quantile is finite.
    normals[i] = NormalQuantile(random.NextDouble() * (1 - 0x1.0p-52) + 0x1.0p-53);
  }
  for (std::size_t i = 0; i < size; ++i) {
    double z = 0;
    // Row i of the row-major lower-triangular factor combines the first i + 1 independent normals
    // into correlated ones; NormalCdf then turns each back into a rank for its margin.
    for (std::size_t k = 0; k <= i; ++k) z += rank_factor_[i * size + k] * normals[k];
    TableCellValue& cell = row[ranked_columns_[i]];
    // Blanks stay: the column's blank share is its own.
    if (!cell.IsBlank()) cell = CellAtRank((*margins_)[i], NormalCdf(z));
  }
}

bool RelationApplier::InGroup(std::size_t column) const {
  return std::any_of(groups_.begin(), groups_.end(), [column](const Group& group) {
    return std::find(group.columns.begin(), group.columns.end(), column) != group.columns.end();
  });
}

void RelationApplier::Apply(TableRow& row, RandomGenerator& random,
                            const PresentValue& present_value, bool keep_groups) const {
  // Ranks come first and groups may overwrite them; blank rules then see group values as
  // conditions, and computed columns run last so they read final parts and skip blanked targets.
  if (!ranked_columns_.empty()) ApplyRanks(row, random);
  static const std::vector<Group> kNoGroups;
  for (const Group& group : keep_groups ? kNoGroups : groups_) {
    // With sums {2, 2, 5}, targets 0 and 1 pick combination 0 and targets 2 to 4 pick combination
    // 2, so a zero-weight combination is never chosen.
    const std::int64_t target = random.NextInt(0, group.weight_sums.back());
    const auto found = std::upper_bound(group.weight_sums.begin(), group.weight_sums.end(), target);
    const std::vector<TableCellValue>& combination =
        (*group.combinations)[static_cast<std::size_t>(found - group.weight_sums.begin())];
    // Only as many cells as both the group and the combination have are written.
    for (std::size_t k = 0; k < group.columns.size() && k < combination.size(); ++k) {
      row[group.columns[k]] = combination[k];
    }
  }
  for (const Blank& blank : blanks_) {
    // A matching condition blanks the column; otherwise a blank is refilled, so the column's
    // blanks come only from its condition.
    if (blank.when_values.count(KeyOf(row[blank.condition])) != 0) {
      row[blank.column] = TableCellValue();
    } else if (row[blank.column].IsBlank()) {
      row[blank.column] = present_value(blank.column);
    }
  }
  for (const Computed& step : computed_) ApplyComputed(step, row, random);
}

void RelationApplier::ApplyComputed(const Computed& step, TableRow& row,
                                    RandomGenerator& random) const {
  TableCellValue& target = row[step.column];
  // Arithmetic parts that are not numbers, or a non-finite result, leave the drawn cell; the
  // result is whole only when no decimals are kept.
  if (target.IsBlank()) return;  // The column keeps its blanks.
  if (step.arithmetic != nullptr) {
    const std::optional<double> left = NumberOf(row[step.left]);
    const std::optional<double> right = NumberOf(row[step.right]);
    if (!left || !right) return;
    const double value = RoundTo(tabloom::Apply(step.arithmetic->operation, *left, *right),
                                 step.arithmetic->decimals);
    if (std::isfinite(value)) target = NumberCell(value, step.arithmetic->decimals == 0);
    return;
  }
  // Orders: in days for dates, so that both kinds share one arithmetic.
  const bool dates = target.IfDate() != nullptr;
  const auto position = [dates](const TableCellValue& cell) -> std::optional<double> {
    if (dates) {
      if (const DateTime* date = cell.IfDate()) return DaysOf(*date);
      return std::nullopt;
    }
    return NumberOf(cell);
  };
  std::optional<double> value = position(target);
  if (!value) return;
  bool changed = false;
  bool whole = target.IfInteger() != nullptr;
  int places = 0;
  // `whole` stays true only while the target and every source followed are integers (or dates)
  // with steps of at least one; `places` takes the finest step seen.
  const auto follow = [&](const Earlier& earlier, bool tight) -> std::optional<double> {
    const TableCellValue& source = row[earlier.column];
    const std::optional<double> start = position(source);
    if (!start) return std::nullopt;
    whole = whole && (source.IfInteger() != nullptr || dates) && earlier.order->step >= 1;
    places = std::max(places, PlacesOf(earlier.order->step));
    if (!tight && *value >= *start) return std::nullopt;
    return *start + DrawGap(*earlier.order, random);
  };
  // A tight order sets the value by its gap; a loose one only lifts a value
  // that fell below the earlier column.
  std::optional<double> tight_value;
  for (const Earlier& earlier : step.earlier) {
    if (!earlier.order->tight) continue;
    if (const std::optional<double> candidate = follow(earlier, true)) {
      // Several tight orders take the largest candidate: earlier 10 with gap 3 and earlier 12 with
      // gap 0 give 13.
      tight_value = tight_value ? std::max(*tight_value, *candidate) : *candidate;
    }
  }
  if (tight_value) {
    value = tight_value;
    changed = true;
  }
  // Loose orders run after tight ones: a value of 13 below a loose earlier column at 15 becomes 15
  // plus a drawn gap, while a value at or above 15 stays.
  for (const Earlier& earlier : step.earlier) {
    if (earlier.order->tight) continue;
    if (const std::optional<double> lifted = follow(earlier, false)) {
      value = lifted;
      changed = true;
    }
  }
  // A cell that no order moved keeps its drawn value and format.
  if (!changed) return;
  const NumberPattern* grid =
      step.column < number_grids_.size() ? number_grids_[step.column] : nullptr;
  if (dates) {
    target = TableCellValue::FromDate(DateOfDays(*value));
  } else if (grid != nullptr) {
    // Raised, never lowered, onto the column's own steps, so the order holds.
    target = NumberCell(grid->RoundUp(*value), whole);
  } else {
    target = NumberCell(RoundTo(*value, places), whole);
  }
}

bool RelationApplier::CopiesSampleRow(const TableRow& row) const {
  // Rows are matched by fingerprint lookup against the sample rows stored at construction.
  return !sample_rows_.empty() && sample_rows_.count(RowFingerprint(row)) != 0;
}

}  // namespace tabloom
