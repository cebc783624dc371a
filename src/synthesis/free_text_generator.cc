#include "synthesis/free_text_generator.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "profiling/value_shape_patterns.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom::FreeTextGenerator {
namespace {

// Longer digit codes are cut to this width: wider ones read as numbers
// rather than codes and would lose precision in a spreadsheet.
constexpr std::size_t kMaxDigitCodeWidth = 12;

// Decimal digits of |row_id|, most significant first, as ASCII. Works on the
// unsigned magnitude so that the most negative id has digits too.
struct RowIdDigits {
  explicit RowIdDigits(std::int64_t row_id) {
    std::uint64_t magnitude =
        row_id < 0 ? 0 - static_cast<std::uint64_t>(row_id) : static_cast<std::uint64_t>(row_id);
    std::size_t pos = buffer.size();
    do {
      buffer[--pos] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    digits = std::string_view(buffer.data() + pos, buffer.size() - pos);
  }
  RowIdDigits(const RowIdDigits&) = delete;
  RowIdDigits& operator=(const RowIdDigits&) = delete;

  std::array<char, 20> buffer{};
  std::string_view digits;
};

char RandomDigit(RandomGenerator& random) { return static_cast<char>('0' + random.NextInt(0, 10)); }

std::string GenerateDigitLike(RandomGenerator& random, std::string_view sample,
                              std::int64_t row_id) {
  const std::size_t width = std::clamp<std::size_t>(Utf16Length(sample), 1, kMaxDigitCodeWidth);
  const RowIdDigits row_id_digits(row_id);
  const std::string_view id = row_id_digits.digits;
  std::string result(width, '0');
  // Right to left: the row id's last digits end the code, random digits fill
  // the front, the leftmost drawn last.
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t pos = width - 1 - i;
    result[pos] = i < id.size() ? id[id.size() - 1 - i] : RandomDigit(random);
  }
  // A leading zero is kept only when the sample has one; otherwise the code
  // would look shorter than the samples once read as a number.
  if (sample.front() != '0' && result.front() == '0') {
    result.front() = static_cast<char>('1' + random.NextInt(0, 9));
  }
  return result;
}

std::string GenerateAlphanumericLike(RandomGenerator& random, std::string_view sample,
                                     std::int64_t row_id) {
  const RowIdDigits row_id_digits(row_id);
  const std::string_view id = row_id_digits.digits;
  std::size_t id_used = 0;
  std::string result(sample);
  for (char& c : result) {
    if (c >= '0' && c <= '9') {
      c = id_used < id.size() ? id[id_used++] : RandomDigit(random);
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>('A' + random.NextInt(0, 26));
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>('a' + random.NextInt(0, 26));
    }
  }
  return result;
}

}  // namespace

std::string SanitizeToken(std::string_view text) {
  return KeepCharacters(
      text, [](char32_t code_point) { return IsLetter(code_point) || IsDecimalDigit(code_point); });
}

std::string Generate(RandomGenerator& random, const std::vector<std::string>& samples,
                     std::string_view column_name, std::int64_t row_id) {
  std::string_view base = column_name;
  if (!samples.empty()) {
    base = samples[static_cast<std::size_t>(
        random.NextInt(0, static_cast<std::int64_t>(samples.size())))];
  }
  if (IsBlank(base)) base = IsBlank(column_name) ? std::string_view("value") : column_name;
  const std::string_view text = TrimWhiteSpace(base);

  if (ValueShapePatterns::MatchesDigitsOnly(text)) return GenerateDigitLike(random, text, row_id);
  if (ValueShapePatterns::MatchesLettersOnly(text)) {
    return SanitizeToken(text) + FormatWholeNumber(row_id);
  }
  if (ValueShapePatterns::MatchesAlphanumeric(text)) {
    return GenerateAlphanumericLike(random, text, row_id);
  }
  // After the trim a space can stand only between two words.
  const std::size_t space = text.find(' ');
  if (space != std::string_view::npos) {
    std::string phrase = SanitizeToken(text.substr(0, space));
    phrase += ' ';
    phrase += FormatWholeNumber(row_id);
    return phrase;
  }
  std::string token = SanitizeToken(text);
  if (token.empty()) token = SanitizeToken(column_name);
  if (token.empty()) token = "value";
  token += '_';
  token += FormatWholeNumber(row_id);
  token += '_';
  token += FormatWholeNumber(random.NextInt(10, 99));
  return token;
}

}  // namespace tabloom::FreeTextGenerator
