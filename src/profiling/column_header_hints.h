// Yes/no tests on a header name: what a column is for, judged by its wording.
// Each test trims white space from both ends of the header and then asks
// whether the whole trimmed text is one of a fixed set of words. Letters
// compare without regard to ASCII case; an optional underscore is written
// "_?" below and admits "_" and nothing else, so "First Name" (with a space)
// is not a first-name header.
#ifndef TABLOOM_PROFILING_COLUMN_HEADER_HINTS_H_
#define TABLOOM_PROFILING_COLUMN_HEADER_HINTS_H_

#include <string_view>

#include "profiling/column_profile.h"

namespace tabloom::ColumnHeaderHints {

/// "id", or one or more ASCII letters or digits followed by "id" or "_id"
/// (OrderID, customer_id, and also Paid). The Kelvin sign U+212A counts as
/// the letter k. A hyphen is no letter, so "user-id" is not an id header.
bool IsIdColumn(std::string_view header);

/// amount, price, cost, total, fee, subtotal, revenue, balance, payment.
bool IsCurrencyColumn(std::string_view header);

/// name, full_?name, customer_?name, employee_?name, contact_?name,
/// display_?name.
bool IsPersonNameColumn(std::string_view header);

/// first_?name, given_?name, forename.
bool IsFirstNameColumn(std::string_view header);

/// last_?name, surname, family_?name.
bool IsLastNameColumn(std::string_view header);

/// status, account_?status, order_?status, payment_?status,
/// customer_?status.
bool IsStatusColumn(std::string_view header);

/// `ColumnRole::Id` for an id header, `Status` for a status header, else
/// `None`.
ColumnRole HeaderRole(std::string_view header);

/// state, province, region, state_?code, st.
bool IsUsStateColumn(std::string_view header);

/// phone, mobile, cell, tel, telephone, fax, phone_?number, contact_?number.
bool IsPhoneColumn(std::string_view header);

/// address, street, mailing_?address, billing_?address, shipping_?address,
/// ship_?to, addr, location.
bool IsAddressColumn(std::string_view header);

/// Any text without a line feed that ends in "date" (so also Candidate and
/// Update), or dob, birthday, created, updated, modified (each alone or
/// followed by "at" or "_at"), joined.
bool IsDateColumn(std::string_view header);

}  // namespace tabloom::ColumnHeaderHints

#endif  // TABLOOM_PROFILING_COLUMN_HEADER_HINTS_H_
