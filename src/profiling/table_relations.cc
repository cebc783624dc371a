/*
 * Finds the relations among a sample table's columns and turns them into readable lines.
 * FindTableRelations runs the finders in a fixed order: arithmetic, then groups over the columns
 * not computed, then orders, blank rules and at most one rank correlation over columns neither
 * computed nor grouped, and last the sample rows' fingerprints. One dependency graph, shared by
 * arithmetic and order relations, drops any relation that would close a loop; blank rules keep a
 * graph of their own. Rows are fingerprinted cell by cell with a type tag per cell.
 * DescribeRelations gives one line per kept relation.
 */
#include "profiling/table_relations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "profiling/arithmetic_relations.h"
#include "profiling/blank_relations.h"
#include "profiling/group_relations.h"
#include "profiling/order_relations.h"
#include "profiling/rank_correlations.h"
#include "profiling/relation_columns.h"

namespace tabloom {
namespace {

// Which column feeds which, so that no relation is computed from its own
// result.
class DependencyGraph {
 public:
  // False, adding nothing, when `to` already leads to one of `from`.
  bool TryAdd(const std::vector<std::string>& from, const std::string& to) {
    // Every source is checked before any edge is added, so a refused call leaves the graph
    // unchanged. Example: with Total fed by Quantity, TryAdd({Total}, Quantity) calls
    // Reaches(Quantity, Total), finds the edge and returns false.
    for (const std::string& source : from) {
      if (source == to || Reaches(to, source)) return false;
    }
    for (const std::string& source : from) edges_[source].insert(to);
    return true;
  }

 private:
  // Depth-first search on an explicit stack; the goal is tested before the visited check, and the
  // visited set stops it from looping on cycles.
  bool Reaches(const std::string& start, const std::string& goal) const {
    std::vector<std::string> pending{start};
    std::set<std::string> visited;
    while (!pending.empty()) {
      const std::string at = pending.back();
      pending.pop_back();
      if (at == goal) return true;
      // A node already expanded is skipped, so each node's edges are pushed at most once.
      if (!visited.insert(at).second) continue;
      const auto found = edges_.find(at);
      if (found == edges_.end()) continue;
      pending.insert(pending.end(), found->second.begin(), found->second.end());
    }
    return false;
  }

  // Maps each source column to the columns it feeds; the sets drop duplicate edges.
  std::map<std::string, std::set<std::string>> edges_;
};

// A number in its shortest plain form, at most `places` decimals.
std::string Plain(double value, int places = 4) {
  char text[64];
  // Fixed-point text is trimmed only when it has a '.', so "100" keeps its zeros. Example: 2.5
  // becomes "2.5000" then "2.5", 3 becomes "3", and -0.00001 becomes "-0.0000", then "-0", then
  // "0".
  std::snprintf(text, sizeof text, "%.*f", places, value);
  std::string result = text;
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  return result == "-0" ? "0" : result;
}

std::string Span(double low, double high) {
  return low == high ? Plain(low) : Plain(low) + "-" + Plain(high);
}

std::string DescribeOrder(const OrderRelation& order, bool dates) {
  std::string line = order.later + " >= " + order.earlier;
  // A loose order, or one without gaps, is described only by its inequality.
  if (order.gaps.empty() || !order.tight) return line;
  const double low = order.gaps.front();
  const double high = order.gaps.back();
  if (!dates) return line + ", " + Span(low, high) + " more";
  // Date gaps count days; with a step under 1 they are shown as hours. Example: gaps 0.5 to 1 with
  // step 1/24 read "12-24 hours later", and gaps 0 to 2.5 with step 1 read "0-2.5 days later".
  if (order.step >= 1)
    return line + ", " + Span(low, high) + (high == 1 ? " day" : " days") + " later";
  return line + ", " + Span(low * 24, high * 24) + " hours later";
}

std::string DescribeBlank(const BlankRelation& blank) {
  std::string line = blank.column + " blank when " + blank.condition + " is ";
  for (std::size_t i = 0; i < blank.when_values.size(); ++i) {
    // Joins the values as "A, B or C", and shows an empty value as the word blank.
    if (i > 0) line += i + 1 == blank.when_values.size() ? " or " : ", ";
    line += blank.when_values[i].empty() ? "blank" : blank.when_values[i];
  }
  return line;
}

std::string DescribeCorrelation(const RankCorrelation& correlation) {
  std::string line = "Rank correlations kept among ";
  const std::size_t size = correlation.columns.size();
  // The search starts from the pair (0, 1), and the strict > keeps the first pair found when
  // strengths tie.
  std::size_t best_i = 0, best_j = 1;
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0) line += ", ";
    line += correlation.columns[i];
    for (std::size_t j = i + 1; j < size; ++j) {
      if (std::fabs(correlation.correlations[i * size + j]) >
          std::fabs(correlation.correlations[best_i * size + best_j])) {
        best_i = i;
        best_j = j;
      }
    }
  }
  // With fewer than two columns, or a matrix that is not size by size, only the column names are
  // listed.
  if (size < 2 || correlation.correlations.size() != size * size) return line;
  return line + " (strongest: " + correlation.columns[best_i] + " ~ " +
         correlation.columns[best_j] + " " +
         Plain(correlation.correlations[best_i * size + best_j], 2) + ")";
}

