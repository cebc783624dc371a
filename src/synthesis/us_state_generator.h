// Two-letter US state codes for `UsState` columns: mostly the valid codes
// among the column's samples, otherwise drawn evenly from all 51 codes.
#ifndef TABLOOM_SYNTHESIS_US_STATE_GENERATOR_H_
#define TABLOOM_SYNTHESIS_US_STATE_GENERATOR_H_

#include <string>
#include <string_view>
#include <vector>

#include "synthesis/random_generator.h"

namespace tabloom::UsStateGenerator {

/// The valid sample codes are the `text_samples` that, trimmed and
/// upper-cased, equal one of the 51 codes (the 50 states and "DC"); repeats
/// stay. With valid codes: draws r and, when r < 0.7, returns one of them by a
/// draw in [0, count). Otherwise (or without valid codes, where r is not
/// drawn) returns the code list's entry drawn in [0, 51).
std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& text_samples);

/// The valid sample codes of `text_samples`, in order, as views of the fixed
/// code list (valid for the whole process).
std::vector<std::string_view> ValidSampleCodes(const std::vector<std::string_view>& text_samples);

/// `Generate` over valid codes found beforehand with `ValidSampleCodes`, so
/// that a column's samples are examined once rather than for every row.
std::string GenerateFromValidCodes(RandomGenerator& random,
                                   const std::vector<std::string_view>& valid_codes);

}  // namespace tabloom::UsStateGenerator

#endif  // TABLOOM_SYNTHESIS_US_STATE_GENERATOR_H_
