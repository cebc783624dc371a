#include "profiling/column_value_heuristics.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "profiling/value_shape_patterns.h"
#include "profiling/whole_text_match.h"
#include "table/unicode_text.h"

namespace tabloom::ColumnValueHeuristics {
namespace {

// ^[\d\s\-\(\)\+\.]{7,}$ without the anchoring: every character is allowed
// and there are at least seven of them. All allowed characters lie in the
// BMP, so each is one UTF-16 unit.
bool IsPhoneShapedWhole(std::string_view text) {
  std::size_t length = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = DecodeUtf8At(text, pos);
    const bool allowed = IsDecimalDigit(c) || IsWhiteSpace(c) || c == '-' || c == '(' || c == ')' ||
                         c == '+' || c == '.';
    if (!allowed) return false;
    ++length;
  }
  return length >= 7;
}

bool IsPhoneSample(std::string_view text) {
  return MatchesWholeText(text, IsPhoneShapedWhole) && ValueShapePatterns::CountDigits(text) > 6;
}

// \d+\s+[A-Za-z] anywhere in the text, found in one pass: a run of digits,
// then a run of white space, then an ASCII letter.
bool HasAddressShape(std::string_view text) {
  enum class State { kNone, kAfterDigits, kAfterSpace };
  State state = State::kNone;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = DecodeUtf8At(text, pos);
    if (IsDecimalDigit(c)) {
      state = State::kAfterDigits;
    } else if (IsWhiteSpace(c)) {
      state = state == State::kNone ? State::kNone : State::kAfterSpace;
    } else {
      const bool ascii_letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (ascii_letter && state == State::kAfterSpace) return true;
      state = State::kNone;
    }
  }
  return false;
}

template <typename Predicate>
bool AtLeastEightyPercent(std::span<const std::string> samples, Predicate predicate) {
  if (samples.empty()) return false;
  const auto count = std::count_if(samples.begin(), samples.end(),
                                   [&](const std::string& s) { return predicate(s); });
  return static_cast<double>(count) >= 0.8 * static_cast<double>(samples.size());
}

}  // namespace

std::vector<std::string> CollectStringSamples(std::span<const TableCellValue> cells) {
  std::vector<std::string> samples;
  for (const TableCellValue& cell : cells) {
    if (cell.IsBlank()) continue;
    samples.push_back(cell.AsString().value_or(std::string()));
  }
  return samples;
}

bool LooksLikePhone(std::span<const std::string> samples) {
  return AtLeastEightyPercent(samples, IsPhoneSample);
}

bool LooksLikeAddress(std::span<const std::string> samples) {
  return AtLeastEightyPercent(samples, HasAddressShape);
}

}  // namespace tabloom::ColumnValueHeuristics
