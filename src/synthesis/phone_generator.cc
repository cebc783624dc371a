#include "synthesis/phone_generator.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "table/unicode_text.h"

namespace tabloom::PhoneGenerator {
namespace {

// Numbers with fewer digits than this are not taken as a full template; they
// get 10 digits, the extra ones appended.
constexpr std::size_t kMinimumTemplateDigits = 7;
constexpr std::size_t kShortTemplateDigits = 10;
// How far the result may grow beyond the template's length.
constexpr std::size_t kMaxAppendedUnits = 8;
// Only the start of a long phone-shaped sample serves as the template, so
// that one long sample cannot make every generated number as long.
constexpr std::size_t kMaxTemplateUnits = 32;

char RandomDigit(RandomGenerator& random) { return static_cast<char>('0' + random.NextInt(0, 10)); }

}  // namespace

Layout::Layout(const std::vector<std::string_view>& text_samples) {
  const std::string_view phone_template =
      text_samples.empty() ? std::string_view("555-0100")
                           : TruncateUtf16(text_samples.front(), kMaxTemplateUnits);
  skeleton_.reserve(phone_template.size() + kMaxAppendedUnits);
  std::size_t pos = 0;
  while (pos < phone_template.size()) {
    const std::size_t start = pos;
    if (IsDecimalDigit(DecodeUtf8At(phone_template, pos))) {
      // A replaced digit, ASCII or not, is one UTF-16 unit either way, so the
      // template part keeps its length.
      digit_positions_.push_back(skeleton_.size());
      skeleton_ += '0';
    } else {
      skeleton_.append(phone_template, start, pos - start);
    }
  }
  const std::size_t template_digits = digit_positions_.size();
  const std::size_t drawn =
      template_digits < kMinimumTemplateDigits ? kShortTemplateDigits : template_digits;
  const std::size_t appended = std::min(drawn - template_digits, kMaxAppendedUnits);
  for (std::size_t i = 0; i < appended; ++i) {
    digit_positions_.push_back(skeleton_.size());
    skeleton_ += '0';
  }
  dropped_digits_ = drawn - template_digits - appended;
}

std::string Layout::Generate(RandomGenerator& random) const {
  std::string result = skeleton_;
  for (const std::size_t position : digit_positions_) result[position] = RandomDigit(random);
  for (std::size_t i = 0; i < dropped_digits_; ++i) random.NextInt(0, 10);
  return result;
}

std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& text_samples) {
  return Layout(text_samples).Generate(random);
}

}  // namespace tabloom::PhoneGenerator
