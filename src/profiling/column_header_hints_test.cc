#include "profiling/column_header_hints.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>

namespace tabloom {
namespace {

using HeaderTest = bool (*)(std::string_view);

struct Case {
  std::string_view header;
  bool expected;
};

void ExpectAll(HeaderTest test, std::span<const Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "header \"" << c.header << "\"");
    EXPECT_EQ(test(c.header), c.expected);
  }
}

TEST(ColumnHeaderHintsTest, IdColumn) {
  const Case accepted[] = {
      {"id", true},
      {"ID", true},
      {"Id", true},
      {"customer_id", true},
      {"OrderID", true},
      {"order2id", true},
      {"42id", true},
      {"  CustomerId\t", true},
      // Any letter run ending in "id" counts, whatever it means.
      {"Paid", true},
      {"Valid", true},
      // The Kelvin sign is a case variant of k, so it may be part of the run.
      {"\xE2\x84\xAA"
       "ey_id",
       true},
  };
  ExpectAll(ColumnHeaderHints::IsIdColumn, accepted);

  const Case rejected[] = {
      // A hyphen or a blank is neither letter, digit nor "_".
      {"user-id", false},
      {"user id", false},
      // The run before "_id" needs a character, and only one "_" may follow it.
      {"_id", false},
      {"a__id", false},
      {"identifier", false},
      {"ids", false},
      {"i", false},
      {"", false},
      // Only ASCII letters and digits: no accented letter, and a digit outside
      // the BMP is two surrogate units.
      {"caf\xC3\xA9id", false},
      {"\xF0\x9D\x9F\x8Eid", false},
  };
  ExpectAll(ColumnHeaderHints::IsIdColumn, rejected);
}

TEST(ColumnHeaderHintsTest, CurrencyColumn) {
  const Case currency_column_cases[] = {
      {"amount", true},  {"Price", true},    {"COST", true},       {"total", true},
      {"fee", true},     {"subtotal", true}, {"revenue", true},    {"balance", true},
      {"payment", true}, {" Amount ", true}, {"sub_total", false}, {"TotalAmount", false},
      {"prices", false}, {"", false},
  };
  ExpectAll(ColumnHeaderHints::IsCurrencyColumn, currency_column_cases);
}

TEST(ColumnHeaderHintsTest, PersonNameColumn) {
  const Case person_name_column_cases[] = {
      {"Name", true},          {"full_name", true},    {"FullName", true},
      {"customer_name", true}, {"CustomerName", true}, {"employee_name", true},
      {"contactname", true},   {"Display_Name", true}, {"full name", false},
      {"full__name", false},   {"first_name", false},  {"username", false},
      {"names", false},
  };
  ExpectAll(ColumnHeaderHints::IsPersonNameColumn, person_name_column_cases);
}

// Only an underscore may join the words: "First Name" is no first-name header.
TEST(ColumnHeaderHintsTest, FirstAndLastNameColumns) {
  const Case first_name_column_cases[] = {
      {"first_name", true}, {"FirstName", true},  {"FIRSTNAME", true},   {"given_name", true},
      {"GivenName", true},  {"Forename", true},   {"First Name", false}, {"first-name", false},
      {"Name", false},      {"fore_name", false},
  };
  ExpectAll(ColumnHeaderHints::IsFirstNameColumn, first_name_column_cases);
  const Case last_name_column_cases[] = {
      {"last_name", true},  {"LastName", true},   {"Surname", true},   {"family_name", true},
      {"FamilyName", true}, {"Last Name", false}, {"sur_name", false}, {"Name", false},
  };
  ExpectAll(ColumnHeaderHints::IsLastNameColumn, last_name_column_cases);
}

TEST(ColumnHeaderHintsTest, StatusColumn) {
  const Case status_column_cases[] = {
      {"Status", true},         {"ORDER_STATUS", true},     {"OrderStatus", true},
      {"account_status", true}, {"PaymentStatus", true},    {"customer_status", true},
      {"state", false},         {"shipping_status", false}, {"statuses", false},
  };
  ExpectAll(ColumnHeaderHints::IsStatusColumn, status_column_cases);
}

// "st" alone, the usual abbreviation, is a state header.
TEST(ColumnHeaderHintsTest, UsStateColumn) {
  const Case us_state_column_cases[] = {
      {"state", true},      {"State", true},     {"Province", true}, {"region", true},
      {"state_code", true}, {"StateCode", true}, {"st", true},       {"ST", true},
      {"Status", false},    {"states", false},   {"street", false},
  };
  ExpectAll(ColumnHeaderHints::IsUsStateColumn, us_state_column_cases);
}

TEST(ColumnHeaderHintsTest, PhoneColumn) {
  const Case phone_column_cases[] = {
      {"phone", true},          {"  Phone  ", true},
      {"Phone\t", true},        {"Mobile", true},
      {"cell", true},           {"tel", true},
      {"Telephone", true},      {"fax", true},
      {"phone_number", true},   {"PhoneNumber", true},
      {"contact_number", true}, {"phone number", false},
      {"cellphone", false},     {"phones", false},
  };
  ExpectAll(ColumnHeaderHints::IsPhoneColumn, phone_column_cases);
}

TEST(ColumnHeaderHintsTest, AddressColumn) {
  const Case address_column_cases[] = {
      {"address", true},          {"Street", true},
      {"mailing_address", true},  {"BillingAddress", true},
      {"shipping_address", true}, {"ship_to", true},
      {"ShipTo", true},           {"addr", true},
      {"Location", true},         {"email_address", false},
      {"address2", false},        {"ship to", false},
  };
  ExpectAll(ColumnHeaderHints::IsAddressColumn, address_column_cases);
}

TEST(ColumnHeaderHintsTest, DateColumn) {
  const Case date_column_cases[] = {
      {"date", true},
      {"Date", true},
      {"SignupDate", true},
      {"order_date", true},
      {"birth_date", true},
      {"hire_date", true},
      // Anything that ends in "date" counts, whatever it means.
      {"Candidate", true},
      {"Update", true},
      {"last-date", true},
      {"date of birth date", true},
      // The wildcard takes blanks too, so a spaced "... date" ends in "date".
      {"birth date", true},
      {"join date", true},
      {"dob", true},
      {"DOB", true},
      {"birthday", true},
      {"created", true},
      {"CreatedAt", true},
      {"createdat", true},
      {"created_at", true},
      {"updated_at", true},
      {"ModifiedAt", true},
      {"modified", true},
      {"joined", true},
      {" Date\n", true},       // trimmed before testing
      {"Start\nDate", false},  // the wildcard before "date" stops at a line feed
      {"created_on", false},
      {"created at", false},
      {"dates", false},
      {"DateOfBirth", false},
      {"DATE_OF_BIRTH", false},
      {"join", false},
      {"", false},
  };
  ExpectAll(ColumnHeaderHints::IsDateColumn, date_column_cases);
}

// A header matches one pattern while its neighbours stay apart.
TEST(ColumnHeaderHintsTest, NeighbouringHeadersDoNotOverlap) {
  EXPECT_TRUE(ColumnHeaderHints::IsPersonNameColumn("Name"));
  EXPECT_FALSE(ColumnHeaderHints::IsFirstNameColumn("Name"));
  EXPECT_TRUE(ColumnHeaderHints::IsUsStateColumn("state"));
  EXPECT_FALSE(ColumnHeaderHints::IsStatusColumn("state"));
}

}  // namespace
}  // namespace tabloom
