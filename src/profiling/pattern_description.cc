#include "profiling/pattern_description.h"

#include <cmath>
#include <utility>

#include "profiling/learned_patterns.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

// A share as a percentage with at most one decimal: 0.125 gives "12.5%".
std::string Percent(double share) { return FormatRealNumber(std::round(share * 1000) / 10) + "%"; }

}  // namespace

std::string DescribeLearnedPatterns(const ColumnProfile& profile, std::string by_kind) {
  const LearnedPatterns* patterns = profile.Patterns();
  if (patterns == nullptr) return by_kind;
  std::string text = std::move(by_kind);
  if (patterns->blank_share >= 1) return "always blank";
  if (patterns->blank_share > 0) text += "; " + Percent(patterns->blank_share) + " blank";
  return text;
}

}  // namespace tabloom
