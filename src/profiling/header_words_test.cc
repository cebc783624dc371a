/*
 * Checks where Split cuts words, and uses a table of headers to check that each hint predicate
 * matches whole words only, with both matching and near-miss headers.
 */
#include "profiling/header_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tabloom {
namespace {

using ::testing::ElementsAre;

TEST(HeaderWordsTest, SplitsAtCaseHumpsPunctuationAndDigits) {
  EXPECT_THAT(HeaderWords::Split("CustomerID"), ElementsAre("customer", "id"));
  EXPECT_THAT(HeaderWords::Split("customer_id"), ElementsAre("customer", "id"));
  // The digit 2 ends "file" and is dropped; "XMLFile" is cut before F, the last capital ahead of
  // lower case.
  EXPECT_THAT(HeaderWords::Split("XMLFile2 name"), ElementsAre("xml", "file", "name"));
  EXPECT_THAT(HeaderWords::Split("  ship-to "), ElementsAre("ship", "to"));
  // A header of digits alone gives no words, so every hint predicate is false for it.
  EXPECT_THAT(HeaderWords::Split("42"), ElementsAre());
}

TEST(HeaderWordsTest, HintsMatchWholeWordsOnly) {
  struct Case {
    const char* header;
    // Any of the HeaderWords predicates fits this pointer, since they all take a string_view and
    // return bool.
    bool (*test)(std::string_view);
    bool expected;
  };
  // Near misses pair a hint word with other words: "sales_region" fails because IsStateHeader
  // wants the exact word sequence, while "ShipDate" passes because date may be any word.
  const Case cases[] = {
      {"Id", HeaderWords::IsIdHeader, true},
      {"OrderID", HeaderWords::IsIdHeader, true},
      {"manager_id", HeaderWords::IsIdHeader, true},
      {"Paid", HeaderWords::IsIdHeader, false},
      {"valid", HeaderWords::IsIdHeader, false},
      {"uuid", HeaderWords::IsIdHeader, false},
      {"id_card_number", HeaderWords::IsIdHeader, false},
      {"UnitPrice", HeaderWords::IsMoneyHeader, true},
      {"total", HeaderWords::IsMoneyHeader, true},
      {"bid", HeaderWords::IsMoneyHeader, false},
      {"Candidate", HeaderWords::IsDateHeader, false},
      {"mandate", HeaderWords::IsDateHeader, false},
      {"ShipDate", HeaderWords::IsDateHeader, true},
      {"created_at", HeaderWords::IsDateHeader, true},
      {"statement", HeaderWords::IsAddressHeader, false},
      {"Street Address", HeaderWords::IsAddressHeader, true},
      {"region", HeaderWords::IsStateHeader, true},
      {"sales_region", HeaderWords::IsStateHeader, false},
      {"Full Name", HeaderWords::IsPersonNameHeader, true},
      {"product_name", HeaderWords::IsPersonNameHeader, false},
      {"firstName", HeaderWords::IsFirstNameHeader, true},
      {"surname", HeaderWords::IsLastNameHeader, true},
      {"MobilePhone", HeaderWords::IsPhoneHeader, true},
      {"telemetry", HeaderWords::IsPhoneHeader, false},
  };
  for (const Case& c : cases) {
    // Names the failing header, since the whole table is checked in one loop.
    SCOPED_TRACE(c.header);
    EXPECT_EQ(c.test(c.header), c.expected);
  }
}

}  // namespace
}  // namespace tabloom
