/*
 * Checks FindBlankRelations on a table with a Status column and a ResolvedAt column. Each relation
 * is printed as column|condition: followed by its values in brackets, where [] stands for a blank
 * condition cell.
 */
#include "profiling/blank_relations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profiling/testing/relation_fixtures.h"

namespace tabloom {
namespace {

using namespace relation_fixtures;

std::vector<std::string> Found(std::vector<std::string> headers,
                               const std::vector<TableRow>& rows) {
  std::vector<std::string> lines;
  for (const BlankRelation& r : FindBlankRelations(Columns(std::move(headers), rows))) {
    std::string line = r.column + "|" + r.condition + ":";
    for (const std::string& value : r.when_values) line += "[" + value + "]";
    lines.push_back(line);
  }
  return lines;
}

TEST(FindBlankRelationsTest, Cases) {
  struct Case {
    const char* name;
    std::vector<TableRow> rows;
    std::vector<std::string> expected;
  };
  // In the first case the three blank rows hold Open twice and Pending once, while Closed appears
  // only in dated rows. In the second, Closed appears both dated and blank, so Status explains
  // nothing. In the last case Status is blank in the very rows where ResolvedAt is, yet only the
  // ResolvedAt relation is expected.
  const std::vector<Case> cases = {
      {"resolved date blank while open",
       {{Text("Open"), Blank()},
        {Text("Closed"), Day(2024, 1, 2)},
        {Text("Open"), Blank()},
        {Text("Closed"), Day(2024, 1, 5)},
        {Text("Pending"), Blank()}},
       {"ResolvedAt|Status:[Open][Pending]"}},
      {"a closed ticket without a date breaks the rule",
       {{Text("Open"), Blank()},
        {Text("Closed"), Day(2024, 1, 2)},
        {Text("Open"), Blank()},
        {Text("Closed"), Blank()},
        {Text("Closed"), Day(2024, 1, 5)}},
       {}},
      {"blank rows that each have their own value prove nothing",
       {{Text("a"), Blank()},
        {Text("b"), Day(2024, 1, 2)},
        {Text("c"), Blank()},
        {Text("d"), Day(2024, 1, 5)}},
       {}},
      {"a blank condition counts as a value",
       {{Blank(), Blank()},
        {Text("UPS"), Day(2024, 1, 2)},
        {Blank(), Blank()},
        {Text("DHL"), Day(2024, 1, 5)}},
       {"ResolvedAt|Status:[]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the same two headers, so only the rows vary.
    EXPECT_EQ(Found({"Status", "ResolvedAt"}, c.rows), c.expected);
  }
}

}  // namespace
}  // namespace tabloom
