/*
 * Converts a table's relations to and from the profile's JSON form. ToJson writes each non-empty
 * list of TableRelations under its own member and leaves empty lists out. FromJson hands the value
 * to a one-use Reader. The Reader checks every entry against the profile's column names and the
 * rules of its kind, and throws InvalidOperationError with the path to the faulty member. Only
 * after every list is read does it look for cycles among computed columns. The Reader's where_ and
 * entry_keys_ are reset per entry by ForEach, so a handler must read each entry member through
 * Member or Column for it to count as known.
 */
#include "profiling/relations_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "profiling/rank_correlations.h"
#include "table/errors.h"

namespace tabloom::RelationsJson {
namespace {

using Operation = ArithmeticRelation::Operation;

// Used both ways: ToJson looks up the name of an operation, and Computed looks up the operation of
// a name.
constexpr std::pair<Operation, std::string_view> kOperations[] = {
    {Operation::Product, "product"},
    {Operation::Sum, "sum"},
    {Operation::Difference, "difference"}};

// Bounds copulas read from a file; FindRankCorrelation itself stops at kMaxCorrelatedColumns.
constexpr std::size_t kMaxCopulaColumns = 64;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Blank becomes null, and integers, doubles and booleans keep their JSON types. Any other cell
// goes out as its text form and is read back by Group as text.
Json CellJson(const TableCellValue& value) {
  if (value.IsBlank()) return nullptr;
  if (const auto* whole = value.IfInteger()) return *whole;
  if (const auto* real = value.IfDouble()) return *real;
  if (const auto* flag = value.IfBoolean()) return *flag;
  return value.AsString().value_or("");
}

// Always 16 zero-padded lowercase digits plus the terminator, the form SampleRow accepts (it also
// takes uppercase).
std::string Hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Reads one "relations" value, naming the place of every fault.
class Reader {
 public:
  // Names go into a set for lookups; lead_ begins every error message.
  Reader(const std::vector<std::string>& column_names, std::string_view lead)
      : columns_(column_names.begin(), column_names.end()), lead_(lead) {}

