#include "profiling/profile_refinement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "profiling/column_header_hints.h"
#include "profiling/column_value_heuristics.h"
#include "table/clock.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

using Members = ColumnProfile::Members;

// Below this difference a number range counts as one value.
constexpr double kFlatNumberRange = 0.0001;
// A flat integer range is widened upward by this much.
constexpr std::int64_t kFlatIntegerSpan = 100;

// Texts without regard to letter case, keeping the spelling and order in
// which each was first seen. Weights are summed in 64 bits and stored
// saturated, so no sample count can overflow them.
class CaseInsensitiveTally {
 public:
  void Add(std::string_view text, std::int64_t weight) {
    const auto [it, inserted] = index_of_.try_emplace(ToUpperInvariant(text), texts_.size());
    if (inserted) {
      texts_.emplace_back(text);
      weights_.push_back(weight);
    } else {
      weights_[it->second] += weight;
    }
  }

  bool Contains(std::string_view text) const { return index_of_.contains(ToUpperInvariant(text)); }

  bool empty() const { return texts_.empty(); }

  std::vector<std::string> TakeTexts() { return std::move(texts_); }

  std::vector<std::int32_t> Weights() const {
    std::vector<std::int32_t> weights;
    weights.reserve(weights_.size());
    for (std::int64_t w : weights_) {
      weights.push_back(static_cast<std::int32_t>(std::clamp<std::int64_t>(
          w, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    }
    return weights;
  }

 private:
  std::unordered_map<std::string, std::size_t> index_of_;
  std::vector<std::string> texts_;
  std::vector<std::int64_t> weights_;
};

KindReason ByHeader(std::string detail) {
  return KindReason{KindReason::Basis::HeaderHint, std::move(detail)};
}

bool IsFlat(double min, double max) { return std::fabs(max - min) < kFlatNumberRange; }

// v * factor, held at the largest finite double either way: a flat value
// near the top of the double range must not widen into an infinite bound.
double ScaleWithinDoubleRange(double v, double factor) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  return std::clamp(v * factor, -kLargest, kLargest);
}

// `samples`, or the profile's own samples when the column gave none.
TextList SamplesOr(TextList samples, const ColumnProfile& profile) {
  return samples->views.empty() ? profile.members().text_samples : std::move(samples);
}

ColumnProfile ApplyStatusHeader(const SampleColumn& present_cells, const ColumnProfile& profile) {
  // Each distinct text is upper-cased once: views of one stored text (the
  // cells that repeat it) are skipped after the first.
  CaseInsensitiveTally tally;
  std::unordered_set<const char*> seen;
  const TextList samples = ColumnValueHeuristics::CollectStringSamples(present_cells);
  for (std::string_view text : samples->views) {
    if (!text.empty() && !seen.insert(text.data()).second) continue;
    // Statuses are short labels; a long text would be repeated in every row.
    if (Utf16Length(text) > ColumnValueHeuristics::kMaxCategoryUnits) continue;
    tally.Add(text, 1);
  }
  std::vector<std::string> categories =
      tally.empty() ? std::vector<std::string>{"Active"} : tally.TakeTexts();
  // Every status counts once, however often the samples repeat it.
  std::vector<std::int32_t> weights(categories.size(), 1);
  return profile.With([&](Members& m) {
    m.kind = ColumnDataKind::Categorical;
    m.categories = ColumnProfile::MakeTextList(std::move(categories));
    m.category_weights = ColumnProfile::MakeWeightList(std::move(weights));
    m.kind_reason = ByHeader("status header");
  });
}

// The kind that the first matching header test gives, or the profile
// unchanged when none matches.
ColumnProfile ApplyKindHeader(std::string_view column_name, const SampleColumn& present_cells,
                              const ColumnProfile& profile) {
  const auto with_kind = [&](ColumnDataKind kind, const char* reason) {
    return profile.With([&](Members& m) {
      m.kind = kind;
      m.display_format = NumberDisplayFormat::General;
      m.kind_reason = ByHeader(reason);
    });
  };
  if (ColumnHeaderHints::IsPersonNameColumn(column_name)) {
    return with_kind(ColumnDataKind::PersonName, "person-name header");
  }
  if (ColumnHeaderHints::IsFirstNameColumn(column_name)) {
    return with_kind(ColumnDataKind::FirstName, "first-name header");
  }
  if (ColumnHeaderHints::IsLastNameColumn(column_name)) {
    return with_kind(ColumnDataKind::LastName, "last-name header");
  }
  if (ColumnHeaderHints::IsUsStateColumn(column_name)) {
    TextList samples =
        SamplesOr(ColumnValueHeuristics::CollectStringSamples(present_cells), profile);
    return profile.With([&](Members& m) {
      m.kind = ColumnDataKind::UsState;
      m.display_format = NumberDisplayFormat::General;
      m.text_samples = std::move(samples);
      m.kind_reason = ByHeader("US-state header");
    });
  }
  if (ColumnHeaderHints::IsDateColumn(column_name)) {
    const std::vector<DateTime> dates = ColumnValueHeuristics::ExtractDates(present_cells);
    DateTime min;
    DateTime max;
    if (dates.empty()) {
      max = Clock::Today();
      min = max.AddYears(-1);
    } else {
      const auto [lo, hi] = std::minmax_element(dates.begin(), dates.end());
      min = *lo;
      max = *hi;
    }
    return profile.With([&](Members& m) {
      m.kind = ColumnDataKind::DateTime;
      m.display_format = NumberDisplayFormat::Date;
      m.date_min = min;
      m.date_max = max;
      m.kind_reason = ByHeader(dates.empty() ? "date header, no date in the cells" : "date header");
    });
  }
  if (ColumnHeaderHints::IsStatusColumn(column_name)) {
    return ApplyStatusHeader(present_cells, profile);
  }
  return profile;
}

}  // namespace

const std::vector<std::string>& DefaultStatusCategories() {
  static const std::vector<std::string> categories = {"Active", "Inactive", "Pending", "On Hold",
                                                      "Closed"};
  return categories;
}

ColumnProfile ApplyHeaderHints(std::string_view column_name, const SampleColumn& present_cells,
                               const ColumnProfile& profile) {
  ColumnProfile current = ApplyKindHeader(column_name, present_cells, profile);

  // The samples are collected only when a test needs them: a column of
  // numbers or dates would otherwise format every cell for nothing.
  TextList samples;
  const auto collected = [&]() -> const TextList& {
    if (!samples) samples = ColumnValueHeuristics::CollectStringSamples(present_cells);
    return samples;
  };
  // Only a column still judged by its texts may be re-read from their shape;
  // a name, state or date header has already decided.
  const bool text_like =
      current.Kind() == ColumnDataKind::Categorical || current.Kind() == ColumnDataKind::Text;
  std::optional<ColumnDataKind> shape_kind;
  KindReason shape_reason;
  if (ColumnHeaderHints::IsPhoneColumn(column_name)) {
    shape_kind = ColumnDataKind::Phone;
    shape_reason = ByHeader("phone header");
  } else if (text_like && ColumnValueHeuristics::LooksLikePhone(collected()->views)) {
    shape_kind = ColumnDataKind::Phone;
    shape_reason = {KindReason::Basis::ValueShape, "texts shaped like phone numbers"};
  } else if (ColumnHeaderHints::IsAddressColumn(column_name)) {
    shape_kind = ColumnDataKind::Address;
    shape_reason = ByHeader("address header");
  } else if (text_like && ColumnValueHeuristics::LooksLikeAddress(collected()->views)) {
    shape_kind = ColumnDataKind::Address;
    shape_reason = {KindReason::Basis::ValueShape, "texts shaped like street addresses"};
  }
  if (shape_kind.has_value()) {
    TextList text_samples = SamplesOr(collected(), current);
    current = current.With([&](Members& m) {
      m.kind = *shape_kind;
      m.text_samples = std::move(text_samples);
      m.kind_reason = std::move(shape_reason);
    });
  }

  if (ColumnHeaderHints::IsCurrencyColumn(column_name)) {
    const std::vector<double> amounts = ColumnValueHeuristics::ExtractNumbers(present_cells);
    if (!amounts.empty()) {
      const auto range = std::minmax_element(amounts.begin(), amounts.end());
      current = current.With([&](Members& m) {
        m.kind = ColumnDataKind::Currency;
        m.display_format = NumberDisplayFormat::Currency;
        m.decimal_min = *range.first;
        m.decimal_max = *range.second;
        m.kind_reason = ByHeader("money header");
      });
    }
  }

  if (current.Kind() == ColumnDataKind::SequentialInteger ||
      current.Kind() == ColumnDataKind::Integer) {
    current = current.With([](Members& m) { m.display_format = NumberDisplayFormat::Integer; });
  }
  return FinalizeProfile(column_name, current);
}

ColumnProfile FinalizeProfile(std::string_view column_name, const ColumnProfile& profile) {
  ColumnProfile result = EnrichStatusCategories(column_name, profile);
  result = ExpandFlatNumericRanges(column_name, result);
  result = ExpandFlatDateRanges(result);
  if (result.Kind() == ColumnDataKind::DateTime) {
    result = result.With([](Members& m) { m.display_format = NumberDisplayFormat::Date; });
  }
  return result;
}

ColumnProfile EnrichStatusCategories(std::string_view column_name, const ColumnProfile& profile) {
  if (profile.Kind() != ColumnDataKind::Categorical ||
      !ColumnHeaderHints::IsStatusColumn(column_name)) {
    return profile;
  }
  const std::vector<std::string_view>& categories = profile.Categories();
  const std::vector<std::int32_t>& weights = profile.CategoryWeights();
  CaseInsensitiveTally tally;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    tally.Add(categories[i], i < weights.size() ? weights[i] : 1);
  }
  for (const std::string& status : DefaultStatusCategories()) {
    if (!tally.Contains(status)) tally.Add(status, 1);
  }
  std::vector<std::int32_t> merged_weights = tally.Weights();
  std::vector<std::string> merged = tally.TakeTexts();
  return profile.With([&](Members& m) {
    m.categories = ColumnProfile::MakeTextList(std::move(merged));
    m.category_weights = ColumnProfile::MakeWeightList(std::move(merged_weights));
  });
}

