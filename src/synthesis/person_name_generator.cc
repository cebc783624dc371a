/*
 * Makes person names in three ways: mock names that append the row id to a fixed prefix, realistic
 * names drawn uniformly from the first 30 entries of the wide lists, and distinct per-row persons
 * through RowPersons. RowPersons numbers each first/last pairing as first * last_count + last and
 * drops the pairs found in known names. It maps each row through a keyed IndexPermutation over the
 * remaining pairs, so the same key and row index always give the same person.
 */
#include "synthesis/person_name_generator.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "profiling/person_name_lists.h"
#include "synthesis/index_permutation.h"
#include "table/number_text.h"

namespace tabloom::PersonNameGenerator {
namespace {

// The realistic name style draws from the lists' first names only.
constexpr std::size_t kShortListSize = 30;

// Draws an index in [0, kShortListSize) whatever the list's size, so only the first 30 entries can
// be picked; each call is one draw.
std::string_view Pick(RandomGenerator& random, std::span<const std::string_view> names) {
  return names[static_cast<std::size_t>(
      random.NextInt(0, static_cast<std::int64_t>(kShortListSize)))];
}

std::string WithRowId(std::string_view prefix, std::int64_t row_id) {
  std::string text(prefix);
  text += FormatWholeNumber(row_id);
  return text;
}

}  // namespace

std::string GenerateMockName(std::int64_t row_id) { return WithRowId("test ", row_id); }
std::string GenerateMockFirstName(std::int64_t row_id) { return WithRowId("test", row_id); }
std::string GenerateMockLastName(std::int64_t row_id) { return WithRowId("user", row_id); }

std::string PickFirstName(RandomGenerator& random) {
  return std::string(Pick(random, PersonNameLists::FirstNames()));
}
std::string PickLastName(RandomGenerator& random) {
  return std::string(Pick(random, PersonNameLists::LastNames()));
}

std::string GenerateRealisticName(RandomGenerator& random) {
  const std::string_view first = Pick(random, PersonNameLists::FirstNames());
  const std::string_view last = Pick(random, PersonNameLists::LastNames());
  std::string name;
  name.reserve(first.size() + 1 + last.size());
  name += first;
  name += ' ';
  name += last;
  return name;
}

RowPersons::RowPersons(std::uint64_t key, const std::vector<std::string_view>& known_names)
    : key_(key) {
  const std::size_t last_count = PersonNameLists::LastNames().size();
  for (const std::string_view text : known_names) {
    // Words are the runs of ASCII letters, so "ava.thompson", "Thompson, Ava"
    // and "Dr. Ava M. Thompson" all name the same person.
    std::vector<std::string_view> words;
    // After a run, end holds a non-letter or the text's end, so start = end + 1 steps past it; a
    // non-letter at start gives an empty run and is skipped.
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = start;
      while (end < text.size() && ((text[end] | 0x20) >= 'a' && (text[end] | 0x20) <= 'z')) ++end;
      if (end > start) words.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::optional<std::size_t> first = PersonNameLists::FindFirstName(words[i]);
      if (!first) continue;
      for (std::size_t j = 0; j < words.size(); ++j) {
        if (j == i) continue;
        if (const std::optional<std::size_t> last = PersonNameLists::FindLastName(words[j])) {
          // Each given-name word pairs with every other family-name word, so "Ava Thompson" and
          // "Thompson, Ava" leave out the same position.
          left_out_.push_back(*first * last_count + *last);
        }
      }
    }
  }
  // Removing duplicates before the subtraction keeps count_ exact: a pair named by two texts is
  // left out once.
  std::sort(left_out_.begin(), left_out_.end());
  left_out_.erase(std::unique(left_out_.begin(), left_out_.end()), left_out_.end());
  count_ = PersonNameLists::FirstNames().size() * last_count - left_out_.size();
  first_order_ = IndexPermutation(count_, key_);
}

std::uint64_t RowPersons::Cycle(std::int64_t row_index) const {
  return static_cast<std::uint64_t>(row_index) / count_;
}

PersonName RowPersons::At(std::int64_t row_index) const {
  const auto row = static_cast<std::uint64_t>(row_index);
  // Each pass over all persons takes them in a new order, so the persons of
  // a long column do not repeat in one fixed round.
  const std::uint64_t cycle = row / count_;
  std::uint64_t index =
      cycle == 0 ? first_order_.Map(row)
                 : IndexPermutation(count_, key_ + 0x9E3779B97F4A7C15u * cycle).Map(row % count_);
  // Turns a rank among the kept pairs into a pair position by stepping over each sorted left-out
  // position at or below it; with left_out {2, 5}, rank 2 becomes 3 and rank 4 becomes 6.
  for (const std::uint64_t left_out : left_out_) {
    if (left_out > index) break;
    ++index;
  }
  const std::size_t last_count = PersonNameLists::LastNames().size();
  // Undoes the pair numbering: with L family names, position 2L + 3 gives first name 2 and last
  // name 3.
  const std::size_t first = index / last_count;
  const std::size_t last = index % last_count;
  return {PersonNameLists::FirstNames()[first], PersonNameLists::LastNames()[last], first, last};
}

}  // namespace tabloom::PersonNameGenerator
