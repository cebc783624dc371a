#include "profiling/column_header_hints.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

namespace tabloom {
namespace {

using HeaderTest = bool (*)(std::string_view);

struct Case {
  std::string_view header;
  bool expected;
};

void ExpectAll(HeaderTest test, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "header \"" << c.header << "\"");
    EXPECT_EQ(test(c.header), c.expected);
  }
}

TEST(ColumnHeaderHintsTest, IdColumn) {
  ExpectAll(ColumnHeaderHints::IsIdColumn,
            {
                {"id", true},
                {"ID", true},
                {"Id", true},
                {"customer_id", true},
                {"OrderID", true},
                {"order2id", true},
                {"42id", true},
                // Any letter run ending in "id" counts, whatever it means.
                {"Paid", true},
                {"Valid", true},
                // The Kelvin sign is a case variant of k inside the letter run.
                {"\xE2\x84\xAA"
                 "ey_id",
                 true},
                {"  CustomerId\t", true},
                {"user-id", false},  // a hyphen is neither letter, digit nor "_"
                {"_id", false},      // the run before "_id" needs a character
                {"a__id", false},
                {"user id", false},
                {"identifier", false},
                {"ids", false},
                {"i", false},
                {"", false},
                {"caf\xC3\xA9id", false},  // é is no ASCII letter
                {"\xF0\x9D\x9F\x8Eid", false},  // a non-BMP digit is two surrogates
            });
}

TEST(ColumnHeaderHintsTest, CurrencyColumn) {
  ExpectAll(ColumnHeaderHints::IsCurrencyColumn,
            {
                {"amount", true},   {"Price", true},    {"COST", true},
                {"total", true},    {"fee", true},      {"subtotal", true},
                {"revenue", true},  {"balance", true},  {"payment", true},
                {" Amount ", true}, {"sub_total", false}, {"TotalAmount", false},
                {"prices", false},  {"", false},
            });
}

TEST(ColumnHeaderHintsTest, PersonNameColumn) {
  ExpectAll(ColumnHeaderHints::IsPersonNameColumn,
            {
                {"Name", true},
                {"full_name", true},
                {"FullName", true},
                {"customer_name", true},
                {"CustomerName", true},
                {"employee_name", true},
                {"contactname", true},
                {"Display_Name", true},
                {"full name", false},
                {"full__name", false},
                {"first_name", false},
                {"username", false},
                {"names", false},
            });
}

TEST(ColumnHeaderHintsTest, FirstAndLastNameColumns) {
  ExpectAll(ColumnHeaderHints::IsFirstNameColumn,
            {
                {"first_name", true},
                {"FirstName", true},
                {"FIRSTNAME", true},
                {"given_name", true},
                {"GivenName", true},
                {"Forename", true},
                {"First Name", false},  // only an underscore may join the words
                {"first-name", false},
                {"Name", false},
                {"fore_name", false},
            });
  ExpectAll(ColumnHeaderHints::IsLastNameColumn,
            {
                {"last_name", true},
                {"LastName", true},
                {"Surname", true},
                {"family_name", true},
                {"FamilyName", true},
                {"Last Name", false},
                {"sur_name", false},
                {"Name", false},
            });
}

TEST(ColumnHeaderHintsTest, StatusColumn) {
  ExpectAll(ColumnHeaderHints::IsStatusColumn,
            {
                {"Status", true},
                {"ORDER_STATUS", true},
                {"OrderStatus", true},
                {"account_status", true},
                {"PaymentStatus", true},
                {"customer_status", true},
                {"state", false},
                {"shipping_status", false},
                {"statuses", false},
            });
}

TEST(ColumnHeaderHintsTest, UsStateColumn) {
  ExpectAll(ColumnHeaderHints::IsUsStateColumn,
            {
                {"state", true},
                {"State", true},
                {"Province", true},
                {"region", true},
                {"state_code", true},
                {"StateCode", true},
                {"st", true},  // the abbreviation alone counts
                {"ST", true},
                {"Status", false},
                {"states", false},
                {"street", false},
            });
}

TEST(ColumnHeaderHintsTest, PhoneColumn) {
  ExpectAll(ColumnHeaderHints::IsPhoneColumn,
            {
                {"phone", true},
                {"  Phone  ", true},
                {"Phone\t", true},
                {"Mobile", true},
                {"cell", true},
                {"tel", true},
                {"Telephone", true},
                {"fax", true},
                {"phone_number", true},
                {"PhoneNumber", true},
                {"contact_number", true},
                {"phone number", false},
                {"cellphone", false},
                {"phones", false},
            });
}

TEST(ColumnHeaderHintsTest, AddressColumn) {
  ExpectAll(ColumnHeaderHints::IsAddressColumn,
            {
                {"address", true},
                {"Street", true},
                {"mailing_address", true},
                {"BillingAddress", true},
                {"shipping_address", true},
                {"ship_to", true},
                {"ShipTo", true},
                {"addr", true},
                {"Location", true},
                {"email_address", false},
                {"address2", false},
                {"ship to", false},
            });
}

TEST(ColumnHeaderHintsTest, DateColumn) {
  ExpectAll(ColumnHeaderHints::IsDateColumn,
            {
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
                {"dob", true},
                {"DOB", true},
                {"birthday", true},
                {"created", true},
                {"CreatedAt", true},
                {"created_at", true},
                {"updated_at", true},
                {"ModifiedAt", true},
                {"modified", true},
                {"joined", true},
                {" Date\n", true},  // trimmed before testing
                {"Start\nDate", false},  // the wildcard before "date" stops at a line feed
                {"created_on", false},
                {"created at", false},
                {"dates", false},
                {"DateOfBirth", false},
                {"join", false},
                {"", false},
            });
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
