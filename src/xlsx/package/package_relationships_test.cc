/*
 * Tests how `.rels` part names are formed and how relationship targets resolve: relative and
 * absolute targets, "." and ".." segments, percent escapes, backslashes and fragments. Two further
 * tests pin the exact messages for targets outside the package and for targets that name no part.
 */
#include "xlsx/package/package_relationships.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "table/errors.h"

namespace tabloom::PackageRelationships {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(PackageRelationshipsTest, NamesTheRelationshipsPart) {
  EXPECT_EQ(RelationshipsPartName(""), "_rels/.rels");
  EXPECT_EQ(RelationshipsPartName("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(RelationshipsPartName("workbook.xml"), "_rels/workbook.xml.rels");
}

TEST(PackageRelationshipsTest, ResolvesTargets) {
  struct Case {
    std::string_view source;
    std::string_view target;
    std::string_view part;
  };
  // The backslash case shows a literal "\\" becoming a separator, the "%20" case an escape
  // becoming a space, and the "#frag" case the fragment being cut off.
  const Case cases[] = {
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      {"", "/xl/workbook.xml", "xl/workbook.xml"},
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/xl/worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "./worksheets/../worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "../docProps/core.xml", "docProps/core.xml"},
      {"xl/workbook.xml", "worksheets/my%20sheet.xml", "xl/worksheets/my sheet.xml"},
      {"xl/workbook.xml", "worksheets\\sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "sheet.xml#frag", "xl/sheet.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + std::string(c.target));
    EXPECT_EQ(ResolveTarget(c.source, c.target), c.part);
  }
}

TEST(PackageRelationshipsTest, RefusesTargetsOutsideThePackage) {
  // The first two climb past the root ("/../x.xml" starts at the root, so its ".." has nothing to
  // pop); the last two have a colon before any slash and are refused as schemes.
  for (std::string_view target :
       {"../../x.xml", "/../x.xml", "http://example.com/x.xml", "file:///etc/passwd"}) {
    SCOPED_TRACE(target);
    // `ThrowsMessage` with `StrEq` checks the error type and the full message, so any change of
    // wording in `ResolveTarget` fails here.
    EXPECT_THAT(
        [target] { (void)ResolveTarget("xl/workbook.xml", target); },
        ThrowsMessage<InvalidOperationError>(StrEq(
            "The relationship target '" + std::string(target) + "' points outside the package.")));
  }
}

TEST(PackageRelationshipsTest, RefusesTargetsThatNameNoPart) {
  // Two are empty once the fragment is cut and one ends in '/', so all three get the "does not
  // name a part" message rather than the outside one.
  for (std::string_view target : {"", "worksheets/", "#only-a-fragment"}) {
    SCOPED_TRACE(target);
    EXPECT_THAT([target] { (void)ResolveTarget("xl/workbook.xml", target); },
                ThrowsMessage<InvalidOperationError>(
                    StrEq("The relationship target '" + std::string(target) +
                          "' does not name a part of the package.")));
  }
}

}  // namespace
}  // namespace tabloom::PackageRelationships
