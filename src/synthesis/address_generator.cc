#include "synthesis/address_generator.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "table/number_text.h"

namespace tabloom::AddressGenerator {
namespace {

const std::array<std::string_view, 20>& StreetNames() {
  static const std::array<std::string_view, 20> names = {
      "Main",   "Oak",    "Pine",   "Maple",  "Cedar", "Elm",      "Washington",
      "Lake",   "Hill",   "Park",   "Sunset", "River", "Highland", "Chestnut",
      "Walnut", "Spring", "Forest", "Market", "Union", "Center",
  };
  return names;
}

const std::array<std::string_view, 10>& StreetSuffixes() {
  static const std::array<std::string_view, 10> suffixes = {
      "St", "Ave", "Blvd", "Rd", "Ln", "Dr", "Ct", "Way", "Pl", "Ter",
  };
  return suffixes;
}

template <std::size_t N>
std::string_view Pick(RandomGenerator& random, const std::array<std::string_view, N>& list) {
  return list[static_cast<std::size_t>(random.NextInt(0, static_cast<std::int64_t>(N)))];
}

}  // namespace

std::string Generate(RandomGenerator& random, const std::vector<std::string>& text_samples) {
  const std::int64_t house_number = random.NextInt(1, 9999);
  const std::string_view street = Pick(random, StreetNames());
  const std::string_view suffix = Pick(random, StreetSuffixes());

  std::string address = FormatWholeNumber(house_number);
  address += ' ';
  address += street;
  address += ' ';
  address += suffix;

  if (!text_samples.empty()) {
    // The first sample's city, state and zip (whatever follows its first
    // comma) are kept verbatim so generated addresses read like the samples.
    const std::string& first = text_samples.front();
    const std::size_t comma = first.find(',');
    if (comma != std::string::npos) {
      address.append(first, comma);
      return address;
    }
  }
  if (random.NextDouble() < 0.2) {
    address += ", Apt ";
    address += FormatWholeNumber(random.NextInt(1, 500));
  }
  return address;
}

}  // namespace tabloom::AddressGenerator
