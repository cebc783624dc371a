/*
 * Checks TextLookup against texts where matching by length and outer bytes alone would be wrong,
 * and against empty and large lists.
 */
#include "report/text_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabloom {
namespace {

TEST(TextLookupTest, FindsExactlyTheListedTexts) {
  // Texts that share their length and outer bytes hash alike and must be
  // told apart by their middle.
  const std::vector<std::string> texts = {"",
                                          "a",
                                          "Active",
                                          "Inactive",
                                          "order-0001-of-the-north-region",
                                          "order-0001-of-the-south-region",
                                          "order-0002-of-the-north-region",
                                          "aXb",
                                          "aYb",
                                          "2024-X-01-ab",
                                          "2024-Y-01-ab",
                                          "\u00e9t\u00e9",
                                          std::string("nul\0byte", 8)};
  // The three order texts are 30 bytes long and share their first and last eight bytes, so only
  // the full comparison separates them. aXb and aYb differ only in the middle byte that short
  // texts keep.
  const TextLookup lookup(texts);
  for (std::uint32_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(lookup.Find(texts[i]), i);
  }
  // order-0003 passes the outer-byte test and fails only the comparison, and the lone NUL differs
  // from the empty text only in length.
  const std::vector<std::string> missing_texts = {"A",       "active",
                                                  "Active ", "order-0003-of-the-north-region",
                                                  "nul",     std::string("\0", 1),
                                                  "aZb",     "2024-Z-01-ab"};
  for (const std::string& missing : missing_texts) {
    SCOPED_TRACE(missing);
    EXPECT_FALSE(lookup.Find(missing));
  }
}

TEST(TextLookupTest, ManyTextsAndNone) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) texts.push_back("category " + std::to_string(i));
  // The 5000 texts take 16384 slots.
  const TextLookup lookup(texts);
  for (std::uint32_t i = 0; i < texts.size(); ++i) ASSERT_EQ(lookup.Find(texts[i]), i);
  EXPECT_FALSE(lookup.Find("category 5000"));
  // A default lookup has no slots and answers none at once. An empty list still gets eight empty
  // slots, so the probe stops at the first.
  EXPECT_FALSE(TextLookup().Find(""));
  EXPECT_FALSE(TextLookup(std::vector<std::string>()).Find("x"));
}

}  // namespace
}  // namespace tabloom
