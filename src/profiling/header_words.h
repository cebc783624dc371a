// Header hints by whole words: a header is split into words at spaces,
// punctuation, underscores, digits and CamelCase humps ("CustomerID" gives
// customer, id; "ship_to2" gives ship, to), and a hint holds only when its
// words appear as whole words. So "Paid", "valid", "bid", "uuid",
// "candidate", "mandate" and "statement" match no hint.
#ifndef TABLOOM_PROFILING_HEADER_WORDS_H_
#define TABLOOM_PROFILING_HEADER_WORDS_H_

#include <string>
#include <string_view>
#include <vector>

namespace tabloom::HeaderWords {

/// The words of `header`, in order, in ASCII lower case. Runs of ASCII
/// letters are cut before an upper-case letter that follows a lower-case
/// one, and before the last of several capitals that a lower-case letter
/// follows ("XMLFile" gives xml, file). Any other character separates words;
/// digits are dropped.
std::vector<std::string> Split(std::string_view header);

/// The last word is "id" ("Id", "CustomerID", "order_id").
bool IsIdHeader(std::string_view header);
/// A word names money: amount, price, cost, total, fee, subtotal, revenue,
/// balance, payment, salary.
bool IsMoneyHeader(std::string_view header);
/// The words are name, or full, customer, employee, contact or display
/// followed by name (also fullname).
bool IsPersonNameHeader(std::string_view header);
/// first name, firstname, given name, forename.
bool IsFirstNameHeader(std::string_view header);
/// last name, lastname, surname, family name.
bool IsLastNameHeader(std::string_view header);
/// The words are state, province, region, st, or state code.
bool IsStateHeader(std::string_view header);
/// phone, mobile, cell, tel, telephone or fax as a word.
bool IsPhoneHeader(std::string_view header);
/// address, street, addr or location as a word, or ship to.
bool IsAddressHeader(std::string_view header);
/// date, dob, birthday, or created, updated, modified, joined, each alone or
/// followed by at; or a word date anywhere ("ShipDate", "date_of_birth").
bool IsDateHeader(std::string_view header);

}  // namespace tabloom::HeaderWords

#endif  // TABLOOM_PROFILING_HEADER_WORDS_H_
