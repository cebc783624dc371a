/*
 * Learns one column's profile and patterns from its sample cells. LearnColumnProfile computes the
 * blank share and infers a kind from cell types. DecideKind then adjusts that kind by header
 * words, but only where the cells agree. LearnValues records a number or date pattern for the
 * final kind, a step an id column skips. The patterns are attached to the profile, and
 * LearnTextPatterns adds text rules over all cells, blanks included.
 */
#include "profiling/pattern_learning.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profiling/column_value_heuristics.h"
#include "profiling/header_words.h"
#include "profiling/learned_patterns.h"
#include "profiling/number_pattern.h"
#include "profiling/profile_inference.h"
#include "profiling/profile_refinement.h"
#include "profiling/text_pattern_learning.h"

namespace tabloom {
namespace {

using Members = ColumnProfile::Members;

// The fewest cells that make one value throughout a rule to keep.
constexpr std::size_t kFewestForOneValue = 3;

// The most distinct values a column of n present cells may hold and still be
// drawn as a set of values with their counts; the same cap as categories.
std::size_t CategoryCap(std::size_t n) { return std::max<std::size_t>(10, n / 2); }

// With n = 10 present cells, a count of 9 counts as ninety percent and 8 does not.
bool IsNinetyPercent(std::size_t count, std::size_t n) {
  return static_cast<double>(count) >= 0.9 * static_cast<double>(n);
}

bool IsEightyPercent(std::size_t count, std::size_t n) {
  return static_cast<double>(count) >= 0.8 * static_cast<double>(n);
}

bool IsStateCode(std::string_view text) {
  static constexpr std::array<std::string_view, 56> kCodes = {
      "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL",
      "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE",
      "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD",
      "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "PR", "GU", "VI", "AS", "MP"};
  return std::find(kCodes.begin(), kCodes.end(), text) != kCodes.end();
}

// An address starts with its house number ("221B Baker St") or names a
// kind of street ("Flat 2, Mill Lane"); a count inside a sentence ("Request
// 4 served from cache") is neither.
bool HasStreetShape(std::string_view text) {
  static constexpr std::array<std::string_view, 34> kStreetWords = {
      "street", "st",     "avenue", "ave",     "road",  "rd",      "boulevard", "blvd",   "drive",
      "dr",     "lane",   "ln",     "way",     "court", "ct",      "place",     "pl",     "terrace",
      "ter",    "circle", "cir",    "highway", "hwy",   "parkway", "pkwy",      "square", "sq",
      "trail",  "trl",    "apt",    "suite",   "ste",   "unit",    "po"};
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // First shape: leading digits, an optional single house-number letter, then at least one space
  // and a letter. "221B Baker St" skips to index 4 and finds 'B' at 5. "221Baker" fails because no
  // space separates the number from the word.
  std::size_t at = text.find_first_not_of(' ');
  if (at != std::string_view::npos && is_digit(text[at])) {
    while (at < text.size() && is_digit(text[at])) ++at;
    if (at < text.size() && is_letter(text[at]) && (at + 1 == text.size() || text[at + 1] == ' ')) {
      ++at;  // 221B
    }
    const std::size_t word = text.find_first_not_of(' ', at);
    if (word > at && word != std::string_view::npos && is_letter(text[word])) return true;
  }
  std::string word;
  // Second shape: split on non-letters, lower-case ASCII letters by setting bit 0x20, and look
  // each word up. Running i up to text.size() checks the last word too, so "Mill Lane" matches
  // "lane".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && is_letter(text[i])) {
      word.push_back(static_cast<char>(text[i] | 0x20));
      continue;
    }
    if (std::find(kStreetWords.begin(), kStreetWords.end(), word) != kStreetWords.end()) {
      return true;
    }
    word.clear();
  }
  return false;
}

KindReason ByHeader(std::string detail) {
  return KindReason{KindReason::Basis::HeaderHint, std::move(detail)};
}

bool IsWholeNumberKind(ColumnDataKind kind) {
  return kind == ColumnDataKind::Integer || kind == ColumnDataKind::SequentialInteger;
}

bool IsNumberKind(ColumnDataKind kind) {
  return IsWholeNumberKind(kind) || kind == ColumnDataKind::Decimal ||
         kind == ColumnDataKind::Currency;
}

// Whether the numbers are distinct.
bool AllDistinct(std::vector<double> numbers) {
  // The argument is taken by value, so this sorts a copy; adjacent equal numbers then mark a
  // duplicate.
  std::sort(numbers.begin(), numbers.end());
  return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

// A text column's kind by its header, where its cells agree, or by the
// shapes of its texts.
ColumnProfile DecideTextKind(const std::string& column_name, const SampleColumn& present,
                             const ColumnProfile& by_cells) {
  const TextList texts = ColumnValueHeuristics::CollectStringSamples(present);
  const std::vector<std::string_view>& samples = texts->views;
  const auto become = [&](ColumnDataKind kind, KindReason reason, bool keep_samples) {
    return by_cells.With([&](Members& m) {
      m.kind = kind;
      m.display_format = NumberDisplayFormat::General;
      if (keep_samples) m.text_samples = texts;
      m.kind_reason = std::move(reason);
    });
  };
  // Name headers apply only over free text, so a categorical column keeps its kind here even under
  // a person-name header.
  const bool free_text = by_cells.Kind() == ColumnDataKind::Text;
  if (free_text && HeaderWords::IsPersonNameHeader(column_name)) {
    return become(ColumnDataKind::PersonName, ByHeader("person-name header over free texts"),
                  false);
  }
  if (free_text && HeaderWords::IsFirstNameHeader(column_name)) {
    return become(ColumnDataKind::FirstName, ByHeader("first-name header over free texts"), false);
  }
  if (free_text && HeaderWords::IsLastNameHeader(column_name)) {
    return become(ColumnDataKind::LastName, ByHeader("last-name header over free texts"), false);
  }
  // Checks run in a fixed order and the first match decides. A state header needs every sample to
  // be one of the listed codes.
  if (HeaderWords::IsStateHeader(column_name) &&
      std::all_of(samples.begin(), samples.end(), IsStateCode)) {
    return become(ColumnDataKind::UsState, ByHeader("US-state header over state codes"), true);
  }
  if (HeaderWords::IsDateHeader(column_name)) {
    const std::vector<DateTime> dates = ColumnValueHeuristics::ExtractDates(present);
    // At least ninety percent of present cells must read as dates. The kind then becomes DateTime
    // over the earliest to latest of them.
    if (!dates.empty() && IsNinetyPercent(dates.size(), present.size())) {
      const auto range = std::minmax_element(dates.begin(), dates.end());
      return by_cells.With([&](Members& m) {
        m.kind = ColumnDataKind::DateTime;
        m.display_format = NumberDisplayFormat::Date;
        m.date_min = *range.first;
        m.date_max = *range.second;
        m.kind_reason = ByHeader("date header over texts that read as dates");
      });
    }
  }
  // A phone shape decides on its own; the header only changes the recorded reason.
  if (ColumnValueHeuristics::LooksLikePhone(samples)) {
    return become(
        ColumnDataKind::Phone,
        HeaderWords::IsPhoneHeader(column_name)
            ? ByHeader("phone header over phone-shaped texts")
            : KindReason{KindReason::Basis::ValueShape, "texts shaped like phone numbers"},
        true);
  }
  // Without an address header, address shape is not enough. The column must also be free text,
  // with at least eighty percent of samples passing HasStreetShape, e.g. 8 of 10.
  if (ColumnValueHeuristics::LooksLikeAddress(samples) &&
      (HeaderWords::IsAddressHeader(column_name) ||
       (by_cells.Kind() == ColumnDataKind::Text &&
        IsEightyPercent(
            static_cast<std::size_t>(std::count_if(samples.begin(), samples.end(), HasStreetShape)),
            samples.size())))) {
    return become(ColumnDataKind::Address,
                  HeaderWords::IsAddressHeader(column_name)
                      ? ByHeader("address header over address-shaped texts")
                      : KindReason{KindReason::Basis::ValueShape, "texts shaped like addresses"},
                  true);
  }
  // One text throughout is that text in every row, once seen often enough.
  if (free_text && samples.size() >= kFewestForOneValue &&
      std::all_of(by_cells.TextSamples().begin(), by_cells.TextSamples().end(),
                  [&](std::string_view text) { return text == by_cells.TextSamples().front(); })) {
    TextListBuilder one(by_cells.members().text_samples);
    one.Add(by_cells.TextSamples().front());
    return by_cells.With([&](Members& m) {
      m.kind = ColumnDataKind::Categorical;
      m.categories = one.Build();
      m.category_weights = ColumnProfile::MakeWeightList({static_cast<std::int32_t>(
          std::min<std::size_t>(samples.size(), std::numeric_limits<std::int32_t>::max()))});
      m.kind_reason.detail += " (kept)";
    });
  }
  return by_cells;
}

// The column's kind from its cells first; header words count only where
// the cells agree. Sets `id_column` when the column holds the row ids.
ColumnProfile DecideKind(const std::string& column_name, const SampleColumn& present,
                         const ColumnProfile& by_cells, bool& id_column) {
  // Reset first, so every return path leaves `id_column` false unless the id branch sets it.
  id_column = false;
  const ColumnDataKind kind = by_cells.Kind();
  if (IsNumberKind(kind)) {
    const std::vector<double> numbers = ColumnValueHeuristics::ExtractNumbers(present);
    // An id header is not enough on its own: the whole numbers must also be distinct, so 1, 2, 2
    // stays an Integer column.
    if (IsWholeNumberKind(kind) && HeaderWords::IsIdHeader(column_name) && AllDistinct(numbers)) {
      id_column = true;
      return BuildIdColumnProfile(column_name, present).With([](Members& m) {
        m.kind_reason = ByHeader("id header over distinct whole numbers");
      });
    }
    const bool cents = std::all_of(numbers.begin(), numbers.end(),
                                   [](double x) { return NumberPattern::DecimalsOf(x) <= 2; });
    // Currency needs present numbers that all have at most 2 decimals, plus a money header, and
    // never applies to a sequential integer column. The currency range comes from those numbers.
    if (!numbers.empty() && cents && HeaderWords::IsMoneyHeader(column_name) &&
        kind != ColumnDataKind::SequentialInteger) {
      const auto range = std::minmax_element(numbers.begin(), numbers.end());
      return by_cells.With([&](Members& m) {
        m.kind = ColumnDataKind::Currency;
        m.display_format = NumberDisplayFormat::Currency;
        m.decimal_min = *range.first;
        m.decimal_max = *range.second;
        m.kind_reason = ByHeader("money header over numbers with at most 2 decimals");
      });
    }
    // Whole-number columns that stay as they are still get the Integer display format.
    if (IsWholeNumberKind(kind)) {
      return by_cells.With([](Members& m) { m.display_format = NumberDisplayFormat::Integer; });
    }
    return by_cells;
  }
  if (kind == ColumnDataKind::Categorical || kind == ColumnDataKind::Text) {
    return DecideTextKind(column_name, present, by_cells);
  }
  return by_cells;
}

// The value rules learned for the column's kind. A single value seen in
// fewer than `kFewestForOneValue` cells is too little to repeat in every row:
// such a column keeps no rule, and its flat range is widened as without the
// option.
ColumnProfile LearnValues(const std::string& column_name, const ColumnProfile& profile,
                          const SampleColumn& present, LearnedPatterns& patterns) {
  // With 40 present cells the cap is 20 distinct values; with 12 it is the floor of 10.
  const std::size_t cap = CategoryCap(present.size());
  switch (profile.Kind()) {
    case ColumnDataKind::Integer:
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency: {
      const std::vector<double> numbers = ColumnValueHeuristics::ExtractNumbers(present);
      // Keys that repeat refer to rows elsewhere: only the sample's keys are
      // real ones, however many there are.
      const bool keys =
          profile.Kind() == ColumnDataKind::Integer && HeaderWords::IsIdHeader(column_name);
      if (numbers.empty()) break;
      // An Integer column under an id header gets no cap on distinct values; it reaches here only
      // when its numbers repeat. Any other column gets `cap`.
      NumberPattern pattern =
          NumberPattern::Learn(numbers, keys ? std::numeric_limits<std::size_t>::max() : cap);
      // A single value seen in only 1 or 2 cells gives no pattern. Instead, the profile's flat
      // numeric range is widened and returned.
      if (pattern.values.size() == 1 && numbers.size() < kFewestForOneValue) {
        // Only the kind decides the widening; the header already did its part.
        return ExpandFlatNumericRanges("", profile);
      }
      patterns.numbers = std::move(pattern);
      break;
    }
    case ColumnDataKind::DateTime: {
      const std::vector<DateTime> dates = ColumnValueHeuristics::ExtractDates(present);
      if (dates.empty()) break;
      DatePattern pattern = DatePattern::Learn(dates, cap);
      // The generator widens a flat date range by itself.
      if (pattern.values.size() == 1 && dates.size() < kFewestForOneValue) break;
      patterns.dates = std::move(pattern);
      break;
    }
    // Every other kind is listed explicitly with no default and learns no value pattern here.
    case ColumnDataKind::Boolean:
    case ColumnDataKind::SequentialInteger:
    case ColumnDataKind::Guid:
    case ColumnDataKind::Email:
    case ColumnDataKind::Categorical:
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName:
    case ColumnDataKind::UsState:
    case ColumnDataKind::Phone:
    case ColumnDataKind::Address:
    case ColumnDataKind::Text: break;
  }
  return profile;
}

}  // namespace

ColumnProfile LearnColumnProfile(const std::string& column_name, const SampleColumn& column_cells,
                                 std::size_t row_count) {
  const SampleColumn present = column_cells.Present();
  // Taking the largest count keeps rows from falling below the present cells. With row_count 8, 8
  // cells and 6 present, the blank share is 2 / 8 = 0.25. With no rows at all it is 1.
  const std::size_t rows = std::max({row_count, column_cells.size(), present.size()});
  auto patterns = std::make_shared<LearnedPatterns>();
  patterns->blank_share =
      rows == 0 ? 1 : static_cast<double>(rows - present.size()) / static_cast<double>(rows);
  ColumnProfile profile(column_name);
  if (present.empty()) {
    // Blank in every sample row: blank in every generated row.
    patterns->id_column = false;
    // With no present cell the blank share above is 1 whatever the row count. The profile still
    // gets a Text kind, one placeholder sample and a NoPresentCell reason.
    profile = profile.With([](Members& m) {
      m.kind = ColumnDataKind::Text;
      m.text_samples = ColumnProfile::MakeTextList({"Sample"});
      m.kind_reason = KindReason{KindReason::Basis::NoPresentCell, "empty column, stays blank"};
    });
  } else {
    bool id_column = false;
    // Cell types give the first kind; DecideKind may refine it by header and shape.
    profile = DecideKind(column_name, present, InferFromCellTypes(column_name, present), id_column);
    patterns->id_column = id_column;
    // An id column keeps no value pattern; its profile comes whole from BuildIdColumnProfile.
    if (!id_column) profile = LearnValues(column_name, profile, present, *patterns);
  }
  // Patterns are attached before LearnTextPatterns runs. That call is passed every cell of the
  // column, not only the present ones.
  return LearnTextPatterns(profile.With([&](Members& m) { m.patterns = std::move(patterns); }),
                           column_cells);
}

}  // namespace tabloom
