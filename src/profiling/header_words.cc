/*
 * Splits a header into lower-case ASCII words and tests those words against fixed hint lists. Each
 * Is…Header predicate calls Split once, then either looks for any single word in a list (HasWord)
 * or matches the whole word sequence exactly (IsOneOf). Matching whole words instead of substrings
 * keeps "valid" from reading as an id and "mandate" from reading as a date. The predicates share
 * no state and can be called in any order.
 */
#include "profiling/header_words.h"

#include <algorithm>
#include <initializer_list>

namespace tabloom::HeaderWords {
namespace {

// Only ASCII letters count; any other byte, non-ASCII ones included, separates words.
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
char Lower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// True when any word equals any listed hint; an empty word list gives false.
bool HasWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> any) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
    return std::find(any.begin(), any.end(), word) != any.end();
  });
}

// True only when the words equal one form with the same count and order. The four-iterator
// std::equal fails when the lengths differ, so "sales region" does not match the form "region".
bool IsOneOf(const std::vector<std::string>& words,
             std::initializer_list<std::initializer_list<std::string_view>> forms) {
  for (const auto& form : forms) {
    if (std::equal(words.begin(), words.end(), form.begin(), form.end())) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> Split(std::string_view header) {
  std::vector<std::string> words;
  std::string word;
  // The clear matters because a moved-from string is valid but unspecified; without it, the next
  // word could begin with leftover characters.
  const auto end_word = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    word.clear();
  };
  for (std::size_t i = 0; i < header.size(); ++i) {
    const char c = header[i];
    if (!IsUpper(c) && !IsLower(c)) {
      end_word();
      continue;
    }
    // A non-empty word means the previous character was a letter, so i is at least 1. The word is
    // cut at a lower-to-upper hump ("customerID" at I), or before the last capital of a run that
    // lower case follows ("XMLFile" at F). "CustomerID" keeps "ID" whole because D has no
    // lower-case letter after it.
    if (IsUpper(c) && !word.empty()) {
      const char previous = header[i - 1];
      const bool next_lower = i + 1 < header.size() && IsLower(header[i + 1]);
      if (IsLower(previous) || (IsUpper(previous) && next_lower)) end_word();
    }
    word += Lower(c);
  }
  end_word();
  return words;
}

bool IsIdHeader(std::string_view header) {
  const std::vector<std::string> words = Split(header);
  // Only the last word counts: "id_card_number" ends in number and fails, and "uuid" is a single
  // word.
  return !words.empty() && words.back() == "id";
}

bool IsMoneyHeader(std::string_view header) {
  return HasWord(Split(header), {"amount", "price", "cost", "total", "fee", "subtotal", "revenue",
                                 "balance", "payment", "salary"});
}

bool IsPersonNameHeader(std::string_view header) {
  return IsOneOf(Split(header), {{"name"},
                                 {"fullname"},
                                 {"full", "name"},
                                 {"customer", "name"},
                                 {"employee", "name"},
                                 {"contact", "name"},
                                 {"display", "name"}});
}

bool IsFirstNameHeader(std::string_view header) {
  return IsOneOf(Split(header),
                 {{"first", "name"}, {"firstname"}, {"given", "name"}, {"forename"}});
}

bool IsLastNameHeader(std::string_view header) {
  return IsOneOf(Split(header), {{"last", "name"}, {"lastname"}, {"surname"}, {"family", "name"}});
}

bool IsStateHeader(std::string_view header) {
  return IsOneOf(Split(header), {{"state"}, {"province"}, {"region"}, {"st"}, {"state", "code"}});
}

bool IsPhoneHeader(std::string_view header) {
  return HasWord(Split(header), {"phone", "mobile", "cell", "tel", "telephone", "fax"});
}

bool IsAddressHeader(std::string_view header) {
  const std::vector<std::string> words = Split(header);
  return HasWord(words, {"address", "street", "addr", "location"}) ||
         IsOneOf(words, {{"ship", "to"}});
}

bool IsDateHeader(std::string_view header) {
  const std::vector<std::string> words = Split(header);
  return HasWord(words, {"date", "dob", "birthday"}) || IsOneOf(words, {{"created"},
                                                                        {"created", "at"},
                                                                        {"updated"},
                                                                        {"updated", "at"},
                                                                        {"modified"},
                                                                        {"modified", "at"},
                                                                        {"joined"}});
}

}  // namespace tabloom::HeaderWords