  TableRelations Read(const Json& value) {
    where_ = ", member 'relations'";
    // Unknown top-level members are reported before any list is read.
    if (!value.is_object()) Fail("must be an object.");
    static const std::set<std::string> kLists = {"computed", "groups",       "orders",
                                                 "blanks",   "correlations", "sample_rows"};
    for (const auto& item : value.items()) {
      if (kLists.count(item.key()) == 0) Fail(", member " + Quoted(item.key()), "unknown member.");
    }
    TableRelations relations;
    // Lists are read in this fixed order, not file order. Because "computed" comes before
    // "orders", a column that is both an arithmetic result and an order's later column is reported
    // at the order entry.
    ForEach(value, "computed", [&](const Json& entry) { Computed(entry, relations); });
    ForEach(value, "groups", [&](const Json& entry) { Group(entry, relations); });
    ForEach(value, "orders", [&](const Json& entry) { Order(entry, relations); });
    ForEach(value, "blanks", [&](const Json& entry) { Blank(entry, relations); });
    ForEach(value, "correlations", [&](const Json& entry) { Correlation(entry, relations); });
    ForEach(value, "sample_rows", [&](const Json& entry) { SampleRow(entry, relations); });
    // Runs last because edges come from both computed and order entries.
    CheckNoCycle();
    // Stored ascending whatever the file's order.
    std::sort(relations.sample_rows.begin(), relations.sample_rows.end());
    return relations;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { Fail("", what); }
  [[noreturn]] void Fail(const std::string& member, const std::string& what) const {
    // A message reads like lead_ + ", member 'relations', member 'orders', entry 2, member 'step':
    // must be above 0."
    throw InvalidOperationError(lead_ + where_ + member + ": " + what);
  }

  template <typename Visit>
  void ForEach(const Json& object, const std::string& list, Visit visit) {
    // An absent list reads as empty.
    const auto found = object.find(list);
    if (found == object.end()) return;
    const std::string outer = ", member 'relations', member " + Quoted(list);
    where_ = outer;
    if (!found->is_array()) Fail("must be a list.");
    for (std::size_t i = 0; i < found->size(); ++i) {
      // Entries are numbered from 1 in messages.
      where_ = outer + ", entry " + std::to_string(i + 1);
      entry_keys_.clear();
      const Json& entry = (*found)[i];
      // sample_rows entries are texts, so they alone skip the object check.
      if (list != "sample_rows" && !entry.is_object()) Fail("must be an object.");
      visit(entry);
      // Runs after the handler, so a missing or badly typed member is reported before an unknown
      // one. Keys the handler never read through Member count as unknown.
      if (entry.is_object()) {
        for (const auto& item : entry.items()) {
          if (entry_keys_.count(item.key()) == 0) {
            Fail(", member " + Quoted(item.key()), "unknown member.");
          }
        }
      }
    }
  }

  const Json& Member(const Json& entry, const std::string& name) {
    // The key is recorded before the lookup, even when it then fails as missing.
    entry_keys_.insert(name);
    const auto found = entry.find(name);
    if (found == entry.end()) Fail(", member " + Quoted(name), "missing.");
    return *found;
  }

  std::string Column(const Json& entry, const std::string& name) {
    const Json& value = Member(entry, name);
    if (!value.is_string()) Fail(", member " + Quoted(name), "must be a text.");
    const std::string& column = value.get_ref<const std::string&>();
    if (columns_.count(column) == 0) {
      Fail(", member " + Quoted(name), "names no column of the profile: " + Quoted(column) + ".");
    }
    return column;
  }

  std::vector<std::string> Columns(const Json& entry, const std::string& name) {
    const Json& value = Member(entry, name);
    const std::string member = ", member " + Quoted(name);
    // Fewer than two names is rejected along with non-lists.
    if (!value.is_array() || value.size() < 2)
      Fail(member, "must be a list of two columns or more.");
    std::vector<std::string> names;
    for (const Json& item : value) {
      if (!item.is_string()) Fail(member, "must be a list of texts.");
      const std::string& column = item.get_ref<const std::string&>();
      if (columns_.count(column) == 0) {
        Fail(member, "names no column of the profile: " + Quoted(column) + ".");
      }
      // A linear scan per name, so duplicates are caught in quadratic time over the list.
      if (std::find(names.begin(), names.end(), column) != names.end()) {
        Fail(member, "names " + Quoted(column) + " twice.");
      }
      names.push_back(column);
    }
    return names;
  }

  double Number(const Json& value, const std::string& member) {
    if (!value.is_number()) Fail(member, "must be a number.");
    const double x = value.get<double>();
    // Rejects infinities and NaN that a parser may still yield.
    if (!std::isfinite(x)) Fail(member, "must be a finite number.");
    return x;
  }

  // A column is computed by one relation at most, and never from itself.
  // Edges are kept with the place that made them; cycles are looked for once
  // everything is read, in time linear in the relations.
  void Computes(const std::string& column, const std::vector<std::string>& from) {
    for (const std::string& source : from) {
      // Only a direct self-reference is caught here; longer cycles wait for CheckNoCycle.
      if (source == column) Fail("computes " + Quoted(column) + " from itself.");
    }
    // Edges run from each source to the computed column, so a topological pass visits sources
    // first.
    for (const std::string& source : from) feeds_[source].push_back(column);
    // Records the current entry's path, so a later cycle can be reported at the entry that made
    // it.
    places_.emplace_back(where_, column);
  }

  // Fails at the first relation, in file order, whose result lies on a cycle.
  void CheckNoCycle() {
    // Kahn's pass: each column's count of incoming edges, with sources given 0 so they appear.
    // Columns whose count never reaches 0 lie on a cycle or are fed from one. For A from B and B
    // from A, both stay at 1, none is ever ready, and the first such entry in places_ fails.
    std::map<std::string, std::size_t> pending;  // Sources not yet settled.
    for (const auto& [source, targets] : feeds_) {
      pending.emplace(source, 0);
      for (const std::string& target : targets) ++pending[target];
    }
    std::vector<std::string> ready;
    for (const auto& [column, count] : pending) {
      if (count == 0) ready.push_back(column);
    }
    while (!ready.empty()) {
      const std::string column = ready.back();
      ready.pop_back();
      const auto found = feeds_.find(column);
      if (found == feeds_.end()) continue;
      for (const std::string& target : found->second) {
        if (--pending[target] == 0) ready.push_back(target);
      }
    }
    // places_ holds entries in list-reading order, so the first failing entry is the earliest
    // read.
    for (const auto& [where, column] : places_) {
      if (pending[column] != 0) {
        where_ = where;
        Fail("computes " + Quoted(column) + " from itself.");
      }
    }
  }

  // left and right may name the same column; only the result must differ from both.
  void Computed(const Json& entry, TableRelations& relations) {
    ArithmeticRelation relation;
    relation.result = Column(entry, "result");
    relation.left = Column(entry, "left");
    relation.right = Column(entry, "right");
    const Json& operation = Member(entry, "operation");
    const auto known =
        std::find_if(std::begin(kOperations), std::end(kOperations), [&](const auto& op) {
          // A non-string operation matches no entry and fails like an unknown name.
          return operation.is_string() && operation.get_ref<const std::string&>() == op.second;
        });
    if (known == std::end(kOperations)) {
      Fail(", member 'operation'", "must be product, sum or difference.");
    }
    relation.operation = known->first;
    const Json& decimals = Member(entry, "decimals");
    // Only JSON integers from 0 to 9 pass, matching the range of RoundTo's table.
    if (!decimals.is_number_integer() || decimals.get<std::int64_t>() < 0 ||
        decimals.get<std::int64_t>() > 9) {
      Fail(", member 'decimals'", "must be a whole number from 0 to 9.");
    }
    relation.decimals = static_cast<int>(decimals.get<std::int64_t>());
    // computed_ also holds order results, but those are read later, so here it only catches a
    // second arithmetic result.
    if (!computed_.insert(relation.result).second) {
      Fail("computes " + Quoted(relation.result) + " a second time.");
    }
    Computes(relation.result, {relation.left, relation.right});
    relations.arithmetic.push_back(std::move(relation));
  }

  void Group(const Json& entry, TableRelations& relations) {
    GroupRelation relation;
    relation.columns = Columns(entry, "columns");
    const Json& combinations = Member(entry, "combinations");
    const std::string rule = "must be a list of lists of " +
                             std::to_string(relation.columns.size()) +
                             " values (texts, numbers, booleans or null).";
    if (!combinations.is_array() || combinations.empty()) Fail(", member 'combinations'", rule);
    for (const Json& combination : combinations) {
      if (!combination.is_array() || combination.size() != relation.columns.size()) {
        Fail(", member 'combinations'", rule);
      }
      std::vector<TableCellValue> values;
      for (const Json& item : combination) {
        if (item.is_null()) {
          values.emplace_back();
        } else if (item.is_string()) {
          values.push_back(TableCellValue::FromText(item.get<std::string>()));
        } else if (item.is_boolean()) {
          values.push_back(TableCellValue::FromBoolean(item.get<bool>()));
        } else if (item.is_number_integer() &&
                   (!item.is_number_unsigned() ||
                    item.get<std::uint64_t>() <=
                        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
          values.push_back(TableCellValue::FromInteger(item.get<std::int64_t>()));
        } else if (item.is_number() && std::isfinite(item.get<double>())) {
          values.push_back(TableCellValue::FromDouble(item.get<double>()));
        } else {
          Fail(", member 'combinations'", rule);
        }
      }
      relation.combinations.push_back(std::move(values));
    }
    const Json& weights = Member(entry, "weights");
    const std::string weight_rule =
        "must be a list of whole numbers from 0 to 2147483647, one per "
        "combination, not all 0.";
    if (!weights.is_array() || weights.size() != relation.combinations.size()) {
      Fail(", member 'weights'", weight_rule);
    }
    std::int64_t total = 0;
    for (const Json& item : weights) {
      // Rejects non-integers, negative values, and values above the int32 maximum whether parsed
      // as signed or unsigned.
      if (!item.is_number_integer() ||
          (!item.is_number_unsigned() && item.get<std::int64_t>() < 0) ||
          (item.is_number_unsigned() &&
           item.get<std::uint64_t>() >
               static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) ||
          item.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()) {
        Fail(", member 'weights'", weight_rule);
      }
      total += item.get<std::int64_t>();
      relation.weights.push_back(static_cast<std::int32_t>(item.get<std::int64_t>()));
    }
    // Zeros are accepted as long as at least one weight is above 0.
    if (total == 0) Fail(", member 'weights'", weight_rule);
    relations.groups.push_back(std::move(relation));
  }

  void Order(const Json& entry, TableRelations& relations) {
    OrderRelation relation;
    relation.earlier = Column(entry, "earlier");
    relation.later = Column(entry, "later");
    if (relation.earlier == relation.later) Fail("orders a column after itself.");
    const Json& dates = Member(entry, "dates");
    if (!dates.is_boolean()) Fail(", member 'dates'", "must be true or false.");
    relation.dates = dates.get<bool>();
    const Json& tight = Member(entry, "tight");
    if (!tight.is_boolean()) Fail(", member 'tight'", "must be true or false.");
    relation.tight = tight.get<bool>();
    relation.step = Number(Member(entry, "step"), ", member 'step'");
    // Written negated so that any value that is not above 0 fails.
    if (!(relation.step > 0)) Fail(", member 'step'", "must be above 0.");
    const Json& gaps = Member(entry, "gaps");
    if (!gaps.is_array() || gaps.empty()) {
      Fail(", member 'gaps'", "must be a list of numbers of 0 or more.");
    }
    for (const Json& gap : gaps) {
      const double value = Number(gap, ", member 'gaps'");
      if (value < 0) Fail(", member 'gaps'", "must be a list of numbers of 0 or more.");
      relation.gaps.push_back(value);
    }
    // Sorted so that gaps is ascending whatever order the file gives.
    std::sort(relation.gaps.begin(), relation.gaps.end());
    // A column may be the later of several orders (a ship date after both an order and a payment
    // date), but not also an arithmetic result: computed_ holds both kinds of result and later_
    // only the order ones.
    if (computed_.count(relation.later) != 0 && later_.count(relation.later) == 0) {
      Fail("computes " + Quoted(relation.later) + " a second time.");
    }
    computed_.insert(relation.later);
    later_.insert(relation.later);
    Computes(relation.later, {relation.earlier});
    relations.orders.push_back(std::move(relation));
  }

  // Blank rules add no edges to feeds_, so they take no part in the cycle check.
  void Blank(const Json& entry, TableRelations& relations) {
    BlankRelation relation;
    relation.column = Column(entry, "column");
    relation.condition = Column(entry, "condition");
    if (relation.column == relation.condition) Fail("makes a column's blanks follow itself.");
    if (!blanked_.insert(relation.column).second) {
      Fail("gives " + Quoted(relation.column) + " a second blank rule.");
    }
    const Json& when = Member(entry, "when");
    if (!when.is_array() || when.empty()) Fail(", member 'when'", "must be a list of texts.");
    for (const Json& item : when) {
      if (!item.is_string()) Fail(", member 'when'", "must be a list of texts.");
      relation.when_values.push_back(item.get<std::string>());
    }
    relations.blanks.push_back(std::move(relation));
  }

  void Correlation(const Json& entry, TableRelations& relations) {
    // A second entry fails before any of its members are read.
    if (!relations.correlations.empty()) Fail("is a second copula; a table has one.");
    RankCorrelation relation;
    relation.columns = Columns(entry, "columns");
    const std::size_t size = relation.columns.size();
    // Each row costs the square of the count, and checking the matrix its cube.
    if (size > kMaxCopulaColumns) {
      Fail(", member 'columns'",
           "names more than " + std::to_string(kMaxCopulaColumns) + " columns.");
    }
    const Json& matrix = Member(entry, "matrix");
    const std::string rule = "must be a list of " + std::to_string(size) + " lists of " +
                             std::to_string(size) + " numbers from -1 to 1.";
    if (!matrix.is_array() || matrix.size() != size) Fail(", member 'matrix'", rule);
    for (const Json& row : matrix) {
      if (!row.is_array() || row.size() != size) Fail(", member 'matrix'", rule);
      for (const Json& item : row) {
        const double value = Number(item, ", member 'matrix'");
        if (value < -1 || value > 1) Fail(", member 'matrix'", rule);
        relation.correlations.push_back(value);
      }
    }
    // Checks the diagonal and symmetry by exact equality: 0.3 against 0.30000001 fails.
    for (std::size_t i = 0; i < size; ++i) {
      if (relation.correlations[i * size + i] != 1) {
        Fail(", member 'matrix'", "must hold 1 on its diagonal.");
      }
      for (std::size_t j = 0; j < i; ++j) {
        if (relation.correlations[i * size + j] != relation.correlations[j * size + i]) {
          Fail(", member 'matrix'", "must be symmetric.");
        }
      }
    }
    // Comes after the shape checks, since the factor needs all size * size entries.
    if (!CholeskyFactor(relation.correlations, size)) {
      Fail(", member 'matrix'", "must be positive definite (no column a blend of the others).");
    }
    const Json& margins = Member(entry, "margins");
    const std::string margin_rule =
        "must be a list of " + std::to_string(size) +
        " objects with dates, discrete, step (above 0) and points (ascending numbers).";
    if (!margins.is_array() || margins.size() != size) Fail(", member 'margins'", margin_rule);
    for (const Json& item : margins) {
      // entry_keys_ covers only the entry itself, so a count of exactly 4, with all four found, is
      // what rules out extra members in a margin.
      if (!item.is_object() || item.size() != 4) Fail(", member 'margins'", margin_rule);
      const auto dates = item.find("dates");
      const auto discrete = item.find("discrete");
      const auto step = item.find("step");
      const auto points = item.find("points");
      if (dates == item.end() || !dates->is_boolean() || discrete == item.end() ||
          !discrete->is_boolean() || step == item.end() || !step->is_number() ||
          !(step->get<double>() > 0) || !std::isfinite(step->get<double>()) ||
          points == item.end() || !points->is_array() || points->empty()) {
        Fail(", member 'margins'", margin_rule);
      }
      RankMargin margin;
      margin.dates = dates->get<bool>();
      margin.discrete = discrete->get<bool>();
      margin.step = step->get<double>();
      for (const Json& point : *points) {
        // Equal neighbours are allowed; only a descent fails.
        if (!point.is_number() || !std::isfinite(point.get<double>()) ||
            (!margin.points.empty() && point.get<double>() < margin.points.back())) {
          Fail(", member 'margins'", margin_rule);
        }
        margin.points.push_back(point.get<double>());
      }
      if (margin.dates && (margin.points.front() < 0 || margin.points.back() > 3652059)) {
        Fail(", member 'margins'", "holds a date outside the calendar.");
      }
      relation.margins.push_back(std::move(margin));
    }
    relations.correlations.push_back(std::move(relation));
  }

  void SampleRow(const Json& entry, TableRelations& relations) {
    const std::string rule = "must be 16 hexadecimal digits.";
    if (!entry.is_string()) Fail(rule);
    const std::string& text = entry.get_ref<const std::string&>();
    // Exactly 16 hex digits always fit in 64 bits, so stoull cannot overflow here, and the
    // character check rules out the signs, spaces and prefixes stoull would otherwise take.
    if (text.size() != 16 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      Fail(rule);
    }
    relations.sample_rows.push_back(std::stoull(text, nullptr, 16));
  }

  // Column names of the profile, for the Column and Columns checks.
  std::set<std::string> columns_;
  std::string lead_;
  // Path of the list and entry being read, set by Read and ForEach and restored by CheckNoCycle.
  std::string where_;
  // Members the current entry's handler asked for; cleared per entry.
  std::set<std::string> entry_keys_;
  // Results of arithmetic and order relations, for the one-result-per-column rule.
  std::set<std::string> computed_;
  // Order results only, which may repeat among orders.
  std::set<std::string> later_;
  // Columns that already have a blank rule.
  std::set<std::string> blanked_;
  // Source column to the columns computed from it, built by Computes.
  std::map<std::string, std::vector<std::string>> feeds_;
  std::vector<std::pair<std::string, std::string>> places_;  // Entry, result.
};

}  // namespace

// Members are written only for non-empty lists, and each relation's members mirror the names
// Reader expects, so FromJson can read the result back.
Json ToJson(const TableRelations& relations) {
  Json root = Json::object();
  if (!relations.arithmetic.empty()) {
    Json list = Json::array();
    for (const ArithmeticRelation& relation : relations.arithmetic) {
      Json entry = Json::object();
      entry["result"] = relation.result;
      entry["left"] = relation.left;
      for (const auto& [operation, name] : kOperations) {
        if (operation == relation.operation) entry["operation"] = name;
      }
      entry["right"] = relation.right;
      entry["decimals"] = relation.decimals;
      list.push_back(std::move(entry));
    }
    root["computed"] = std::move(list);
  }
  if (!relations.groups.empty()) {
    Json list = Json::array();
    for (const GroupRelation& relation : relations.groups) {
      Json entry = Json::object();
      entry["columns"] = relation.columns;
      Json combinations = Json::array();
      for (const std::vector<TableCellValue>& combination : relation.combinations) {
        Json values = Json::array();
        for (const TableCellValue& value : combination) values.push_back(CellJson(value));
        combinations.push_back(std::move(values));
      }
      entry["combinations"] = std::move(combinations);
      entry["weights"] = relation.weights;
      list.push_back(std::move(entry));
    }
    root["groups"] = std::move(list);
  }
  if (!relations.orders.empty()) {
    Json list = Json::array();
    for (const OrderRelation& relation : relations.orders) {
      Json entry = Json::object();
      entry["earlier"] = relation.earlier;
      entry["later"] = relation.later;
      entry["dates"] = relation.dates;
      entry["tight"] = relation.tight;
      entry["step"] = relation.step;
      entry["gaps"] = relation.gaps;
      list.push_back(std::move(entry));
    }
    root["orders"] = std::move(list);
  }
  if (!relations.blanks.empty()) {
    Json list = Json::array();
    for (const BlankRelation& relation : relations.blanks) {
      Json entry = Json::object();
      entry["column"] = relation.column;
      entry["condition"] = relation.condition;
      entry["when"] = relation.when_values;
      list.push_back(std::move(entry));
    }
    root["blanks"] = std::move(list);
  }
  if (!relations.correlations.empty()) {
    Json list = Json::array();
    for (const RankCorrelation& relation : relations.correlations) {
      Json entry = Json::object();
      entry["columns"] = relation.columns;
      const std::size_t size = relation.columns.size();
      Json matrix = Json::array();
      for (std::size_t i = 0; i < size; ++i) {
        Json row = Json::array();
        // The index bound keeps a short correlations vector from being read past its end; such a
        // matrix comes out with short rows instead.
        for (std::size_t j = 0; j < size && i * size + j < relation.correlations.size(); ++j) {
          row.push_back(relation.correlations[i * size + j]);
        }
        matrix.push_back(std::move(row));
      }
      entry["matrix"] = std::move(matrix);
      Json margins = Json::array();
      for (const RankMargin& margin : relation.margins) {
        Json item = Json::object();
        item["dates"] = margin.dates;
        item["discrete"] = margin.discrete;
        item["step"] = margin.step;
        item["points"] = margin.points;
        margins.push_back(std::move(item));
      }
      entry["margins"] = std::move(margins);
      list.push_back(std::move(entry));
    }
    root["correlations"] = std::move(list);
  }
  if (!relations.sample_rows.empty()) {
    Json list = Json::array();
    // Each fingerprint is written through Hex, the form SampleRow parses back.
    for (const std::uint64_t fingerprint : relations.sample_rows) list.push_back(Hex(fingerprint));
    root["sample_rows"] = std::move(list);
  }
  return root;
}

TableRelations FromJson(const Json& value, const std::vector<std::string>& column_names,
                        std::string_view lead) {
  // A fresh Reader per call, so the sets and edges it builds start empty.
  return Reader(column_names, lead).Read(value);
}

}  // namespace tabloom::RelationsJson
