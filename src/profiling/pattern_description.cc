/*
 * Turns a column profile's learned patterns into a short phrase. A number or date pattern replaces
 * the kind's own words. A categorical column with one category becomes "one value throughout". A
 * nonzero blank share is appended at the end. Each helper builds one clause from a pattern's
 * precision, then adds either its weighted values or its sorted sample points.
 */
#include "profiling/pattern_description.h"

#include <cmath>
#include <utility>

#include "profiling/learned_patterns.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

// A share as a percentage with at most one decimal: 0.125 gives "12.5%".
std::string Percent(double share) { return FormatRealNumber(std::round(share * 1000) / 10) + "%"; }

std::string Places(int decimals) {
  return decimals == 1 ? "1 decimal" : std::to_string(decimals) + " decimals";
}

// The hour test runs first, so 3600 reads "times to the hour" rather than "60 min". 900 gives
// "times to 15 min" and 45 gives "times to the second".
std::string TimeStep(std::int64_t seconds) {
  if (seconds == 0) return "dates only";
  if (seconds % 3600 == 0) return "times to the hour";
  if (seconds % 60 == 0) return "times to " + std::to_string(seconds / 60) + " min";
  return "times to the second";
}

std::string Numbers(const NumberPattern& pattern) {
  std::string text = Places(pattern.decimals);
  if (pattern.step > 0) text += ", step " + FormatRealNumber(pattern.step);
  if (!pattern.values.empty()) {
    text += pattern.values.size() == 1
                ? ", one value " + FormatRealNumber(pattern.values.front())
                : ", " + std::to_string(pattern.values.size()) + " values by weight";
  } else {
    // Expects at least one point when there are no values. Points are ascending, so front and back
    // are the smallest and largest.
    text += ", spread of " + std::to_string(pattern.points.size()) + " samples, " +
            FormatRealNumber(pattern.points.front()) + " to " +
            FormatRealNumber(pattern.points.back());
  }
  return text;
}

std::string Dates(const DatePattern& pattern) {
  // With a time step of 0 the time part is dropped and only the ISO date shows.
  const auto shown = [&](DateTime date) {
    return pattern.time_step_seconds == 0 ? date.ToIsoDateString() : DatePattern::Format(date);
  };
  std::string text = TimeStep(pattern.time_step_seconds);
  if (!pattern.values.empty()) {
    text += pattern.values.size() == 1
                ? ", one value " + shown(pattern.values.front())
                : ", " + std::to_string(pattern.values.size()) + " values by weight";
  } else {
    text += ", spread of " + std::to_string(pattern.points.size()) + " samples, " +
            shown(pattern.points.front()) + " to " + shown(pattern.points.back());
  }
  return text;
}

}  // namespace

std::string DescribeLearnedPatterns(const ColumnProfile& profile, std::string by_kind) {
  const LearnedPatterns* patterns = profile.Patterns();
  if (patterns == nullptr) return by_kind;
  // A column blank in every row returns here, before `by_kind` is used.
  if (patterns->blank_share >= 1) return "always blank";
  std::string text = std::move(by_kind);
  // Later rules override earlier ones: dates win over numbers, and a single-category categorical
  // column wins over both.
  if (patterns->numbers) text = Numbers(*patterns->numbers);
  if (patterns->dates) text = Dates(*patterns->dates);
  if (profile.Kind() == ColumnDataKind::Categorical && profile.Categories().size() == 1) {
    text = "one value throughout";
  }
  if (patterns->blank_share > 0) text += "; " + Percent(patterns->blank_share) + " blank";
  return text;
}

}  // namespace tabloom
