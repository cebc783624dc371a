// Person names for the `PersonName`, `FirstName` and `LastName` columns: test
// names that carry the row id, names drawn from two fixed lists, or one
// distinct person per row from the wide lists.
#ifndef TABLOOM_SYNTHESIS_PERSON_NAME_GENERATOR_H_
#define TABLOOM_SYNTHESIS_PERSON_NAME_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "synthesis/index_permutation.h"
#include "synthesis/random_generator.h"

namespace tabloom::PersonNameGenerator {

/// "test " and the row id, such as "test 12".
std::string GenerateMockName(std::int64_t row_id);
/// "test" and the row id, such as "test12".
std::string GenerateMockFirstName(std::int64_t row_id);
/// "user" and the row id, such as "user12".
std::string GenerateMockLastName(std::int64_t row_id);

/// One of the first 30 given names of the wide list, by one draw in [0, 30).
std::string PickFirstName(RandomGenerator& random);
/// One of the first 30 family names of the wide list, by one draw in [0, 30).
std::string PickLastName(RandomGenerator& random);
/// `PickFirstName`, then `PickLastName`, joined by one space.
std::string GenerateRealisticName(RandomGenerator& random);

/// A generated person.
struct PersonName {
  std::string_view first;
  std::string_view last;
  /// Positions in the wide lists.
  std::size_t first_index = 0;
  std::size_t last_index = 0;
};

/// One person per row, from every pairing of the wide name lists (over
/// 120,000): the row index picks a person through a keyed permutation, so
/// rows below `Count()` all get different persons, and the columns that
/// share a key (a name column, its first- and last-name columns, the
/// e-mails built on them) agree on the row's person without reading each
/// other. Pairs named by `known_names` (sample names, e-mail local parts:
/// any given name and family name found as words of one text) are left out.
class RowPersons {
 public:
  RowPersons(std::uint64_t key, const std::vector<std::string_view>& known_names);

  /// The person of the row at `row_index` (0 or more).
  PersonName At(std::int64_t row_index) const;
  /// How many rows pass before persons repeat.
  std::uint64_t Count() const { return count_; }
  /// How many times the persons have all been used before `row_index`.
  std::uint64_t Cycle(std::int64_t row_index) const;

 private:
  std::uint64_t key_;
  std::vector<std::uint64_t> left_out_;  // Sorted pair positions.
  std::uint64_t count_ = 0;
  IndexPermutation first_order_{1, 0};  // The order of the first pass.
};

}  // namespace tabloom::PersonNameGenerator

#endif  // TABLOOM_SYNTHESIS_PERSON_NAME_GENERATOR_H_
