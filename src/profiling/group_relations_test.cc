/*
 * Tests Determines on small pairs, and group finding on a city, state and zip table, a ticket type
 * with its price, the cap on group size and columns that cannot group.
 */
#include "profiling/group_relations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/testing/relation_fixtures.h"

namespace tabloom {
namespace {

using namespace relation_fixtures;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Names are all distinct and drop out. City and zip match one to one and each decides state, with
// three combinations of two rows each.
std::vector<TableRow> Contacts() {
  return {
      {Text("Ann"), Text("Austin"), Text("TX"), Text("73301")},
      {Text("Bob"), Text("Boston"), Text("MA"), Text("02108")},
      {Text("Cy"), Text("Austin"), Text("TX"), Text("73301")},
      {Text("Di"), Text("Dallas"), Text("TX"), Text("75201")},
      {Text("Ed"), Text("Boston"), Text("MA"), Text("02108")},
      {Text("Flo"), Text("Dallas"), Text("TX"), Text("75201")},
  };
}

TEST(FindGroupRelationsTest, CityStateAndZipAreDrawnTogether) {
  const std::vector<GroupRelation> groups =
      FindGroupRelations(Columns({"Name", "City", "State", "Zip"}, Contacts()));
  // City and zip tie both ways and join first. City's one-way tie then brings in state, making one
  // group of three.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_THAT(groups[0].columns, ElementsAre("City", "State", "Zip"));
  ASSERT_EQ(groups[0].combinations.size(), 3u);
  EXPECT_THAT(groups[0].combinations[0], ElementsAre(Text("Austin"), Text("TX"), Text("73301")));
  EXPECT_THAT(groups[0].weights, ElementsAre(2, 2, 2));
}

TEST(DeterminesTest, Cases) {
  struct Case {
    const char* name;
    std::vector<TableRow> rows;
    bool forward;
    bool backward;
  };
  // In the blanks case the blank row is skipped, leaving A with x twice and B with y twice, so
  // each column decides the other.
  const std::vector<Case> cases = {
      {"city decides state, not the other way",
       {{Text("Austin"), Text("TX")},
        {Text("Dallas"), Text("TX")},
        {Text("Austin"), Text("TX")},
        {Text("Dallas"), Text("TX")},
        {Text("Boston"), Text("MA")}},
       true,
       false},
      {"a value that goes with two partners",
       {{Text("A"), Text("x")},
        {Text("A"), Text("y")},
        {Text("B"), Text("z")},
        {Text("B"), Text("z")}},
       false,
       false},
      {"one value seen twice is too little",
       {{Text("A"), Text("x")},
        {Text("A"), Text("x")},
        {Text("B"), Text("y")},
        {Text("C"), Text("z")}},
       false,
       false},
      {"blanks are left out",
       {{Text("A"), Text("x")},
        {Text("A"), Blank()},
        {Text("A"), Text("x")},
        {Text("B"), Text("y")},
        {Text("B"), Text("y")}},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RelationColumn> columns = Columns({"First", "Second"}, c.rows);
    EXPECT_EQ(Determines(columns[0], columns[1]), c.forward);
    EXPECT_EQ(Determines(columns[1], columns[0]), c.backward);
  }
}

TEST(FindGroupRelationsTest, TicketTypeAndItsPriceGoTogether) {
  std::vector<TableRow> rows;
  for (int i = 0; i < 9; ++i) {
    rows.push_back({Int(i + 100), i % 3 == 0 ? Text("VIP") : Text("Standard"),
                    i % 3 == 0 ? Real(120.5) : Real(45)});
  }
  // Seat's nine distinct numbers drop out. Price has two values, within max(10, 9 / 2), so it
  // groups with ticket type.
  const std::vector<GroupRelation> groups =
      FindGroupRelations(Columns({"Seat", "TicketType", "Price"}, rows));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_THAT(groups[0].columns, ElementsAre("TicketType", "Price"));
  // Rows 0, 3 and 6 are VIP and row 0 comes first, so VIP leads with weight 3.
  EXPECT_THAT(groups[0].weights, ElementsAre(3, 6));
}

TEST(FindGroupRelationsTest, GroupsStaySmall) {
  // Six columns that all decide one another make one group of four at most.
  std::vector<TableRow> rows;
  for (int i = 0; i < 8; ++i) {
    const std::string v = std::to_string(i % 4);
    rows.push_back(
        {Text("a" + v), Text("b" + v), Text("c" + v), Text("d" + v), Text("e" + v), Text("f" + v)});
  }
  const std::vector<GroupRelation> groups =
      FindGroupRelations(Columns({"A", "B", "C", "D", "E", "F"}, rows));
  // Every pair ties both ways. A joins B, C and D to reach four, and its ties to E and F would
  // pass the cap. The ties among B, C and D are already inside the group, so E with F forms the
  // second group.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].columns.size(), kMaxGroupColumns);
  EXPECT_EQ(groups[1].columns.size(), 2u);
}

// Code's values are all distinct and Currency holds one value, so neither is a candidate.
TEST(FindGroupRelationsTest, UniqueAndConstantColumnsTieToNothing) {
  EXPECT_THAT(FindGroupRelations(Columns(
                  {"Code", "Currency"},
                  {{Text("a"), Text("EUR")}, {Text("b"), Text("EUR")}, {Text("c"), Text("EUR")}})),
              IsEmpty());
}

}  // namespace
}  // namespace tabloom
