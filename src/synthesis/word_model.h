// Free text from the words of all of a column's samples: a text's length in
// words is about one sample's, its first word one that starts a sample, each
// next word one that follows the previous word somewhere in the samples (now
// and then any sample word), a new sentence after a word that ends a sample,
// and its last word one that ends a sample. A text equal to a
// whole sample is never given. For a column kept distinct, the row's
// position in a keyed permutation chooses the words, as the digits of a
// number whose radix at each word is the count of words that may come next,
// so two rows never read alike.
#ifndef TABLOOM_SYNTHESIS_WORD_MODEL_H_
#define TABLOOM_SYNTHESIS_WORD_MODEL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "synthesis/index_permutation.h"
#include "synthesis/random_generator.h"

namespace tabloom {

class WordModel {
 public:
  /// Learns from `samples` (split at white space; blank samples ignored).
  /// A distinct column keeps its first `rows` rows distinct (later rows
  /// too, with longer texts); `key` picks its permutation.
  WordModel(const std::vector<std::string_view>& samples, bool distinct, std::uint64_t key,
            std::int64_t rows);

  /// Whether the samples hold any word; without, `Generate` gives "".
  bool HasWords() const { return !words_.empty(); }

  /// The text of the row at `row_index` (0 or more). Never throws but for
  /// lack of memory.
  std::string Generate(RandomGenerator& random, std::int64_t row_index) const;

 private:
  using WordId = std::uint32_t;
  // Words a text may run past its length to reach a sample's last word.
  static constexpr std::size_t kRunOn = 8;

  std::string Random(RandomGenerator& random) const;
  std::string Numbered(std::uint64_t index, std::size_t length) const;
  std::string Join(const std::vector<WordId>& ids) const;

  std::vector<std::string> words_;                  // Distinct, in order of appearance.
  std::vector<WordId> occurrences_;                 // Every word as often as it occurs.
  std::vector<WordId> starts_;                      // First words, with repeats.
  std::vector<std::vector<WordId>> followers_;      // Per word, with repeats.
  std::vector<std::vector<WordId>> distinct_next_;  // Per word, distinct, sorted.
  std::vector<WordId> distinct_starts_;
  std::vector<WordId> all_words_;
  std::vector<std::uint32_t> lengths_;
  std::vector<bool> ends_;  // Per word: it ends some sample.
  std::unordered_set<std::string> samples_;
  bool distinct_;
  IndexPermutation permutation_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_WORD_MODEL_H_
