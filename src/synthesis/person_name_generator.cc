#include "synthesis/person_name_generator.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "table/number_text.h"

namespace tabloom::PersonNameGenerator {
namespace {

using NameList = std::array<std::string_view, 30>;

const NameList& FirstNames() {
  static const NameList names = {
      "Alex",   "Jordan", "Taylor", "Morgan",   "Casey",   "Riley",     "Avery",  "Quinn",
      "Sam",    "Jamie",  "Drew",   "Blake",    "Cameron", "Skyler",    "Reese",  "Logan",
      "Noah",   "Emma",   "Liam",   "Olivia",   "Mia",     "Ethan",     "Sophia", "Lucas",
      "Amelia", "Harper", "Elijah", "Isabella", "James",   "Charlotte",
  };
  return names;
}

const NameList& LastNames() {
  static const NameList names = {
      "Smith",     "Johnson",  "Williams",  "Brown", "Jones",  "Garcia",   "Miller", "Davis",
      "Rodriguez", "Martinez", "Hernandez", "Lopez", "Wilson", "Anderson", "Thomas", "Taylor",
      "Moore",     "Jackson",  "Martin",    "Lee",   "Perez",  "Thompson", "White",  "Harris",
      "Clark",     "Lewis",    "Walker",    "Hall",  "Allen",  "Young",
  };
  return names;
}

std::string_view Pick(RandomGenerator& random, const NameList& names) {
  return names[static_cast<std::size_t>(
      random.NextInt(0, static_cast<std::int64_t>(names.size())))];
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
  return std::string(Pick(random, FirstNames()));
}
std::string PickLastName(RandomGenerator& random) { return std::string(Pick(random, LastNames())); }

std::string GenerateRealisticName(RandomGenerator& random) {
  const std::string_view first = Pick(random, FirstNames());
  const std::string_view last = Pick(random, LastNames());
  std::string name;
  name.reserve(first.size() + 1 + last.size());
  name += first;
  name += ' ';
  name += last;
  return name;
}

}  // namespace tabloom::PersonNameGenerator
