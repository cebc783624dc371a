#include "synthesis/free_text_generator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "profiling/value_shape_patterns.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom::FreeTextGenerator {
namespace {

// Longer digit codes are cut to this width: wider ones read as numbers
// rather than codes and would lose precision in a spreadsheet.
constexpr std::size_t kMaxDigitCodeWidth = 12;
// Only the start of a long sample (or header) is imitated: a value made
// from a whole page of text would make every generated row that long.
constexpr std::size_t kMaxImitatedUnits = 255;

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

std::string GenerateDigitLike(RandomGenerator& random, std::size_t width, bool keeps_leading_zero,
                              std::int64_t row_id) {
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
  if (!keeps_leading_zero && result.front() == '0') {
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

// `prefix` followed by the row id's text, and a few bytes to spare.
std::string WithRowId(const std::string& prefix, std::int64_t row_id, std::size_t spare) {
  std::string text;
  text.reserve(prefix.size() + 20 + spare);
  text += prefix;
  text += FormatWholeNumber(row_id);
  return text;
}

}  // namespace

Shapes::Shape Shapes::ShapeOf(std::string_view base, std::string_view column_name) {
  column_name = TruncateUtf16(column_name, kMaxImitatedUnits);
  const std::string_view text =
      TrimWhiteSpace(TruncateUtf16(TrimWhiteSpace(base), kMaxImitatedUnits));
  Shape shape;
  if (ValueShapePatterns::MatchesDigitsOnly(text)) {
    shape.form = Form::DigitCode;
    shape.width = std::clamp<std::size_t>(Utf16Length(text), 1, kMaxDigitCodeWidth);
    shape.keeps_leading_zero = text.front() == '0';
  } else if (ValueShapePatterns::MatchesLettersOnly(text)) {
    shape.form = Form::Word;
    shape.text = SanitizeToken(text);
  } else if (ValueShapePatterns::MatchesAlphanumeric(text)) {
    shape.form = Form::Code;
    shape.text = std::string(text);
  } else if (const std::size_t space = text.find(' '); space != std::string_view::npos) {
    // After the trim a space can stand only between two words.
    shape.form = Form::Phrase;
    shape.text = SanitizeToken(text.substr(0, space));
    shape.text += ' ';
  } else {
    shape.form = Form::Tagged;
    shape.text = SanitizeToken(text);
    if (shape.text.empty()) shape.text = SanitizeToken(column_name);
    if (shape.text.empty()) shape.text = "value";
    shape.text += '_';
  }
  return shape;
}

Shapes::Shapes(const std::vector<std::string_view>& samples, std::string_view column_name)
    : shapes_{
          ShapeOf(IsBlank(column_name) ? std::string_view("value") : column_name, column_name)} {
  // Views of one stored text (a text that many sample cells repeat) share
  // their data, so each such text is looked at once.
  struct SameStoredText {
    std::size_t operator()(std::string_view text) const {
      return std::hash<const char*>{}(text.data()) ^ text.size();
    }
    bool operator()(std::string_view a, std::string_view b) const {
      return a.data() == b.data() && a.size() == b.size();
    }
  };
  std::unordered_map<std::string_view, std::uint32_t, SameStoredText, SameStoredText> shape_of;
  sample_shapes_.reserve(samples.size());
  for (std::string_view sample : samples) {
    const auto [found, added] =
        shape_of.try_emplace(sample, static_cast<std::uint32_t>(shapes_.size()));
    if (added) {
      if (IsBlank(sample)) {
        found->second = 0;
      } else {
        shapes_.push_back(ShapeOf(sample, column_name));
      }
    }
    sample_shapes_.push_back(found->second);
  }
}

std::string Shapes::Generate(RandomGenerator& random, std::int64_t row_id) const {
  const Shape* shape = &shapes_.front();
  if (!sample_shapes_.empty()) {
    shape = &shapes_[sample_shapes_[static_cast<std::size_t>(
        random.NextInt(0, static_cast<std::int64_t>(sample_shapes_.size())))]];
  }
  switch (shape->form) {
    case Form::DigitCode:
      return GenerateDigitLike(random, shape->width, shape->keeps_leading_zero, row_id);
    case Form::Code: return GenerateAlphanumericLike(random, shape->text, row_id);
    case Form::Word:
    case Form::Phrase: return WithRowId(shape->text, row_id, 0);
    case Form::Tagged: break;
  }
  std::string text = WithRowId(shape->text, row_id, 3);
  text += '_';
  text += FormatWholeNumber(random.NextInt(10, 99));
  return text;
}

std::string SanitizeToken(std::string_view text) {
  return KeepCharacters(
      text, [](char32_t code_point) { return IsLetter(code_point) || IsDecimalDigit(code_point); });
}

std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& samples,
                     std::string_view column_name, std::int64_t row_id) {
  return Shapes(samples, column_name).Generate(random, row_id);
}

}  // namespace tabloom::FreeTextGenerator
