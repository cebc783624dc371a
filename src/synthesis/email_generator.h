// E-mail addresses built on generated persons: the local part follows the
// sample's style ("{first}.{last}") with the row's person, the domain is one
// of the sample's domains drawn with their weights. Addresses are distinct
// for distinct (person, cycle) pairs: a style that shows only part of a name
// carries a number that encodes the rest, and persons used a second time
// carry the round's number.
#ifndef TABLOOM_SYNTHESIS_EMAIL_GENERATOR_H_
#define TABLOOM_SYNTHESIS_EMAIL_GENERATOR_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/email_local_style.h"
#include "synthesis/person_name_generator.h"
#include "synthesis/random_generator.h"

namespace tabloom {

class EmailGenerator {
 public:
  /// `style` as `EmailLocalStyle::TryParse` gives it; the domains are those
  /// of `samples` (the text after an address's last "@"), each weighted by
  /// how many samples use it, or "example.com" when no sample has one.
  EmailGenerator(std::vector<EmailLocalStyle::Piece> style,
                 const std::vector<std::string_view>& samples);

  /// The address of `person` in round `cycle` (`RowPersons::Cycle`). Draws
  /// once for the domain when there are several, and once for a style's
  /// number.
  std::string Generate(const PersonNameGenerator::PersonName& person, std::uint64_t cycle,
                       RandomGenerator& random) const;

 private:
  std::vector<EmailLocalStyle::Piece> style_;
  bool shows_first_ = false;
  bool shows_last_ = false;
  bool has_number_ = false;
  std::vector<std::string> domains_;
  std::vector<std::int64_t> weight_sums_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_EMAIL_GENERATOR_H_
