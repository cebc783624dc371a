/*
 * Builds e-mail addresses from a generated person. The constructor records which name pieces the
 * style shows and turns the samples' domain counts into running sums. Generate fills the style's
 * pieces and adds a number when needed, then draws a domain by weight. The number packs the
 * person's unshown name indexes and the cycle, so addresses differ even when the visible letters
 * repeat.
 */
#include "synthesis/email_generator.h"

#include <algorithm>
#include <utility>

#include "profiling/person_name_lists.h"

namespace tabloom {
namespace {

using Piece = EmailLocalStyle::Piece;

// Appends up to `length` bytes of `name`, with ASCII letters lowercased except the first, which is
// uppercased when `capitalized`; other bytes pass through.
void AppendName(std::string_view name, bool capitalized, std::size_t length, std::string& out) {
  const std::size_t start = out.size();
  out.append(name.substr(0, length));
  for (std::size_t i = start; i < out.size(); ++i) {
    char& c = out[i];
    const bool upper = capitalized && i == start;
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

EmailGenerator::EmailGenerator(std::vector<Piece> style,
                               const std::vector<std::string_view>& samples)
    : style_(std::move(style)) {
  for (const Piece& piece : style_) {
    if (piece.kind == Piece::Kind::First) shows_first_ = true;
    if (piece.kind == Piece::Kind::Last) shows_last_ = true;
    if (piece.kind == Piece::Kind::Number) has_number_ = true;
  }
  std::vector<std::int64_t> counts;
  for (const std::string_view sample : samples) {
    const std::size_t at = sample.rfind('@');
    // A sample with no "@", or with nothing after it, adds no domain.
    if (at == std::string_view::npos || at + 1 == sample.size()) continue;
    const std::string_view domain = sample.substr(at + 1);
    const auto found = std::find(domains_.begin(), domains_.end(), domain);
    if (found == domains_.end()) {
      domains_.emplace_back(domain);
      counts.push_back(1);
    } else {
      ++counts[static_cast<std::size_t>(found - domains_.begin())];
    }
  }
  if (domains_.empty()) {
    domains_.emplace_back("example.com");
    counts.push_back(1);
  }
  std::int64_t total = 0;
  // Counts 3 and 1 give sums 3 and 4, so a draw in [0, 4) maps 0 to 2 to the first domain and 3 to
  // the second.
  for (const std::int64_t count : counts) weight_sums_.push_back(total += count);
}

std::string EmailGenerator::Generate(const PersonNameGenerator::PersonName& person,
                                     std::uint64_t cycle, RandomGenerator& random) const {
  // What the visible pieces leave out of the person, with the round, as one
  // number: two rows that show the same letters differ in it.
  std::uint64_t radix = 1;
  std::uint64_t hidden = 0;
  // A FirstLetter piece does not set shows_first_, so a style showing only {f} still packs the
  // whole first-name index.
  if (!shows_first_) {
    hidden = person.first_index;
    radix = PersonNameLists::FirstNames().size();
  }
  if (!shows_last_) {
    hidden += radix * person.last_index;
    radix *= PersonNameLists::LastNames().size();
  }
  // Example: {f}{last} with first index 1 in cycle 0 gives key 1 and number 2; {first}.{last} in
  // cycle 2 gives radix 1, key 2 and number 3.
  const std::uint64_t key = cycle * radix + hidden;
  std::string number;
  if (has_number_) {
    // Two digits or more that look drawn, each key its own block of 90.
    number = std::to_string(10 + key * 90 + static_cast<std::uint64_t>(random.NextInt(0, 90)));
  } else if (key > 0 || radix > 1) {
    number = std::to_string(key + 1);
  }
  std::string address;
  for (const Piece& piece : style_) {
    switch (piece.kind) {
      case Piece::Kind::Literal: address += piece.literal; break;
      case Piece::Kind::First:
        AppendName(person.first, piece.capitalized, person.first.size(), address);
        break;
      case Piece::Kind::Last:
        AppendName(person.last, piece.capitalized, person.last.size(), address);
        break;
      case Piece::Kind::FirstLetter: AppendName(person.first, piece.capitalized, 1, address); break;
      case Piece::Kind::LastLetter: AppendName(person.last, piece.capitalized, 1, address); break;
      case Piece::Kind::Number: address += number; break;
    }
  }
  // A style without a number piece carries the number at the end of its local part.
  if (!has_number_) address += number;
  address += '@';
  std::size_t domain = 0;
  if (domains_.size() > 1) {
    // The domain draw follows any number draw and is skipped for a single domain; upper_bound
    // picks the first running sum above the target.
    const std::int64_t target = random.NextInt(0, weight_sums_.back());
    domain = static_cast<std::size_t>(
        std::upper_bound(weight_sums_.begin(), weight_sums_.end(), target) - weight_sums_.begin());
  }
  address += domains_[domain];
  return address;
}

}  // namespace tabloom
