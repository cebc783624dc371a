#include "app/column_width_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "profiling/column_header_hints.h"
#include "table/unicode_text.h"

namespace tabloom::ColumnWidthRule {
namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

// Room for the margins on both sides of a cell's text, and for letters wider
// than the digits that the width unit is measured in.
constexpr double kPadding = 2;

// A flat range is spread by up to a quarter on either side when generated.
constexpr double kFlatRangeSpread = 1.25;

// The longest texts the fixed word lists give: "Charlotte Rodriguez", a
// first or last name, and a street address with an apartment number.
constexpr std::size_t kLongestRealisticName = 19;
constexpr std::size_t kLongestListedName = 9;
constexpr std::size_t kLongestAddress = 36;

// "-" and the digits of `value`.
std::size_t WholeNumberChars(std::int64_t value) {
  std::size_t chars = value < 0 ? 2 : 1;
  // Work on the negative side, which holds every magnitude.
  for (std::int64_t rest = value < 0 ? value : -value; rest <= -10; rest /= 10) ++chars;
  return chars;
}

// The digits of the whole part of `magnitude`, at least one.
std::size_t IntegerDigits(double magnitude) {
  if (!(magnitude >= 10)) return 1;
  if (!std::isfinite(magnitude)) return 309;  // The digits of the largest double.
  return static_cast<std::size_t>(std::floor(std::log10(magnitude))) + 1;
}

// The largest magnitude a decimal or money column gives.
double LargestMagnitude(const ColumnProfile& profile) {
  const double largest = std::max(std::fabs(profile.DecimalMin()), std::fabs(profile.DecimalMax()));
  return largest * kFlatRangeSpread;
}

// The widest of `texts` on screen. Views of one stored text (as a profile
// holds a text that many cells repeat) are measured once.
std::size_t LongestText(const std::vector<std::string_view>& texts) {
  std::size_t longest = 0;
  std::unordered_set<const char*> measured;
  for (std::string_view text : texts) {
    // A text takes no more columns than it has UTF-8 bytes.
    if (text.size() <= longest || !measured.insert(text.data()).second) continue;
    longest = std::max(longest, DisplayWidth(text));
  }
  return longest;
}

}  // namespace

std::int64_t LargestRowId(const std::vector<ColumnProfile>& profiles, std::int64_t row_count) {
  std::int64_t start = 1;
  for (const ColumnProfile& profile : profiles) {
    if (!ColumnHeaderHints::IsIdColumn(profile.ColumnName())) continue;
    start = profile.NextSequentialValue();
    if (start <= profile.IntegerMax()) {
      start = profile.IntegerMax() == kMaxInt64 ? kMaxInt64 : profile.IntegerMax() + 1;
    }
    start = std::max<std::int64_t>(start, 1);
    break;
  }
  return row_count > kMaxInt64 - start ? kMaxInt64
                                       : start + std::max<std::int64_t>(row_count, 1) - 1;
}

std::size_t WidestValueChars(const ColumnProfile& profile, std::int64_t largest_row_id) {
  const std::size_t id_chars = WholeNumberChars(largest_row_id);
  // Free text made from a sample adds the row id and a little more.
  const auto free_text = [&](const std::vector<std::string_view>& samples) {
    return std::max(LongestText(samples), DisplayWidth(profile.ColumnName())) + id_chars + 4;
  };
  if (ColumnHeaderHints::IsIdColumn(profile.ColumnName())) return id_chars;
  switch (profile.Kind()) {
    case ColumnDataKind::Boolean: return 5;  // FALSE
    case ColumnDataKind::SequentialInteger: {
      const std::int64_t next = profile.NextSequentialValue();
      const std::int64_t rows = largest_row_id;
      return WholeNumberChars(rows > kMaxInt64 - std::max<std::int64_t>(next, 0) ? kMaxInt64
                                                                                 : next + rows);
    }
    case ColumnDataKind::Integer: {
      // A single sample value is varied upwards by up to 100.
      const std::int64_t max = profile.IntegerMax();
      const std::int64_t upper = max > kMaxInt64 - 100 ? kMaxInt64 : max + 100;
      return std::max(WholeNumberChars(profile.IntegerMin()), WholeNumberChars(upper));
    }
    case ColumnDataKind::Decimal:
      // Sign, whole digits, point and four places.
      return IntegerDigits(LargestMagnitude(profile)) + 6;
    case ColumnDataKind::Currency: {
      // Sign or brackets, "$", grouped digits, point and cents.
      const std::size_t digits = IntegerDigits(LargestMagnitude(profile));
      return 2 + 1 + digits + (digits - 1) / 3 + 3;
    }
    case ColumnDataKind::DateTime: return 10;  // yyyy-mm-dd
    case ColumnDataKind::Guid: return 36;
    case ColumnDataKind::Email:
      // The first sample's parts around a number of up to five digits.
      return LongestText(profile.TextSamples()) + 5;
    case ColumnDataKind::Categorical:
      if (profile.Categories().size() <= 1) return free_text(profile.Categories());
      return LongestText(profile.Categories());
    case ColumnDataKind::PersonName: return std::max(kLongestRealisticName, 5 + id_chars);
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName: return std::max(kLongestListedName, 4 + id_chars);
    case ColumnDataKind::UsState:
      return std::max<std::size_t>(2, LongestText(profile.TextSamples()));
    case ColumnDataKind::Phone:
      // The first sample is the template; short ones get up to 8 more digits.
      return std::max<std::size_t>(LongestText(profile.TextSamples()), 8) + 8;
    case ColumnDataKind::Address:
      return std::max(kLongestAddress, LongestText(profile.TextSamples()) + 16);
    case ColumnDataKind::Text: break;
  }
  return free_text(profile.TextSamples().empty() ? profile.Categories() : profile.TextSamples());
}

std::vector<double> Widths(const std::vector<std::string>& headers,
                           const std::vector<ColumnProfile>& profiles, std::int64_t row_count) {
  const std::int64_t largest_row_id = LargestRowId(profiles, row_count);
  std::vector<double> widths;
  widths.reserve(headers.size());
  for (std::size_t i = 0; i < headers.size(); ++i) {
    widths.push_back(Width(headers[i], WidestValueChars(profiles[i], largest_row_id)));
  }
  return widths;
}

double Width(std::string_view header, std::size_t value_chars) {
  const std::size_t chars = std::max(DisplayWidth(header), value_chars);
  return std::min(static_cast<double>(chars) + kPadding, kMaxWidth);
}

}  // namespace tabloom::ColumnWidthRule
