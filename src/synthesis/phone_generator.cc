#include "synthesis/phone_generator.h"

#include <algorithm>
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

char RandomDigit(RandomGenerator& random) { return static_cast<char>('0' + random.NextInt(0, 10)); }

}  // namespace

Layout::Layout(const std::vector<std::string>& text_samples)
    : template_(text_samples.empty() ? std::string_view("555-0100")
                                     : std::string_view(text_samples.front())) {
  std::size_t digit_bytes = 0;
  std::size_t pos = 0;
  while (pos < template_.size()) {
    const std::size_t start = pos;
    if (IsDecimalDigit(DecodeUtf8At(template_, pos))) {
      digit_spans_.emplace_back(start, pos - start);
      digit_bytes += pos - start;
    }
  }
  const std::size_t template_digits = digit_spans_.size();
  const std::size_t drawn =
      template_digits < kMinimumTemplateDigits ? kShortTemplateDigits : template_digits;
  // A replaced digit, ASCII or not, is one UTF-16 unit either way, so the
  // template part keeps its length and up to 8 more units fit after it.
  appended_digits_ = std::min(drawn - template_digits, kMaxAppendedUnits);
  dropped_digits_ = drawn - template_digits - appended_digits_;
  result_bytes_ = template_.size() - digit_bytes + template_digits + appended_digits_;
}

std::string Layout::Generate(RandomGenerator& random) const {
  std::string result;
  result.reserve(result_bytes_);
  std::size_t copied = 0;
  for (const auto& [offset, length] : digit_spans_) {
    result.append(template_, copied, offset - copied);
    result += RandomDigit(random);
    copied = offset + length;
  }
  result.append(template_, copied);
  for (std::size_t i = 0; i < appended_digits_; ++i) result += RandomDigit(random);
  for (std::size_t i = 0; i < dropped_digits_; ++i) random.NextInt(0, 10);
  return result;
}

std::string Generate(RandomGenerator& random, const std::vector<std::string>& text_samples) {
  return Layout(text_samples).Generate(random);
}

}  // namespace tabloom::PhoneGenerator
