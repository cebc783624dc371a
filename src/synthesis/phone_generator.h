// Phone numbers for `Phone` columns: the first sample's layout with every
// digit replaced by a random one, so brackets, blanks, dashes, dots, plus
// signs and letters stay where the sample has them.
#ifndef TABLOOM_SYNTHESIS_PHONE_GENERATOR_H_
#define TABLOOM_SYNTHESIS_PHONE_GENERATOR_H_

#include <string>
#include <vector>

#include "synthesis/random_generator.h"

namespace tabloom::PhoneGenerator {

/// The template is the first of `text_samples`, or "555-0100" without
/// samples. Draws one digit in [0, 10) per decimal digit of the template, or
/// 10 digits when the template has fewer than 7. The template's digits take
/// the drawn digits from the left; the rest are appended while the result is
/// shorter than the template's length + 8 (lengths in UTF-16 units).
std::string Generate(RandomGenerator& random, const std::vector<std::string>& text_samples);

}  // namespace tabloom::PhoneGenerator

#endif  // TABLOOM_SYNTHESIS_PHONE_GENERATOR_H_
