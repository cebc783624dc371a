// The rules of single cells that the row generator applies, kept apart from
// its state so that they can be checked at their boundaries: the id column's
// first value, the integer and decimal ranges, money rounding and e-mail
// addresses.
#ifndef TABLOOM_SYNTHESIS_SYNTHETIC_CELL_RULES_H_
#define TABLOOM_SYNTHESIS_SYNTHETIC_CELL_RULES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "synthesis/random_generator.h"

namespace tabloom::SyntheticCellRules {

/// The domain of e-mail addresses whose first sample names none; reserved
/// for examples, so no generated address can reach anyone.
inline constexpr std::string_view kDefaultEmailDomain = "example.com";

/// lo + trunc(r * (hi - lo + 1)), the range size taken as a double and the
/// result kept within [lo, hi] (a double product may round up to hi + 1).
/// REQUIRES: lo < hi and 0 <= r < 1.
std::int64_t IntegerFromDraw(std::int64_t lo, std::int64_t hi, double r);

/// (0.75 + 0.5 r) lo when |hi - lo| < 0.0001, otherwise lo + r (hi - lo).
/// REQUIRES: lo <= hi and 0 <= r < 1.
double DecimalFromDraw(double lo, double hi, double r);

/// The text before the first "@"; the whole text when it has no "@" or
/// starts with one.
std::string_view PathStem(std::string_view text);

/// `text` with only its letters, decimal digits, "-", "." and "_" kept;
/// "user" when nothing is left.
std::string SanitizeEmailLocal(std::string_view text);

/// What every address of an e-mail column shares, worked out once per column.
struct EmailParts {
  std::string local_part;
  std::string domain;
};

/// From the first of `text_samples`: the local part is `SanitizeEmailLocal`
/// of its `PathStem` ("user" without samples); the domain is its text between
/// the first "@" and the next "@" or its end, untrimmed and possibly empty,
/// or `kDefaultEmailDomain` when it has no "@". The local part is cut to 64
/// and the domain to 255 UTF-16 units, the longest an address may have.
EmailParts EmailPartsOf(const std::vector<std::string_view>& text_samples);

/// The local part, a number drawn in [1000, 99999), "@" and the domain.
std::string GenerateEmail(RandomGenerator& random, const EmailParts& parts);

}  // namespace tabloom::SyntheticCellRules

#endif  // TABLOOM_SYNTHESIS_SYNTHETIC_CELL_RULES_H_
