// Street addresses for `Address` columns: a house number, a street and a
// suffix, followed by the tail of the first sample address (from its first
// comma on) or, now and then, an apartment number.
#ifndef TABLOOM_SYNTHESIS_ADDRESS_GENERATOR_H_
#define TABLOOM_SYNTHESIS_ADDRESS_GENERATOR_H_

#include <string>
#include <string_view>
#include <vector>

#include "synthesis/random_generator.h"

namespace tabloom::AddressGenerator {

/// Draws a house number in [1, 9999), a street in [0, 20) and a suffix in
/// [0, 10). When the first of `text_samples` holds a comma, appends its text
/// from that comma on and draws nothing more; otherwise draws a real r and,
/// when r < 0.2, appends ", Apt " and a number drawn in [1, 500).
std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& text_samples);

/// The first of `text_samples` from its first comma on (the comma included),
/// or an empty view when there are no samples or the first has no comma.
std::string_view CommaTail(const std::vector<std::string_view>& text_samples);

/// `Generate` with the tail found beforehand by `CommaTail`, so that a
/// column's samples are examined once rather than for every row.
std::string GenerateWithTail(RandomGenerator& random, std::string_view comma_tail);

}  // namespace tabloom::AddressGenerator

#endif  // TABLOOM_SYNTHESIS_ADDRESS_GENERATOR_H_
