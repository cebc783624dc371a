// Street addresses for `Address` columns: a house number, a street and a
// suffix, followed by the tail of the first sample address (from its first
// comma on) or, now and then, an apartment number.
#ifndef TABLOOM_SYNTHESIS_ADDRESS_GENERATOR_H_
#define TABLOOM_SYNTHESIS_ADDRESS_GENERATOR_H_

#include <string>
#include <vector>

#include "synthesis/random_generator.h"

namespace tabloom::AddressGenerator {

/// Draws a house number in [1, 9999), a street in [0, 20) and a suffix in
/// [0, 10). When the first of `text_samples` holds a comma, appends its text
/// from that comma on and draws nothing more; otherwise draws a real r and,
/// when r < 0.2, appends ", Apt " and a number drawn in [1, 500).
std::string Generate(RandomGenerator& random, const std::vector<std::string>& text_samples);

}  // namespace tabloom::AddressGenerator

#endif  // TABLOOM_SYNTHESIS_ADDRESS_GENERATOR_H_