ColumnProfile ExpandFlatNumericRanges(std::string_view column_name, const ColumnProfile& profile) {
  const ColumnDataKind kind = profile.Kind();
  const bool flat_decimals = IsFlat(profile.DecimalMin(), profile.DecimalMax());
  if ((kind == ColumnDataKind::Currency || ColumnHeaderHints::IsCurrencyColumn(column_name)) &&
      flat_decimals) {
    // A zero or negative amount gives no useful scale; 10 stands in for it.
    const double base = profile.DecimalMax() > 0 ? profile.DecimalMax() : 10.0;
    return profile.With([&](Members& m) {
      if (m.kind != ColumnDataKind::Currency) m.kind_reason = ByHeader("money header");
      m.kind = ColumnDataKind::Currency;
      m.display_format = NumberDisplayFormat::Currency;
      m.decimal_min = RoundToPlaces(base * 0.5, 2);
      m.decimal_max = RoundToPlaces(ScaleWithinDoubleRange(base, 2.0), 2);
    });
  }
  if (kind == ColumnDataKind::Decimal && flat_decimals) {
    // Unrounded; a negative value leaves the minimum above the maximum, and
    // the bounds are kept so.
    const double v = profile.DecimalMax();
    return profile.With([&](Members& m) {
      m.decimal_min = v * 0.5;
      m.decimal_max = ScaleWithinDoubleRange(v, 1.5);
    });
  }
  if (kind == ColumnDataKind::Integer && profile.IntegerMin() == profile.IntegerMax()) {
    // Near the top of the 64-bit range the widening stops at the largest
    // value rather than wrapping around to negative numbers.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t max = profile.IntegerMax();
    const std::int64_t widened = max > kMax - kFlatIntegerSpan ? kMax : max + kFlatIntegerSpan;
    return profile.With([&](Members& m) { m.integer_max = widened; });
  }
  return profile;
}

ColumnProfile ExpandFlatDateRanges(const ColumnProfile& profile) {
  if (profile.Kind() != ColumnDataKind::DateTime) return profile;
  DateTime early = profile.DateMin();
  DateTime late = profile.DateMax();
  if (late < early) std::swap(early, late);
  const double days = static_cast<double>(late.Ticks() - early.Ticks()) /
                      static_cast<double>(DateTime::kTicksPerDay);
  // Learned bounds are held to the days a spreadsheet shows as dates; a
  // range that lay wholly before them is widened like a flat one.
  const auto held = [](DateTime date) {
    return date.IsUnset() ? date : date.Date().ClampToSerialDays();
  };
  DateTime min = held(early);
  DateTime max = held(late);
  if (days < 1.0 || (!min.IsUnset() && max <= min)) {
    const DateTime anchor = late.IsUnset() ? Clock::Today() : held(late);
    min = anchor.AddDaysWithinSerialDays(-kDateWideningDays);
    max = anchor.AddDaysWithinSerialDays(kDateWideningDays);
  }
  return profile.With([&](Members& m) {
    m.date_min = min;
    m.date_max = max;
    m.display_format = NumberDisplayFormat::Date;
  });
}

}  // namespace tabloom