// FNV-1a over the canonical bytes of the cells.
class Fingerprint {
 public:
  // FNV-1a over bytes: XOR each byte in, then multiply; the product wraps modulo 2^64.
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ULL;
    }
  }
  void AddWord(std::uint64_t word) {
    unsigned char bytes[8];
    // The word is split by shifts into little-endian order, so the bytes hashed do not depend on
    // the machine.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * i));
    Add(bytes, sizeof bytes);
  }
  void AddTag(unsigned char tag) { Add(&tag, 1); }
  std::uint64_t Value() const {
    // A final mix (splitmix64's), so that near rows land far apart.
    std::uint64_t z = hash_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// Tags keep types apart: 0 blank, 2 number, 3 date, 4 and 5 the two booleans, 6 text. Integers and
// doubles share tag 2 through the double, so 7 and 7.0 fingerprint alike.
void AddCell(Fingerprint& fingerprint, const TableCellValue& cell) {
  if (cell.IsBlank()) {
    fingerprint.AddTag(0);
    return;
  }
  double number = 0;
  if (const auto* whole = cell.IfInteger()) {
    number = static_cast<double>(*whole);
  } else if (const auto* real = cell.IfDouble()) {
    number = *real;
  } else if (const auto* date = cell.IfDate()) {
    fingerprint.AddTag(3);
    fingerprint.AddWord(static_cast<std::uint64_t>(date->Ticks()));
    return;
  } else if (const auto* flag = cell.IfBoolean()) {
    fingerprint.AddTag(*flag ? 4 : 5);
    return;
  } else if (const auto* text = cell.IfText()) {
    fingerprint.AddTag(6);
    fingerprint.AddWord(text->size());
    // The length goes in before the bytes, so the cells "ab","c" and "a","bc" differ.
    fingerprint.Add(text->data(), text->size());
    return;
  }
  // -0 == 0 holds, so this assignment stores +0 and both zeros give the same bits.
  if (number == 0) number = 0;  // -0 and 0 are one number.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &number, sizeof bits);
  fingerprint.AddTag(2);
  fingerprint.AddWord(bits);
}

}  // namespace

std::uint64_t RowFingerprint(const TableRow& row) {
  Fingerprint fingerprint;
  for (const TableCellValue& cell : row) AddCell(fingerprint, cell);
  return fingerprint.Value();
}

std::vector<std::uint64_t> SampleRowFingerprints(const ExcelTableData& table) {
  std::vector<std::uint64_t> fingerprints;
  fingerprints.reserve(table.RowCount());
  // One row buffer is reused for every sample row, and each of its cells is overwritten on every
  // pass.
  TableRow row(table.columns.size());
  for (std::size_t r = 0; r < table.RowCount(); ++r) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) row[c] = table.columns[c].ValueAt(r);
    fingerprints.push_back(RowFingerprint(row));
  }
  // Sorting and removing adjacent duplicates leaves ascending, distinct fingerprints, so repeated
  // sample rows count once.
  std::sort(fingerprints.begin(), fingerprints.end());
  fingerprints.erase(std::unique(fingerprints.begin(), fingerprints.end()), fingerprints.end());
  return fingerprints;
}

