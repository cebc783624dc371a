// Code templates: what a column of codes such as INV-2024-00017, SN-D6CD-X6LW
// or ****9825 has in common. A template is a sequence of parts: literal text
// that every sample shares, digit fields (width, zero padding, range, and
// whether they count up across the rows), and character fields (width and
// the letters and digits they draw from). It is learned from the samples,
// shown and saved as text, and filled in by the row generator.
#ifndef TABLOOM_PROFILING_CODE_TEMPLATE_H_
#define TABLOOM_PROFILING_CODE_TEMPLATE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabloom {

struct CodeField {
  enum class Type : std::uint8_t { Literal, Digits, Chars };
  Type type = Type::Literal;
  /// Literal: the text.
  std::string literal;
  /// Digits: the fewest digits written (zero padded to it when `padded`).
  /// Chars: the fewest characters.
  int min_width = 1;
  /// Chars: the most characters. Digits: unused (values set the width).
  int max_width = 1;
  bool padded = false;
  /// Digits: the values drawn, inclusive.
  std::int64_t min_value = 0;
  std::int64_t max_value = 0;
  /// Digits: the field counts up from `max_value` + 1, one per row.
  bool counting = false;
  /// Chars: the characters drawn from, ASCII letters and digits, sorted
  /// and distinct.
  std::string alphabet;

  /// A literal part holding `text`.
  static CodeField MakeLiteral(std::string text) {
    CodeField field;
    field.literal = std::move(text);
    return field;
  }

  friend bool operator==(const CodeField&, const CodeField&) = default;
};

class CodeTemplate {
 public:
  /// Longest digit field kept as a number; longer digit runs are character
  /// fields over 0-9.
  static constexpr int kMaxNumberDigits = 17;

  CodeTemplate() = default;
  explicit CodeTemplate(std::vector<CodeField> fields) : fields_(std::move(fields)) {}

  /// The template that all of `samples` share, or none when they do not
  /// share one: fewer than two samples, a sample with no letter or digit,
  /// samples whose literal parts differ, or a template with no digit. A
  /// digit field counts when its values rise strictly from row to row over
  /// three or more samples; only the rightmost such field counts.
  static std::optional<CodeTemplate> Learn(const std::vector<std::string_view>& samples);

  /// The text form: literal parts as they are, with "{", "}" and "\"
  /// escaped by a "\", and each field in braces:
  /// "{digits width=5 padded range=1..17 counting}",
  /// "{chars width=4 alphabet=0-9A-Z}" (width "3..5" when it varies).
  std::string ToText() const;

  /// Reads the text form back. On failure returns false, leaves `out`
  /// unchanged and puts a one-line reason in `error`: an unknown field type or
  /// setting, a width outside 1..`kMaxNumberDigits` (digits) or 1..64
  /// (chars), an empty or reversed range, a range value wider than the field
  /// allows, an alphabet of anything but ASCII letters and digits, an
  /// unclosed brace or a template without any field.
  [[nodiscard]] static bool TryParse(std::string_view text, CodeTemplate& out, std::string& error);

  /// Whether `text` has the template's shape: its literal parts, digit
  /// fields of at least their width within their range (a counting field
  /// from its least value up), character fields of their width and alphabet.
  bool Matches(std::string_view text) const;

  /// When `text` matches, puts the text of each field (literals included)
  /// into `parts`, in order, and returns true; otherwise returns false and
  /// leaves `parts` unspecified.
  [[nodiscard]] bool Split(std::string_view text, std::vector<std::string_view>& parts) const;

  /// How many distinct codes the template's non-counting fields can make,
  /// saturated at 2^62.
  std::uint64_t ValueSpace() const;

  /// Whether a field counts.
  bool HasCountingField() const;

  /// A copy whose distinct codes are enough for `rows` rows, or none when
  /// this one already is. A counting field of fixed width is widened to the
  /// digits its last value needs; otherwise the rightmost digit field (or,
  /// without one, the rightmost character field) gets the fewest more
  /// digits or characters that make the value space hold `rows`.
  std::optional<CodeTemplate> WidenedFor(std::int64_t rows) const;

  const std::vector<CodeField>& Fields() const { return fields_; }

  friend bool operator==(const CodeTemplate&, const CodeTemplate&) = default;

 private:
  std::vector<CodeField> fields_;
};

/// The number of distinct values a field can take, saturated at 2^62;
/// 1 for a literal.
std::uint64_t FieldValueCount(const CodeField& field);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_CODE_TEMPLATE_H_
