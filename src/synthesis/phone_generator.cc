#include "synthesis/phone_generator.h"

#include <cstddef>
#include <string_view>

#include "profiling/value_shape_patterns.h"
#include "table/unicode_text.h"

namespace tabloom::PhoneGenerator {
namespace {

// Numbers with fewer digits than this are not taken as a full template; they
// get 10 digits, the extra ones appended.
constexpr std::size_t kMinimumTemplateDigits = 7;
constexpr std::size_t kShortTemplateDigits = 10;
// How far the result may grow beyond the template's length.
constexpr std::size_t kMaxAppendedUnits = 8;

std::string GenerateDigits(RandomGenerator& random, std::size_t count) {
  std::string digits(count, '0');
  for (char& digit : digits) digit = static_cast<char>('0' + random.NextInt(0, 10));
  return digits;
}

std::string ApplyTemplate(std::string_view phone_template, std::string_view digits) {
  const std::size_t template_units = Utf16Length(phone_template);
  std::string result;
  result.reserve(phone_template.size() + kMaxAppendedUnits);
  std::size_t next_digit = 0;
  std::size_t pos = 0;
  while (pos < phone_template.size()) {
    const std::size_t start = pos;
    const char32_t code_point = DecodeUtf8At(phone_template, pos);
    // A replaced digit, ASCII or not, is one UTF-16 unit either way, so the
    // result keeps the template's length.
    if (IsDecimalDigit(code_point) && next_digit < digits.size()) {
      result += digits[next_digit++];
    } else {
      result.append(phone_template, start, pos - start);
    }
  }
  std::size_t units = template_units;
  while (next_digit < digits.size() && units < template_units + kMaxAppendedUnits) {
    result += digits[next_digit++];
    ++units;
  }
  return result;
}

}  // namespace

std::string Generate(RandomGenerator& random, const std::vector<std::string>& text_samples) {
  const std::string_view phone_template =
      text_samples.empty() ? std::string_view("555-0100") : std::string_view(text_samples.front());
  std::size_t digit_count = ValueShapePatterns::CountDigits(phone_template);
  if (digit_count < kMinimumTemplateDigits) digit_count = kShortTemplateDigits;
  return ApplyTemplate(phone_template, GenerateDigits(random, digit_count));
}

}  // namespace tabloom::PhoneGenerator
