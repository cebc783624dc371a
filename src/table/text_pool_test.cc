#include "table/text_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabloom {
namespace {

// Many texts of every size, each added twice: the second time gives the
// first id back, and the views handed out first still hold their texts
// after the pool has grown.
TEST(TextPoolTest, GivesEachDistinctTextOneIdThatStays) {
  std::vector<std::string> texts = {"", " ", "a", std::string(20000, 'x'),
                                    std::string(100000, 'y')};
  for (int i = 0; i < 20000; ++i) texts.push_back("text " + std::to_string(i));
  TextPool pool;
  std::vector<TextId> ids;
  std::vector<std::string_view> views;
  for (const std::string& text : texts) {
    ids.push_back(pool.Intern(text));
    views.push_back(pool.Get(ids.back()));
  }
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(pool.Intern(texts[i]), ids[i]);
    ASSERT_EQ(views[i], texts[i]);
    ASSERT_EQ(pool.Get(ids[i]).data(), views[i].data());
    bytes += texts[i].size();
  }
  EXPECT_EQ(pool.size(), texts.size());
  EXPECT_EQ(pool.TextBytes(), bytes);
  EXPECT_TRUE(pool.IsBlank(ids[0]));
  EXPECT_TRUE(pool.IsBlank(ids[1]));
  EXPECT_FALSE(pool.IsBlank(ids[2]));
}

}  // namespace
}  // namespace tabloom
