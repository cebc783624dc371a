// Person names for the `PersonName`, `FirstName` and `LastName` columns: test
// names that carry the row id, or names drawn from two fixed lists.
#ifndef TABLOOM_SYNTHESIS_PERSON_NAME_GENERATOR_H_
#define TABLOOM_SYNTHESIS_PERSON_NAME_GENERATOR_H_

#include <cstdint>
#include <string>

#include "synthesis/random_generator.h"

namespace tabloom::PersonNameGenerator {

/// "test " and the row id, such as "test 12".
std::string GenerateMockName(std::int64_t row_id);
/// "test" and the row id, such as "test12".
std::string GenerateMockFirstName(std::int64_t row_id);
/// "user" and the row id, such as "user12".
std::string GenerateMockLastName(std::int64_t row_id);

/// One of 30 fixed first names, by one draw in [0, 30).
std::string PickFirstName(RandomGenerator& random);
/// One of 30 fixed last names, by one draw in [0, 30).
std::string PickLastName(RandomGenerator& random);
/// `PickFirstName`, then `PickLastName`, joined by one space.
std::string GenerateRealisticName(RandomGenerator& random);

}  // namespace tabloom::PersonNameGenerator

#endif  // TABLOOM_SYNTHESIS_PERSON_NAME_GENERATOR_H_
