// Fills a code template for each row. A counting field goes on from past the
// sample's largest value by the row index. A column kept distinct without a
// counting field numbers the template's value space, leaves out the sample's
// own codes and takes value P(row) of a keyed permutation of what is left, so
// no two rows meet and no sample code comes back. Other columns draw each
// field at random within what the sample showed.
#ifndef TABLOOM_SYNTHESIS_CODE_GENERATOR_H_
#define TABLOOM_SYNTHESIS_CODE_GENERATOR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/code_template.h"
#include "synthesis/index_permutation.h"
#include "synthesis/random_generator.h"

namespace tabloom {

class CodeGenerator {
 public:
  /// `distinct`: rows must not repeat a value nor any of `samples` (only
  /// the samples that match the template matter). `key` picks the
  /// permutation. REQUIRES: the template has a field.
  CodeGenerator(CodeTemplate code, bool distinct, const std::vector<std::string_view>& samples,
                std::uint64_t key);

  /// The code of the row at `row_index` (0 or more). Distinct for distinct
  /// row indexes below the number of codes the template holds after its
  /// samples are left out; past that, codes repeat. Never throws but for lack
  /// of memory.
  std::string Generate(RandomGenerator& random, std::int64_t row_index) const;

  const CodeTemplate& Template() const { return code_; }

 private:
  // The position of `text` in the value space, when it matches.
  std::optional<std::uint64_t> IndexOf(std::string_view text) const;
  void AppendField(const CodeField& field, std::uint64_t value, std::string& out) const;

  CodeTemplate code_;
  bool distinct_;
  std::vector<std::uint64_t> left_out_;  // Sorted sample positions.
  std::optional<IndexPermutation> permutation_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_CODE_GENERATOR_H_