TableRelations FindTableRelations(const ExcelTableData& table,
                                  const std::vector<ColumnProfile>& profiles) {
  std::vector<RelationColumn> columns = ReadRelationColumns(table, profiles);
  TableRelations relations;
  DependencyGraph graph;
  std::set<std::string> derived;

  for (ArithmeticRelation& relation : FindArithmeticRelations(columns)) {
    // A computation is dropped when its result already feeds, directly or through others, one of
    // its operands.
    if (!graph.TryAdd({relation.left, relation.right}, relation.result)) continue;
    derived.insert(relation.result);
    relations.arithmetic.push_back(std::move(relation));
  }

  // A computed column is in no group: the group would overwrite it.
  std::vector<RelationColumn> groupable;
  for (const RelationColumn& column : columns) {
    if (derived.count(column.name) == 0) groupable.push_back(column);
  }
  relations.groups = FindGroupRelations(groupable);
  std::set<std::string> grouped;
  for (const GroupRelation& group : relations.groups) {
    grouped.insert(group.columns.begin(), group.columns.end());
  }

  // Marks the columns that are neither computed nor grouped.
  std::vector<bool> may_follow(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    may_follow[i] = derived.count(columns[i].name) == 0 && grouped.count(columns[i].name) == 0;
  }
  for (OrderRelation& relation : FindOrderRelations(columns, may_follow)) {
    // Orders go into the same graph as arithmetic, so an order cannot feed a column back into its
    // own computation; arithmetic, added first, wins.
    if (!graph.TryAdd({relation.earlier}, relation.later)) continue;
    // A loose order only lifts a value that fell too low; the column keeps
    // drawing its own values, correlated or not.
    if (relation.tight) derived.insert(relation.later);
    relations.orders.push_back(std::move(relation));
  }

  // Blank rules among themselves form their own order of application.
  DependencyGraph blank_graph;
  // Grouped columns get no blank rule, and the separate graph stops rule chains such as A after B
  // after A.
  for (BlankRelation& relation : FindBlankRelations(columns)) {
    if (grouped.count(relation.column) != 0) continue;
    if (!blank_graph.TryAdd({relation.condition}, relation.column)) continue;
    relations.blanks.push_back(std::move(relation));
  }

  // Recomputed after the orders, so unlike may_follow it also excludes the later column of each
  // tight order.
  std::vector<bool> free_columns(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) {
    free_columns[i] = derived.count(columns[i].name) == 0 && grouped.count(columns[i].name) == 0;
  }
  if (std::optional<RankCorrelation> correlation = FindRankCorrelation(columns, free_columns)) {
    relations.correlations.push_back(std::move(*correlation));
  }
  relations.sample_rows = SampleRowFingerprints(table);
  return relations;
}

std::vector<std::string> DescribeRelations(const TableRelations& relations) {
  std::vector<std::string> lines;
  // Lines come in list order: arithmetic, groups, orders, blanks, correlations.
  for (const ArithmeticRelation& relation : relations.arithmetic) {
    const char* sign = relation.operation == ArithmeticRelation::Operation::Product ? " x "
                       : relation.operation == ArithmeticRelation::Operation::Sum   ? " + "
                                                                                    : " - ";
    lines.push_back(relation.result + " = " + relation.left + sign + relation.right);
  }
  for (const GroupRelation& group : relations.groups) {
    std::string line;
    for (std::size_t i = 0; i < group.columns.size(); ++i) {
      line += (i == 0 ? "" : ", ") + group.columns[i];
    }
    const std::size_t count = group.combinations.size();
    // "1 combination" is singular; any other count, 0 included, takes the plural.
    lines.push_back(line + " drawn together (" + std::to_string(count) +
                    (count == 1 ? " combination)" : " combinations)"));
  }
  for (const OrderRelation& relation : relations.orders) {
    lines.push_back(DescribeOrder(relation, relation.dates));
  }
  for (const BlankRelation& relation : relations.blanks) lines.push_back(DescribeBlank(relation));
  for (const RankCorrelation& correlation : relations.correlations) {
    lines.push_back(DescribeCorrelation(correlation));
  }
  return lines;
}

}  // namespace tabloom
