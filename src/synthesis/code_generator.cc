/*
 * Turns a CodeTemplate into one code text per row. In distinct mode, a row's index goes through a
 * keyed IndexPermutation onto the template's value space, skipping indices taken by sample codes.
 * The result is split into mixed-radix digits that AppendField spells out, and IndexOf is the
 * inverse that numbers a sample. Otherwise digit fields and characters are drawn at random, and
 * counting fields count on from max_value + 1.
 */
#include "synthesis/code_generator.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <utility>

namespace tabloom {
namespace {

// Writes value in decimal, left-padded with zeros to width, so 7 at width 3 gives 007.
void AppendNumber(std::int64_t value, int width, std::string& out) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
  const auto digits = static_cast<int>(end - buffer);
  if (digits < width) out.append(static_cast<std::size_t>(width - digits), '0');
  out.append(buffer, end);
}

// base^exponent, saturated at the largest permutation domain.
std::uint64_t PowerOf(std::uint64_t base, int exponent) {
  // Checks before each multiply so the product never overflows, and returns kMaxDomain once it
  // would pass it.
  std::uint64_t value = 1;
  for (int i = 0; i < exponent; ++i) {
    if (value > IndexPermutation::kMaxDomain / base) return IndexPermutation::kMaxDomain;
    value *= base;
  }
  return value;
}

}  // namespace

CodeGenerator::CodeGenerator(CodeTemplate code, bool distinct,
                             const std::vector<std::string_view>& samples, std::uint64_t key)
    : code_(std::move(code)), distinct_(distinct && !code_.HasCountingField()) {
  if (!distinct_) return;
  const std::uint64_t space = code_.ValueSpace();
  for (const std::string_view sample : samples) {
    // Samples that fit the template are numbered so that Generate can skip their codes, and
    // duplicates are removed below.
    if (const std::optional<std::uint64_t> index = IndexOf(sample)) left_out_.push_back(*index);
  }
  std::sort(left_out_.begin(), left_out_.end());
  left_out_.erase(std::unique(left_out_.begin(), left_out_.end()), left_out_.end());
  // A space the samples fill entirely has nothing else to give: the samples'
  // codes come back rather than none.
  if (left_out_.size() >= space) left_out_.clear();
  // The permutation covers only the indices not left out, so a space of 100 with 3 sample codes
  // gives a domain of 97.
  permutation_.emplace(space - left_out_.size(), key);
}

std::optional<std::uint64_t> CodeGenerator::IndexOf(std::string_view text) const {
  std::vector<std::string_view> parts;
  if (!code_.Split(text, parts)) return std::nullopt;
  const std::vector<CodeField>& fields = code_.Fields();
  std::uint64_t index = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const CodeField& field = fields[i];
    if (field.type == CodeField::Type::Literal || field.counting) continue;
    const std::uint64_t count = FieldValueCount(field);
    std::uint64_t value = 0;
    if (field.type == CodeField::Type::Digits) {
      std::int64_t number = 0;
      std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), number);
      value = static_cast<std::uint64_t>(number - field.min_value);
    } else {
      const std::uint64_t base = field.alphabet.size();
      // Shorter widths come first in the numbering. With alphabet AB and minimum width 1,
      // two-letter texts follow the 2 one-letter ones, so BA is 2 + 2 = 4.
      for (int width = field.min_width; width < static_cast<int>(parts[i].size()); ++width) {
        value += PowerOf(base, width);
      }
      std::uint64_t digits = 0;
      for (const char c : parts[i]) {
        if (digits > IndexPermutation::kMaxDomain / base) return std::nullopt;
        digits = digits * base + field.alphabet.find(c);
      }
      value += digits;
    }
    // Fields are mixed-radix digits, the leftmost most significant; a space
    // past the cap cannot be numbered exactly, so nothing is left out there.
    if (index > IndexPermutation::kMaxDomain / count) return std::nullopt;
    index = index * count + value;
  }
  if (index >= code_.ValueSpace()) return std::nullopt;
  return index;
}

void CodeGenerator::AppendField(const CodeField& field, std::uint64_t value,
                                std::string& out) const {
  if (field.type == CodeField::Type::Digits) {
    AppendNumber(field.min_value + static_cast<std::int64_t>(value),
                 field.padded ? field.min_width : 1, out);
    return;
  }
  const std::uint64_t base = field.alphabet.size();
  // Peels off the count of each shorter width to find the width. Value 4 over AB from width 1
  // leaves 2 at width 2.
  int width = field.min_width;
  for (; width < field.max_width; ++width) {
    const std::uint64_t count = PowerOf(base, width);
    if (value < count) break;
    value -= count;
  }
  const std::size_t start = out.size();
  // Fills the width with the alphabet's first character and then writes the base digits from the
  // right, so 2 at width 2 gives BA.
  out.append(static_cast<std::size_t>(width), field.alphabet.front());
  for (std::size_t i = out.size(); i > start && value > 0; --i) {
    out[i - 1] = field.alphabet[value % base];
    value /= base;
  }
}

std::string CodeGenerator::Generate(RandomGenerator& random, std::int64_t row_index) const {
  const std::vector<CodeField>& fields = code_.Fields();
  // Mixed-radix digits of the row's position, least significant last.
  std::vector<std::uint64_t> values(fields.size(), 0);
  if (distinct_) {
    std::uint64_t index =
        permutation_->Map(static_cast<std::uint64_t>(row_index) % permutation_->Domain());
    // left_out_ is sorted, so each entry at or below the running index pushes it one further. With
    // {2, 5} left out, 4 becomes 6, the fifth index not left out.
    for (const std::uint64_t left_out : left_out_) {
      if (left_out > index) break;
      ++index;
    }
    for (std::size_t i = fields.size(); i-- > 0;) {
      if (fields[i].type == CodeField::Type::Literal || fields[i].counting) continue;
      const std::uint64_t count = FieldValueCount(fields[i]);
      values[i] = index % count;
      index /= count;
    }
  } else {
    // All digit fields draw, in field order, before any character of a chars field, and a seeded
    // column repeats only if this order is kept.
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].type != CodeField::Type::Digits || fields[i].counting) continue;
      values[i] = static_cast<std::uint64_t>(
          random.NextInt(0, static_cast<std::int64_t>(FieldValueCount(fields[i]))));
    }
  }
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const CodeField& field = fields[i];
    switch (field.type) {
      case CodeField::Type::Literal: out += field.literal; break;
      case CodeField::Type::Digits:
        if (field.counting) {
          // Counting numbers start just past the field's range: a max_value of 999 gives 1000 on
          // row 0.
          AppendNumber(field.max_value + 1 + row_index, field.padded ? field.min_width : 1, out);
        } else {
          AppendField(field, values[i], out);
        }
        break;
      case CodeField::Type::Chars:
        if (distinct_) {
          AppendField(field, values[i], out);
          break;
        }
        // Each width equally likely, then each character.
        for (auto width = random.NextInt(field.min_width, field.max_width + 1); width > 0;
             --width) {
          out += field.alphabet[static_cast<std::size_t>(
              random.NextInt(0, static_cast<std::int64_t>(field.alphabet.size())))];
        }
        break;
    }
  }
  return out;
}

}  // namespace tabloom
