#include "xlsx/reader/header_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tabloom {
namespace {

using ::testing::ElementsAreArray;

TEST(HeaderNamesTest, RenamesRepeatsWithTheSmallestFreeCounter) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"unique names stay", {"Id", "Name"}, {"Id", "Name"}},
      {"repeats compare without case, keeping their own spelling",
       {"Name", "name", "NAME_2", "Email"},
       {"Name", "name_2", "NAME_2_2", "Email"}},
      {"a literal name takes a counter before the repeat reaches it",
       {"a", "A_2", "a", "a", "A_3"},
       {"a", "A_2", "a_3", "a_4", "A_3_2"}},
      {"a renamed header is taken for later literal names",
       {"x", "x", "x_2", "X_2"},
       {"x", "x_2", "x_2_2", "X_2_3"}},
      {"each name counts on its own", {"a", "b", "a", "b", "a"}, {"a", "b", "a_2", "b_2", "a_3"}},
      {"upper case beyond ASCII",
       {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},
       {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89_2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(HeaderNames::MakeUnique(c.names), ElementsAreArray(c.expected));
  }
}

// A full-width header row of one repeated name (a real workbook has 16,384
// header cells that all say "1"; a crafted one repeats a long shared string)
// must not try every counter from 2 for every repeat.
TEST(HeaderNamesTest, TriesFewCandidatesForAWideRowOfOneName) {
  const std::string long_name(100, 'h');
  for (const std::string& name : {std::string("1"), long_name}) {
    SCOPED_TRACE(name.size());
    const std::vector<std::string> names(16384, name);
    std::size_t tried = 0;
    const std::vector<std::string> unique = HeaderNames::MakeUnique(names, &tried);
    ASSERT_EQ(unique.size(), names.size());
    EXPECT_EQ(unique[1], name + "_2");
    EXPECT_EQ(unique.back(), name + "_16384");
    EXPECT_LT(tried, 2 * names.size());
  }
}

// Literal names that occupy many counters of a repeated name are each
// passed over once, not once per repeat.
TEST(HeaderNamesTest, PassesOverEachTakenCounterOnce) {
  std::vector<std::string> names;
  for (int i = 2; i <= 2000; ++i) names.push_back("n_" + std::to_string(i));
  names.insert(names.end(), 2000, "n");
  std::size_t tried = 0;
  const std::vector<std::string> unique = HeaderNames::MakeUnique(names, &tried);
  EXPECT_EQ(unique[1999], "n");
  EXPECT_EQ(unique[2000], "n_2001");
  EXPECT_EQ(unique.back(), "n_3999");
  EXPECT_LT(tried, 2 * names.size());
}

}  // namespace
}  // namespace tabloom
