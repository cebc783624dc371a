/*
 * Checks that BuildProfiles returns one profile per header, in header order, with each column's
 * kind and bounds taken from a small customer table.
 */
#include "profiling/table_profiling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "table/testing/table_test_support.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using Cell = TableCellValue;

TEST(TableProfilingTest, BuildProfilesFollowsHeaderOrder) {
  const DateTime jan = DateTime::FromParts(2024, 1, 15);
  const ExcelTableData table = MakeTable(
      "Customers", {"CustomerId", "Name", "Email", "State", "Amount", "SignupDate", "Status"},
      {
          {Cell::FromInteger(1), Cell::FromText("Ann Lee"), Cell::FromText("ann@x.com"),
           Cell::FromText("NY"), Cell::FromDouble(10.5), Cell::FromDate(jan),
           Cell::FromText("Active")},
          {Cell::FromInteger(2), Cell::FromText("Bo Chan"), Cell::FromText("bo@x.com"),
           Cell::FromText("CA"), Cell::FromDouble(99.0), Cell::FromDate(jan.AddDays(30)),
           Cell::FromText("Pending")},
          // A row shorter than the headers counts as blank in the missing cells.
          {Cell::FromInteger(3), Cell::FromText("Cy Diaz")},
      });
  // With no pool and default options, each column goes through BuildColumnProfile on this thread.
  const std::vector<ColumnProfile> profiles = BuildProfiles(table);
  ASSERT_EQ(profiles.size(), 7u);
  const ColumnDataKind expected[] = {
      ColumnDataKind::SequentialInteger, ColumnDataKind::PersonName, ColumnDataKind::Email,
      ColumnDataKind::UsState,           ColumnDataKind::Currency,   ColumnDataKind::DateTime,
      ColumnDataKind::Categorical,
  };
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    SCOPED_TRACE(table.headers[i]);
    EXPECT_EQ(profiles[i].ColumnName(), table.headers[i]);
    EXPECT_EQ(profiles[i].Kind(), expected[i]);
  }
  // Ids 1, 2 and 3 make the next sequential value 4.
  EXPECT_EQ(profiles[0].NextSequentialValue(), 4);
  // Only two samples appear, because the short third row leaves State blank and the blank adds no
  // sample.
  EXPECT_THAT(profiles[3].TextSamples(), ElementsAre("NY", "CA"));
  // The bounds come from the two amounts given; the blank third amount moves neither.
  EXPECT_EQ(profiles[4].DecimalMin(), 10.5);
  EXPECT_EQ(profiles[4].DecimalMax(), 99.0);
  // The dates span the two sign-up days, 30 days apart.
  EXPECT_EQ(profiles[5].DateMin(), jan);
  EXPECT_EQ(profiles[5].DateMax(), jan.AddDays(30));
}

}  // namespace
}  // namespace tabloom
