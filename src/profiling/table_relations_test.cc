/*
 * Tests that the relation finder keeps computed columns out of other relations, that a grouped
 * column is not also recomputed by an order, that each relation kind is described in one line, and
 * that row fingerprints are pinned and treat equal values alike. Each table is profiled the way
 * production profiling does before the finder runs.
 */
#include "profiling/table_relations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/table_profiling.h"
#include "profiling/testing/relation_fixtures.h"

namespace tabloom {
namespace {

using namespace relation_fixtures;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Profiles the table first, since the finder reads each column through its inferred profile.
TableRelations Find(std::vector<std::string> headers, const std::vector<TableRow>& rows) {
  const ExcelTableData table = Table(std::move(headers), rows);
  return FindTableRelations(table, BuildProfiles(table));
}

// 24 invoice lines: Net = Quantity x UnitPrice, Gross = Net + Tax, and Tax
// rising with Net without being computed from it.
std::vector<TableRow> InvoiceLines() {
  std::vector<TableRow> rows;
  for (int i = 0; i < 24; ++i) {
    // Row 1, for example: quantity 1 + 7 % 9 = 8, price 2.5 + 13 % 17 = 15.5, net 124, tax
    // round(2356) / 100 = 23.56 and gross 147.56; tax is 19% of net rounded to cents, so it tracks
    // net without being a formula of it.
    const int quantity = 1 + (i * 7) % 9;
    const double price = 2.5 + (i * 13) % 17;
    const double net = quantity * price;
    const double tax = std::round(net * 19) / 100;
    rows.push_back({Int(quantity), Real(price), Real(net), Real(tax), Real(net + tax)});
  }
  return rows;
}

TEST(FindTableRelationsTest, ComputedColumnsTakePartInNothingElse) {
  const TableRelations found =
      Find({"Quantity", "UnitPrice", "Net", "Tax", "Gross"}, InvoiceLines());
  // The arithmetic lines come first, and the correlation line starts with the three columns that
  // no arithmetic relation computes.
  EXPECT_THAT(DescribeRelations(found),
              ElementsAre("Gross = Net + Tax", "Net = Quantity x UnitPrice",
                          testing::StartsWith("Rank correlations kept among Quantity, UnitPrice, "
                                              "Tax")));
  EXPECT_THAT(found.groups, IsEmpty());
  EXPECT_THAT(found.orders, IsEmpty());
  EXPECT_EQ(found.sample_rows.size(), 24u);
}

TEST(FindTableRelationsTest, GroupedColumnsAreNotComputedByAnOrder) {
  // Price follows the ticket type, and is also never below Fee: the group
  // draws it, so no order may recompute it.
  std::vector<TableRow> rows;
  // Even rows are VIP at 120 with Fee 100 and odd rows Standard at 45 with Fee 39, 37, 35 or 33,
  // so Price >= Fee holds on every row while TicketType alone decides Price.
  for (int i = 0; i < 8; ++i) {
    const bool vip = i % 2 == 0;
    rows.push_back({Text(vip ? "VIP" : "Standard"), Int(vip ? 120 : 45), Int(vip ? 100 : 40 - i)});
  }
  const TableRelations found = Find({"TicketType", "Price", "Fee"}, rows);
  ASSERT_EQ(found.groups.size(), 1u);
  EXPECT_THAT(found.groups[0].columns, ElementsAre("TicketType", "Price"));
  EXPECT_THAT(found.orders, IsEmpty());
}

TEST(DescribeRelationsTest, OneLinePerRelation) {
  TableRelations relations;
  relations.arithmetic.push_back(
      {"Balance", "Credit", "Debit", ArithmeticRelation::Operation::Difference, 2});
  relations.groups.push_back({{"City", "State", "Zip"}, {{}, {}}, {1, 1}});
  relations.groups.push_back({{"Type", "Price"}, {{}}, {1}});
  relations.orders.push_back({"OrderDate", "ShipDate", true, true, {1, 2, 5}, 1});
  relations.orders.push_back({"Start", "End", true, true, {1, 1}, 1});
  // Gaps are in days: 0.5 / 24 of a day is half an hour and 1.5 days is 36 hours, so this pair is
  // described in hours.
  relations.orders.push_back({"Opened", "Closed", true, true, {0.5 / 24, 1.5}, 1.0 / 96});
  relations.orders.push_back({"Low", "High", false, true, {0.25, 2.5}, 0.25});
  relations.orders.push_back({"Width", "Length", false, false, {0.5, 4}, 0.1});
  relations.blanks.push_back({"ResolvedAt", "Status", {"Open", "Pending", ""}});
  // The 3 x 3 matrix is row-major; the strongest pair is the off-diagonal entry of largest
  // magnitude, -0.7 between A and C.
  relations.correlations.push_back({{"A", "B", "C"}, {1, 0.2, -0.7, 0.2, 1, 0, -0.7, 0, 1}, {}});
  EXPECT_THAT(
      DescribeRelations(relations),
      ElementsAre("Balance = Credit - Debit", "City, State, Zip drawn together (2 combinations)",
                  "Type, Price drawn together (1 combination)",
                  "ShipDate >= OrderDate, 1-5 days later", "End >= Start, 1 day later",
                  "Closed >= Opened, 0.5-36 hours later", "High >= Low, 0.25-2.5 more",
                  "Length >= Width", "ResolvedAt blank when Status is Open, Pending or blank",
                  "Rank correlations kept among A, B, C (strongest: A ~ C -0.7)"));
}

TEST(RowFingerprintTest, SameOnEveryMachineAndForEqualValues) {
  // Pinned: saved profiles carry fingerprints from one run to the next.
  EXPECT_EQ(RowFingerprint({Int(5), Text("x"), Blank()}), 1081006101249489726u);
  EXPECT_EQ(RowFingerprint({Int(5), Text("x"), Blank()}),
            RowFingerprint({Real(5), Text("x"), Text("  ")}));
  // Position matters: the same cells in another order give another fingerprint.
  EXPECT_NE(RowFingerprint({Int(5), Text("x")}), RowFingerprint({Text("x"), Int(5)}));
  // Cell boundaries count, so texts whose concatenations read the same still differ.
  EXPECT_NE(RowFingerprint({Text("ab"), Text("c")}), RowFingerprint({Text("a"), Text("bc")}));
  EXPECT_EQ(RowFingerprint({Real(-0.0)}), RowFingerprint({Int(0)}));
}

}  // namespace
}  // namespace tabloom
