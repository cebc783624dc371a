// The built-in lists of given names and family names that generated persons
// are made from, and that sample texts are checked against (is this column a
// list of person names; which sample persons must not come back).
#ifndef TABLOOM_PROFILING_PERSON_NAME_LISTS_H_
#define TABLOOM_PROFILING_PERSON_NAME_LISTS_H_

#include <optional>
#include <span>
#include <string_view>

namespace tabloom::PersonNameLists {

/// Given names, distinct, the first 30 being the realistic name style's
/// short list.
std::span<const std::string_view> FirstNames();
/// Family names, distinct, the first 30 being the realistic name style's
/// short list.
std::span<const std::string_view> LastNames();

/// The position of `word` in `FirstNames()` (or `LastNames()`), compared
/// without regard to ASCII case; none when absent.
std::optional<std::size_t> FindFirstName(std::string_view word);
std::optional<std::size_t> FindLastName(std::string_view word);

}  // namespace tabloom::PersonNameLists

#endif  // TABLOOM_PROFILING_PERSON_NAME_LISTS_H_
