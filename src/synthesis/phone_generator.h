// Phone numbers for `Phone` columns: the first sample's layout with every
// digit replaced by a random one, so brackets, blanks, dashes, dots, plus
// signs and letters stay where the sample has them.
#ifndef TABLOOM_SYNTHESIS_PHONE_GENERATOR_H_
#define TABLOOM_SYNTHESIS_PHONE_GENERATOR_H_

#include <cstddef>
#include <string>
#include <vector>

#include "synthesis/random_generator.h"

namespace tabloom::PhoneGenerator {

/// A column's phone layout, worked out once from its samples: the template,
/// where its digits stand, and how many digits each value draws, places,
/// appends and drops.
class Layout {
 public:
  /// The template is the first of `text_samples`, or "555-0100" without
  /// samples. Each value draws one digit per decimal digit of the template,
  /// or 10 digits when the template has fewer than 7.
  explicit Layout(const std::vector<std::string_view>& text_samples);

  /// One value: draws every digit in [0, 10), left to right. The template's
  /// digits take the drawn digits from the left; the rest are appended while
  /// the result is shorter than the template's length + 8 (lengths in UTF-16
  /// units), and those that do not fit are drawn all the same.
  std::string Generate(RandomGenerator& random) const;

 private:
  // The result with every digit position (the template's and the appended
  // ones) holding "0", and where those positions stand, left to right.
  std::string skeleton_;
  std::vector<std::size_t> digit_positions_;
  std::size_t dropped_digits_ = 0;
};

/// `Layout(text_samples).Generate(random)`.
std::string Generate(RandomGenerator& random, const std::vector<std::string_view>& text_samples);

}  // namespace tabloom::PhoneGenerator

#endif  // TABLOOM_SYNTHESIS_PHONE_GENERATOR_H_
