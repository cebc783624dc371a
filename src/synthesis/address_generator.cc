#include "synthesis/address_generator.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom::AddressGenerator {
namespace {

// The most of a sample's text after its first comma that is kept.
constexpr std::size_t kMaxKeptTailUnits = 100;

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

std::string_view CommaTail(const std::vector<std::string_view>& text_samples) {
  if (text_samples.empty()) return {};
  // The first sample's city, state and zip (whatever follows its first
  // comma) are kept verbatim so generated addresses read like the samples.
  const std::string_view first = text_samples.front();
  const std::size_t comma = first.find(',');
  // A long tail is cut, so that one long sample cannot make every generated
  // address as long.
  return comma == std::string_view::npos ? std::string_view()
                                         : TruncateUtf16(first.substr(comma), kMaxKeptTailUnits);
}

std::string GenerateWithTail(RandomGenerator& random, std::string_view comma_tail) {
  const std::int64_t house_number = random.NextInt(1, 9999);
  const std::string_view street = Pick(random, StreetNames());
  const std::string_view suffix = Pick(random, StreetSuffixes());

  // Room for the longest house number, street, suffix and apartment.
  constexpr std::size_t kLongestOwnText = 4 + 1 + 10 + 1 + 4 + 9;
  std::string address;
  address.reserve(kLongestOwnText + comma_tail.size());
  address += FormatWholeNumber(house_number);
  address += ' ';
  address += street;
  address += ' ';
  address += suffix;
  if (!comma_tail.empty()) {
    address += comma_tail;
    return address;
  }
  if (random.NextDouble() < 0.2) {
    address += ", Apt ";
    address += FormatWholeNumber(random.NextInt(1, 500));
  }
  return address;
}

std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& text_samples) {
  return GenerateWithTail(random, CommaTail(text_samples));
}

}  // namespace tabloom::AddressGenerator
