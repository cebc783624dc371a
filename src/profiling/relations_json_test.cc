/*
 * Tests the profile's "relations" member in both directions. A set holding every kind of relation
 * must come back equal after writing, dumping to text and reading again. An empty set must write
 * as "{}". Each broken document must be refused with the exact message that names its place. Every
 * expected message starts with the lead "P" given to FromJson, then the path of members and
 * entries down to the fault.
 */
#include "profiling/relations_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/errors.h"

namespace tabloom {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The profile's column names that FromJson checks each named column against; a name outside this
// list, such as 'Gone', is refused.
const std::vector<std::string> kColumns = {"OrderDate", "ShipDate", "Quantity", "UnitPrice",
                                           "Total",     "City",     "State",    "Status",
                                           "Resolved",  "Size"};

// Builds relations with at least one entry in every list, using values chosen to reach the less
// common paths of the writer and the reader.
TableRelations EveryKind() {
  TableRelations relations;
  relations.arithmetic.push_back(
      {"Total", "Quantity", "UnitPrice", ArithmeticRelation::Operation::Product, 2});
  // A default TableCellValue is a blank, which the layout writes as null; Boston's state exercises
  // that path.
  relations.groups.push_back({{"City", "State"},
                              {{TableCellValue::FromText("Austin"), TableCellValue::FromText("TX")},
                               {TableCellValue::FromText("Boston"), TableCellValue()}},
                              {3, 1}});
  // Mixes a boolean, an integer, a text and a double within one group, and gives one combination
  // weight 0, which is allowed because the other weight is not 0.
  relations.groups.push_back({{"Status", "Size"},
                              {{TableCellValue::FromBoolean(true), TableCellValue::FromInteger(7)},
                               {TableCellValue::FromText("x"), TableCellValue::FromDouble(2.5)}},
                              {1, 0}});
  // The fractional values (2.5 and 1.0 / 24) check that numbers come back exactly rather than
  // rounded to whole ones.
  relations.orders.push_back({"OrderDate", "ShipDate", true, false, {0, 1, 2.5}, 1.0 / 24});
  relations.blanks.push_back({"Resolved", "Status", {"Open", ""}});
  // The 2 by 2 matrix is stored flat, row by row; -0.25 on both sides of the diagonal keeps it
  // symmetric and positive definite, as the reader demands.
  relations.correlations.push_back(
      {{"Quantity", "Size"},
       {1, -0.25, -0.25, 1},
       {{{1, 2, 5}, true, 1, false}, {{700000, 700031.5}, false, 0.5, true}}});
  // The fingerprint 1 must be written with leading zeros, since the reader accepts exactly 16
  // hexadecimal digits; the round trip below passing proves that it is.
  relations.sample_rows = {1, 0xfedcba9876543210ULL};
  return relations;
}

TEST(RelationsJsonTest, EveryKindOfRelationSurvivesARoundTrip) {
  const TableRelations relations = EveryKind();
  const RelationsJson::Json json = RelationsJson::ToJson(relations);
  // Fingerprints are written as lowercase hexadecimal and operations as lowercase words.
  EXPECT_EQ(json["sample_rows"][1], "fedcba9876543210");
  EXPECT_EQ(json["computed"][0]["operation"], "product");
  // Going through dump and parse tests the saved text rather than the in-memory JSON, so any
  // number or type detail lost in writing would show up here.
  EXPECT_EQ(RelationsJson::FromJson(RelationsJson::Json::parse(json.dump()), kColumns, "P"),
            relations);
}

// Empty lists are left out rather than written as [], and reading an object with no members yields
// empty relations.
TEST(RelationsJsonTest, NothingFoundWritesAnEmptyObject) {
  EXPECT_EQ(RelationsJson::ToJson(TableRelations{}).dump(), "{}");
  EXPECT_EQ(RelationsJson::FromJson(RelationsJson::Json::object(), kColumns, "P"),
            TableRelations{});
}

TEST(RelationsJsonTest, RefusesBrokenRelationsNamingThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each case pairs one document with the full message it must raise: first the shape of the
  // members, then the rules between entries. The computed entry followed by an order from Total to
  // Quantity shows that a loop closed through another list is reported against the computed entry,
  // with the same wording as a direct self-reference.
  const Case cases[] = {
      {R"([])", "P, member 'relations': must be an object."},
      {R"({"links": []})", "P, member 'relations', member 'links': unknown member."},
      {R"({"orders": {}})", "P, member 'relations', member 'orders': must be a list."},
      {R"({"computed": [{"result": "Gone", "left": "Quantity", "right": "UnitPrice",
           "operation": "product", "decimals": 2}]})",
       "P, member 'relations', member 'computed', entry 1, member 'result': names no column of "
       "the profile: 'Gone'."},
      {R"({"computed": [{"result": "Total", "left": "Quantity", "right": "UnitPrice",
           "operation": "ratio", "decimals": 2}]})",
       "P, member 'relations', member 'computed', entry 1, member 'operation': must be product, "
       "sum or difference."},
      {R"({"computed": [{"result": "Total", "left": "Quantity", "right": "UnitPrice",
           "operation": "sum", "decimals": 12}]})",
       "P, member 'relations', member 'computed', entry 1, member 'decimals': must be a whole "
       "number from 0 to 9."},
      {R"({"computed": [{"result": "Total", "left": "Quantity", "right": "UnitPrice",
           "operation": "sum", "decimals": 2, "note": 1}]})",
       "P, member 'relations', member 'computed', entry 1, member 'note': unknown member."},
      {R"({"computed": [{"result": "Total", "left": "Total", "right": "UnitPrice",
           "operation": "sum", "decimals": 2}]})",
       "P, member 'relations', member 'computed', entry 1: computes 'Total' from itself."},
      {R"({"computed": [{"result": "Total", "left": "Quantity", "right": "UnitPrice",
           "operation": "sum", "decimals": 2}],
          "orders": [{"earlier": "Total", "later": "Quantity", "dates": false, "tight": true, "step": 1,
           "gaps": [1]}]})",
       "P, member 'relations', member 'computed', entry 1: computes 'Total' from itself."},
      {R"({"blanks": [{"column": "Resolved", "condition": "Status", "when": ["Open"]},
                      {"column": "Resolved", "condition": "City", "when": ["x"]}]})",
       "P, member 'relations', member 'blanks', entry 2: gives 'Resolved' a second blank rule."},
      {R"({"orders": [{"earlier": "OrderDate", "later": "ShipDate", "dates": true, "tight": true, "step": 1,
           "gaps": [1, -2]}]})",
       "P, member 'relations', member 'orders', entry 1, member 'gaps': must be a list of numbers "
       "of 0 or more."},
      {R"({"orders": [{"earlier": "OrderDate", "later": "ShipDate", "dates": true, "tight": true, "step": 0,
           "gaps": [1]}]})",
       "P, member 'relations', member 'orders', entry 1, member 'step': must be above 0."},
      {R"({"orders": [{"earlier": "OrderDate", "later": "ShipDate", "dates": true, "tight": true, "step": 1}]})",
       "P, member 'relations', member 'orders', entry 1, member 'gaps': missing."},
      {R"({"groups": [{"columns": ["City", "State"], "combinations": [["a"]], "weights": [1]}]})",
       "P, member 'relations', member 'groups', entry 1, member 'combinations': must be a list of "
       "lists of 2 values (texts, numbers, booleans or null)."},
      {R"({"groups": [{"columns": ["City", "State"], "combinations": [["a", "b"]],
           "weights": [0]}]})",
       "P, member 'relations', member 'groups', entry 1, member 'weights': must be a list of whole "
       "numbers from 0 to 2147483647, one per combination, not all 0."},
      {R"({"groups": [{"columns": ["City", "City"], "combinations": [["a", "b"]],
           "weights": [1]}]})",
       "P, member 'relations', member 'groups', entry 1, member 'columns': names 'City' twice."},
      {R"({"blanks": [{"column": "Status", "condition": "Status", "when": ["Open"]}]})",
       "P, member 'relations', member 'blanks', entry 1: makes a column's blanks follow itself."},
      {R"({"correlations": [{"columns": ["Quantity", "Size"], "matrix": [[1, 0.5], [0.4, 1]],
           "margins": []}]})",
       "P, member 'relations', member 'correlations', entry 1, member 'matrix': must be "
       "symmetric."},
      {R"({"correlations": [{"columns": ["Quantity", "Size"], "matrix": [[1, 1], [1, 1]],
           "margins": []}]})",
       "P, member 'relations', member 'correlations', entry 1, member 'matrix': must be positive "
       "definite (no column a blend of the others)."},
      {R"({"correlations": [{"columns": ["Quantity", "Size"], "matrix": [[0.5, 0], [0, 1]],
           "margins": []}]})",
       "P, member 'relations', member 'correlations', entry 1, member 'matrix': must hold 1 on "
       "its diagonal."},
      {R"({"correlations": [{"columns": ["Quantity", "Size"], "matrix": [[1, 0], [0, 1]],
           "margins": [{"dates": false, "discrete": false, "step": 1, "points": [3, 1]},
                       {"dates": false, "discrete": false, "step": 1, "points": [1]}]}]})",
       "P, member 'relations', member 'correlations', entry 1, member 'margins': must be a list "
       "of 2 objects with dates, discrete, step (above 0) and points (ascending numbers)."},
      {R"({"sample_rows": ["12ab"]})",
       "P, member 'relations', member 'sample_rows', entry 1: must be 16 hexadecimal digits."},
  };
  // SCOPED_TRACE names the failing document, since several cases share similar messages.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const RelationsJson::Json json = RelationsJson::Json::parse(c.json);
    // StrEq compares the whole message, so any change to the wording or to the order of the path
    // fails here.
    EXPECT_THAT([&] { RelationsJson::FromJson(json, kColumns, "P"); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
  }
}

}  // namespace
}  // namespace tabloom
