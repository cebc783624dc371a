/*
 * Finds groups of columns whose values determine one another, and records the value combinations
 * they hold. FindGroupRelations keeps the groupable columns and tests each pair with Determines in
 * both directions. It joins tied columns in a union-find, both-way ties first, keeping every set
 * within kMaxGroupColumns. Each set of two or more columns then gets its combinations and row
 * counts from Combinations.
 */
#include "profiling/group_relations.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace tabloom {
namespace {

bool Groupable(const RelationColumn& column, std::size_t row_count) {
  // A column of one value, or of values all distinct, ties to nothing.
  if (column.distinct.size() < 2 || column.distinct.size() == column.PresentCount()) return false;
  if (column.family == RelationFamily::Category) return true;
  if (column.family != RelationFamily::Number) return false;
  // Other families never group. Numbers need few values: 9 rows allow 10 distinct.
  return column.distinct.size() <= std::max<std::size_t>(10, row_count / 2);
}

struct Tie {
  std::size_t a = 0;
  std::size_t b = 0;
  bool both_ways = false;
};

// Union-find over column positions, each set knowing its size.
class Sets {
 public:
  explicit Sets(std::size_t count) : parent_(count), size_(count, 1) {
    std::iota(parent_.begin(), parent_.end(), std::size_t{0});
  }
  std::size_t Find(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  std::size_t Size(std::size_t i) { return size_[Find(i)]; }
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    // Sizes are kept only at roots, and Size reaches them through Find.
    parent_[b] = a;
    size_[a] += size_[b];
  }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::size_t> size_;
};

GroupRelation Combinations(const std::vector<RelationColumn>& columns,
                           const std::vector<std::size_t>& members) {
  GroupRelation group;
  for (const std::size_t m : members) group.columns.push_back(columns[m].name);
  std::map<std::vector<std::int32_t>, std::size_t> position_of;
  const std::size_t rows = columns[members.front()].codes.size();
  for (std::size_t row = 0; row < rows; ++row) {
    std::vector<std::int32_t> key;
    bool any = false;
    for (const std::size_t m : members) {
      key.push_back(columns[m].codes[row]);
      // A negative code is a blank; a row blank in every member is skipped.
      any = any || columns[m].codes[row] >= 0;
    }
    if (!any) continue;
    // The map gives each new key the next index, so combinations and weights stay in
    // first-appearance order.
    const auto [found, added] = position_of.emplace(key, group.combinations.size());
    if (added) {
      std::vector<TableCellValue> values;
      for (std::size_t k = 0; k < members.size(); ++k) {
        const std::int32_t code = key[k];
        values.push_back(code < 0 ? TableCellValue()
                                  : columns[members[k]].distinct[static_cast<std::size_t>(code)]);
      }
      group.combinations.push_back(std::move(values));
      group.weights.push_back(0);
    }
    ++group.weights[found->second];
  }
  return group;
}

}  // namespace

bool Determines(const RelationColumn& from, const RelationColumn& to) {
  // Per value of `from`: its partner in `to` and how often it was seen.
  std::vector<std::pair<std::int32_t, int>> seen(from.distinct.size(), {-1, 0});
  std::int32_t first_to = -1;
  bool to_varies = false;
  for (std::size_t row = 0; row < from.codes.size() && row < to.codes.size(); ++row) {
    const std::int32_t a = from.codes[row];
    const std::int32_t b = to.codes[row];
    // A row missing either value neither ties nor contradicts.
    if (a < 0 || b < 0) continue;
    if (first_to < 0) first_to = b;
    to_varies = to_varies || b != first_to;
    auto& [partner, count] = seen[static_cast<std::size_t>(a)];
    if (partner < 0) partner = b;
    if (partner != b) return false;
    ++count;
  }
  const auto repeated =
      std::count_if(seen.begin(), seen.end(), [](const auto& entry) { return entry.second >= 2; });
  // Austin and Dallas seen twice each and Boston once, against TX, TX and MA, give two repeated
  // values and a varying state, so city determines state. State does not determine city, because
  // TX meets two cities.
  return to_varies && repeated >= 2;
}

std::vector<GroupRelation> FindGroupRelations(const std::vector<RelationColumn>& columns) {
  const std::size_t rows = columns.empty() ? 0 : columns.front().codes.size();
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (Groupable(columns[i], rows) && !columns[i].codes.empty()) candidates.push_back(i);
  }
  std::vector<Tie> ties;
  for (std::size_t x = 0; x < candidates.size(); ++x) {
    for (std::size_t y = x + 1; y < candidates.size(); ++y) {
      const RelationColumn& a = columns[candidates[x]];
      const RelationColumn& b = columns[candidates[y]];
      const bool forward = Determines(a, b);
      const bool backward = Determines(b, a);
      if (forward || backward) ties.push_back({candidates[x], candidates[y], forward && backward});
    }
  }
  // Within each half the pairs keep table order.
  std::stable_partition(ties.begin(), ties.end(), [](const Tie& tie) { return tie.both_ways; });
  Sets sets(columns.size());
  for (const Tie& tie : ties) {
    if (sets.Find(tie.a) == sets.Find(tie.b)) continue;
    // A tie that would pass the cap is dropped, not tried later.
    if (sets.Size(tie.a) + sets.Size(tie.b) > kMaxGroupColumns) continue;
    sets.Join(tie.a, tie.b);
  }
  std::map<std::size_t, std::vector<std::size_t>> members_of;
  // Candidates ascend, so each group lists its columns in table order.
  for (const std::size_t i : candidates) members_of[sets.Find(i)].push_back(i);
  std::vector<std::vector<std::size_t>> groups;
  for (auto& [root, members] : members_of) {
    if (members.size() >= 2) groups.push_back(std::move(members));
  }
  // Sorting orders the groups by their first column.
  std::sort(groups.begin(), groups.end());
  std::vector<GroupRelation> relations;
  for (const std::vector<std::size_t>& members : groups) {
    relations.push_back(Combinations(columns, members));
  }
  return relations;
}

}  // namespace tabloom
