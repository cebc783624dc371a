#include "profiling/column_value_heuristics.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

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

// Views of one stored text share its first byte and length.
struct SameStoredText {
  std::size_t operator()(std::string_view text) const {
    return std::hash<const char*>{}(text.data()) ^ text.size();
  }
  bool operator()(std::string_view a, std::string_view b) const {
    return a.data() == b.data() && a.size() == b.size();
  }
};

template <typename Predicate>
bool AtLeastEightyPercent(std::span<const std::string_view> samples, Predicate predicate) {
  if (samples.empty()) return false;
  const double needed = 0.8 * static_cast<double>(samples.size());
  std::unordered_map<std::string_view, bool, SameStoredText, SameStoredText> results;
  // Decided as soon as the matches reach the share, or the misses leave too
  // few samples to reach it.
  std::size_t count = 0;
  std::size_t misses = 0;
  for (std::string_view sample : samples) {
    auto found = results.find(sample);
    if (found == results.end()) found = results.emplace(sample, predicate(sample)).first;
    if (found->second) {
      if (static_cast<double>(++count) >= needed) return true;
    } else if (static_cast<double>(samples.size() - ++misses) < needed) {
      return false;
    }
  }
  return false;
}

}  // namespace

TextList CollectStringSamples(const SampleColumn& cells) {
  TextListBuilder samples(cells.texts());
  // Room for every cell at once: growing step by step would touch about
  // twice the memory the list keeps.
  samples.Reserve(cells.size());
  for (std::size_t row = 0; row < cells.size(); ++row) {
    if (cells.IsBlankAt(row)) continue;
    if (const TextId* id = std::get_if<TextId>(&cells[row])) {
      samples.Add(cells.Text(*id));
    } else {
      samples.AddCopy(cells.ValueAt(row).AsString().value_or(std::string()));
    }
  }
  return samples.Build();
}

bool LooksLikePhone(std::span<const std::string_view> samples) {
  return AtLeastEightyPercent(samples, IsPhoneSample);
}

bool LooksLikeAddress(std::span<const std::string_view> samples) {
  return AtLeastEightyPercent(samples, HasAddressShape);
}

}  // namespace tabloom::ColumnValueHeuristics
