#include "profiling/column_header_hints.h"

#include <cstddef>
#include <initializer_list>

#include "table/unicode_text.h"

namespace tabloom::ColumnHeaderHints {
namespace {

// The Kelvin sign is a case variant of "k", so a case-insensitive a-z range
// admits it; no other non-ASCII character gets in.
constexpr char32_t kKelvinSign = 0x212A;

// Every word list holds each "_?" alternative spelled out both ways. The
// headers are trimmed first, so a trimmed header never ends in a line feed
// and the whole-text tests need no allowance for one.
bool IsOneOf(std::string_view header, std::initializer_list<std::string_view> words) {
  const std::string_view trimmed = TrimWhiteSpace(header);
  for (std::string_view word : words) {
    if (EqualsIgnoreAsciiCase(trimmed, word)) return true;
  }
  return false;
}

bool EndsWithWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() &&
         EqualsIgnoreAsciiCase(text.substr(text.size() - word.size()), word);
}

// One or more characters of the case-insensitive class [a-z0-9].
bool IsLetterOrDigitRun(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = DecodeUtf8At(text, pos);
    const bool in_class = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == kKelvinSign;
    if (!in_class) return false;
  }
  return true;
}

}  // namespace

bool IsIdColumn(std::string_view header) {
  const std::string_view trimmed = TrimWhiteSpace(header);
  if (!EndsWithWord(trimmed, "id")) return false;
  std::string_view prefix = trimmed.substr(0, trimmed.size() - 2);
  if (prefix.empty()) return true;
  if (prefix.back() == '_') prefix.remove_suffix(1);
  return IsLetterOrDigitRun(prefix);
}

bool IsCurrencyColumn(std::string_view header) {
  return IsOneOf(header, {"amount", "price", "cost", "total", "fee", "subtotal", "revenue",
                          "balance", "payment"});
}

bool IsPersonNameColumn(std::string_view header) {
  return IsOneOf(header,
                 {"name", "fullname", "full_name", "customername", "customer_name", "employeename",
                  "employee_name", "contactname", "contact_name", "displayname", "display_name"});
}

bool IsFirstNameColumn(std::string_view header) {
  return IsOneOf(header, {"firstname", "first_name", "givenname", "given_name", "forename"});
}

bool IsLastNameColumn(std::string_view header) {
  return IsOneOf(header, {"lastname", "last_name", "surname", "familyname", "family_name"});
}

bool IsStatusColumn(std::string_view header) {
  return IsOneOf(header,
                 {"status", "accountstatus", "account_status", "orderstatus", "order_status",
                  "paymentstatus", "payment_status", "customerstatus", "customer_status"});
}

ColumnRole HeaderRole(std::string_view header) {
  if (IsIdColumn(header)) return ColumnRole::Id;
  if (IsStatusColumn(header)) return ColumnRole::Status;
  return ColumnRole::None;
}

bool IsUsStateColumn(std::string_view header) {
  return IsOneOf(header, {"state", "province", "region", "statecode", "state_code", "st"});
}

bool IsPhoneColumn(std::string_view header) {
  return IsOneOf(header, {"phone", "mobile", "cell", "tel", "telephone", "fax", "phonenumber",
                          "phone_number", "contactnumber", "contact_number"});
}

bool IsAddressColumn(std::string_view header) {
  return IsOneOf(header, {"address", "street", "mailingaddress", "mailing_address",
                          "billingaddress", "billing_address", "shippingaddress",
                          "shipping_address", "shipto", "ship_to", "addr", "location"});
}

bool IsDateColumn(std::string_view header) {
  const std::string_view trimmed = TrimWhiteSpace(header);
  // "date" with anything before it, as long as that holds no line feed (the
  // wildcard stops at line ends). This also covers birth_date, start_date,
  // end_date, hire_date and join_date.
  if (EndsWithWord(trimmed, "date") && trimmed.find('\n') == std::string_view::npos) {
    return true;
  }
  return IsOneOf(trimmed,
                 {"dob", "birthday", "created", "createdat", "created_at", "updated", "updatedat",
                  "updated_at", "modified", "modifiedat", "modified_at", "joined"});
}

}  // namespace tabloom::ColumnHeaderHints
