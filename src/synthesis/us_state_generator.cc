#include "synthesis/us_state_generator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "table/unicode_text.h"

namespace tabloom::UsStateGenerator {
namespace {

using StateList = std::array<std::string_view, 51>;

// The 50 states in the alphabetical order of their names, then the District
// of Columbia.
const StateList& StateCodes() {
  static const StateList codes = {
      "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL",
      "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT",
      "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI",
      "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "DC",
  };
  return codes;
}

// The listed code that `sample` names, or an empty view.
std::string_view ValidCode(std::string_view sample) {
  if (IsBlank(sample)) return {};
  const std::string_view trimmed = TrimWhiteSpace(sample);
  // Upper-casing may turn a non-ASCII letter into an ASCII one (dotless i
  // gives I), so the length is counted in characters, not bytes.
  if (Utf16Length(trimmed) != 2) return {};
  const std::string upper = ToUpperInvariant(trimmed);
  const StateList& codes = StateCodes();
  const auto found = std::find(codes.begin(), codes.end(), upper);
  return found == codes.end() ? std::string_view() : *found;
}

}  // namespace

std::vector<std::string_view> ValidSampleCodes(const std::vector<std::string_view>& text_samples) {
  std::vector<std::string_view> codes;
  for (std::string_view sample : text_samples) {
    const std::string_view code = ValidCode(sample);
    if (!code.empty()) codes.push_back(code);
  }
  return codes;
}

std::string GenerateFromValidCodes(RandomGenerator& random,
                                   const std::vector<std::string_view>& valid_codes) {
  if (!valid_codes.empty() && random.NextDouble() < 0.7) {
    const auto count = static_cast<std::int64_t>(valid_codes.size());
    return std::string(valid_codes[static_cast<std::size_t>(random.NextInt(0, count))]);
  }
  const StateList& codes = StateCodes();
  return std::string(codes[static_cast<std::size_t>(random.NextInt(0, 51))]);
}

std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& text_samples) {
  return GenerateFromValidCodes(random, ValidSampleCodes(text_samples));
}

}  // namespace tabloom::UsStateGenerator
