/*
 * Checks FindArithmeticRelations on small tables built with the relation fixtures. Each case's
 * headers and rows become columns, and the relations found are rendered as text lines and compared
 * with the expected lines. A line reads result=left sign right@decimals, so
 * "Total=Quantity*UnitPrice@2" is a product whose result is rounded to two decimals.
 */
#include "profiling/arithmetic_relations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/testing/relation_fixtures.h"

namespace tabloom {
namespace {

using namespace relation_fixtures;
using Operation = ArithmeticRelation::Operation;

// Renders each relation in the order returned, so each expected list also fixes the order of the
// relations.
std::vector<std::string> Found(std::vector<std::string> headers,
                               const std::vector<TableRow>& rows) {
  std::vector<std::string> lines;
  for (const ArithmeticRelation& r : FindArithmeticRelations(Columns(std::move(headers), rows))) {
    // Any operation other than Product and Sum prints as "-".
    const char* sign = r.operation == Operation::Product ? "*"
                       : r.operation == Operation::Sum   ? "+"
                                                         : "-";
    lines.push_back(r.result + "=" + r.left + sign + r.right + "@" + std::to_string(r.decimals));
  }
  return lines;
}

// In "two complete rows are too few", the blank in the third row leaves only two rows holding all
// three values, and no relation is expected from two.
TEST(FindArithmeticRelationsTest, Cases) {
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    std::vector<TableRow> rows;
    std::vector<std::string> expected;
  };
  // In the first case 3 × 2.175 = 6.525 is stored as 6.53, so the product holds only after
  // rounding to 2 decimals. In the fourth case 2 × 10 = 20 stands against 21, a whole unit off, so
  // no relation is expected.
  const std::vector<Case> cases = {
      {"total is quantity times price, rounded to cents",
       {"Quantity", "UnitPrice", "Total"},
       {{Int(3), Real(2.175), Real(6.53)},
        {Int(2), Real(10), Real(20)},
        {Int(5), Real(1.99), Real(9.95)}},
       {"Total=Quantity*UnitPrice@2"}},
      {"gross is net plus tax",
       {"Net", "Tax", "Gross"},
       {{Real(100), Real(19), Real(119)},
        {Real(50), Real(9.5), Real(59.5)},
        {Real(10), Real(1.9), Real(11.9)}},
       {"Gross=Net+Tax@1"}},
      {"balance is credit minus debit",
       {"Credit", "Debit", "Balance"},
       {{Int(100), Int(30), Int(70)}, {Int(50), Int(60), Int(-10)}, {Int(20), Int(5), Int(15)}},
       {"Balance=Credit-Debit@0"}},
      {"one row off by more than rounding",
       {"Quantity", "UnitPrice", "Total"},
       {{Int(3), Real(2), Real(6)}, {Int(2), Real(10), Real(21)}, {Int(5), Real(1), Real(5)}},
       {}},
      {"a column of ones makes no product",
       {"Quantity", "UnitPrice", "Total"},
       {{Int(1), Real(2), Real(2)}, {Int(1), Real(10), Real(10)}, {Int(1), Real(3), Real(3)}},
       {}},
      {"two complete rows are too few",
       {"Quantity", "UnitPrice", "Total"},
       {{Int(3), Real(2), Real(6)}, {Int(2), Real(10), Real(20)}, {Int(5), Blank(), Real(7)}},
       {}},
      {"texts take no part",
       {"Quantity", "Note", "Total"},
       {{Int(3), Text("a"), Int(6)}, {Int(2), Text("b"), Int(4)}, {Int(5), Text("c"), Int(10)}},
       {}},
  };
  for (const Case& c : cases) {
    // Each failure is labelled with its case's name, since all cases share one test.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(c.headers, c.rows), c.expected);
  }
}

TEST(FindArithmeticRelationsTest, ThreeColumnsMakeOneRelation) {
  // Gross = Net + Tax is also Net = Gross - Tax; only the first is kept, with
  // the result on the right.
  EXPECT_EQ(Found({"Net", "Tax", "Gross"}, {{Int(100), Int(19), Int(119)},
                                            {Int(50), Int(9), Int(59)},
                                            {Int(10), Int(2), Int(12)}}),
            std::vector<std::string>{"Gross=Net+Tax@0"});
}

}  // namespace
}  // namespace tabloom
