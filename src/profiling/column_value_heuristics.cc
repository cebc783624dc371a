#include "profiling/column_value_heuristics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "profiling/value_shape_patterns.h"
#include "profiling/whole_text_match.h"
#include "table/cell_value_parsing.h"
#include "table/date_value_parsing.h"
#include "table/number_text.h"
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

// The text form of a cell that holds no text (a number, boolean or date),
// as `TableCellValue::AsString` gives it; such forms are short.
std::string TextFormOf(const SampleColumn& cells, std::size_t row) {
  return cells.ValueAt(row).AsString().value_or(std::string());
}

// Works a result out once per distinct text of a column: cells that repeat
// a text share its id, so a long text repeated in many cells is read once.
template <typename Result>
class PerText {
 public:
  template <typename Compute>
  const Result& Get(const SampleColumn& cells, TextId id, Compute compute) {
    auto found = results_.find(id);
    if (found == results_.end()) found = results_.emplace(id, compute(cells.Text(id))).first;
    return found->second;
  }

 private:
  std::unordered_map<TextId, Result> results_;
};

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

std::vector<std::int64_t> ExtractIntegers(const SampleColumn& cells) {
  std::vector<std::int64_t> integers;
  PerText<std::optional<std::int64_t>> from_text;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    const SampleCell& cell = cells[row];
    if (const std::int64_t* integer = std::get_if<std::int64_t>(&cell)) {
      integers.push_back(*integer);
    } else if (const double* real = std::get_if<double>(&cell)) {
      if (CellValueParsing::IsWholeNumber(*real) && CellValueParsing::IsInInt64Range(*real)) {
        integers.push_back(CellValueParsing::TruncateSaturating(*real));
      }
    } else if (const TextId* id = std::get_if<TextId>(&cell)) {
      if (cells.IsBlankAt(row)) continue;
      const auto& parsed = from_text.Get(cells, *id, [](std::string_view text) {
        std::int64_t value = 0;
        if (TryParseInt64(text, value) || CellValueParsing::TryParseWholeNumber(
                                              TableCellValue::FromText(std::string(text)), value)) {
          return std::optional<std::int64_t>(value);
        }
        return std::optional<std::int64_t>();
      });
      if (parsed) integers.push_back(*parsed);
    }
    // A boolean or a date never stands for a whole number.
  }
  return integers;
}

std::vector<double> ExtractNumbers(const SampleColumn& cells) {
  std::vector<double> numbers;
  PerText<std::optional<double>> from_text;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    const SampleCell& cell = cells[row];
    std::optional<double> x;
    if (const std::int64_t* integer = std::get_if<std::int64_t>(&cell)) {
      x = static_cast<double>(*integer);
    } else if (const double* real = std::get_if<double>(&cell)) {
      x = *real;
    } else if (const TextId* id = std::get_if<TextId>(&cell)) {
      if (cells.IsBlankAt(row)) continue;
      x = from_text.Get(cells, *id, [](std::string_view text) {
        double value = 0;
        return TryParseInvariantDouble(text, value) ? std::optional<double>(value)
                                                    : std::optional<double>();
      });
    }
    // NaN, and the infinities that held values or texts beyond the double
    // range ("1e400") give, would turn a money range into NaN or infinity.
    if (x && std::isfinite(*x)) numbers.push_back(*x);
  }
  return numbers;
}

std::vector<DateTime> ExtractDates(const SampleColumn& cells) {
  std::vector<DateTime> dates;
  PerText<std::optional<DateTime>> from_text;
  const auto parse = [](std::string_view text) {
    DateTime parsed;
    return DateValueParsing::TryParseDate(text, parsed) ? std::optional(parsed) : std::nullopt;
  };
  for (std::size_t row = 0; row < cells.size(); ++row) {
    if (cells.IsBlankAt(row)) continue;
    const SampleCell& cell = cells[row];
    if (const DateTime* date = std::get_if<DateTime>(&cell)) {
      dates.push_back(*date);
    } else if (const TextId* id = std::get_if<TextId>(&cell)) {
      if (const auto& parsed = from_text.Get(cells, *id, parse)) dates.push_back(*parsed);
    } else if (const std::optional<DateTime> parsed = parse(TextFormOf(cells, row))) {
      // The text form of a number or boolean.
      dates.push_back(*parsed);
    }
  }
  return dates;
}

}  // namespace tabloom::ColumnValueHeuristics
