#include "synthesis/word_model.h"

#include <algorithm>
#include <unordered_map>

namespace tabloom {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    while (start < text.size() && IsSpace(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

template <typename T>
const T& PickFrom(const std::vector<T>& items, RandomGenerator& random) {
  return items[static_cast<std::size_t>(
      random.NextInt(0, static_cast<std::int64_t>(items.size())))];
}

// A fixed shift of the choice at a word, so that rows whose numbers run out
// early do not all take the first of the words that may follow.
std::uint64_t Shift(std::size_t position, std::uint32_t previous) {
  std::uint64_t z = (static_cast<std::uint64_t>(position) << 32) ^ previous;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

void SortDistinct(std::vector<std::uint32_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

}  // namespace

WordModel::WordModel(const std::vector<std::string_view>& samples, bool distinct, std::uint64_t key,
                     std::int64_t rows)
    // Numbering only the rows asked for keeps texts as short as they can be.
    : distinct_(distinct),
      permutation_(static_cast<std::uint64_t>(std::max<std::int64_t>(rows, 1)), key) {
  std::unordered_map<std::string, WordId> ids;
  for (const std::string_view sample : samples) {
    const std::vector<std::string_view> words = SplitWords(sample);
    if (words.empty()) continue;
    std::string joined;
    WordId previous = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const auto [found, added] =
          ids.emplace(std::string(words[i]), static_cast<WordId>(words_.size()));
      if (added) {
        words_.emplace_back(words[i]);
        followers_.emplace_back();
      }
      const WordId id = found->second;
      occurrences_.push_back(id);
      if (i == 0) {
        starts_.push_back(id);
      } else {
        followers_[previous].push_back(id);
      }
      previous = id;
      if (i > 0) joined += ' ';
      joined += words[i];
    }
    lengths_.push_back(static_cast<std::uint32_t>(words.size()));
    samples_.insert(std::move(joined));
  }
  distinct_next_.resize(words_.size());
  for (std::size_t i = 0; i < words_.size(); ++i) {
    distinct_next_[i] = followers_[i];
    SortDistinct(distinct_next_[i]);
  }
  distinct_starts_ = starts_;
  SortDistinct(distinct_starts_);
  for (WordId i = 0; i < words_.size(); ++i) all_words_.push_back(i);
  ends_.assign(words_.size(), false);
  for (const std::string_view sample : samples) {
    const std::vector<std::string_view> words = SplitWords(sample);
    if (!words.empty()) ends_[ids.at(std::string(words.back()))] = true;
  }
}

std::string WordModel::Join(const std::vector<WordId>& ids) const {
  std::size_t size = ids.size();
  for (const WordId id : ids) size += words_[id].size();
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) text += ' ';
    text += words_[ids[i]];
  }
  return text;
}

std::string WordModel::Random(RandomGenerator& random) const {
  const std::uint32_t length = PickFrom(lengths_, random);
  const std::uint32_t longest = *std::max_element(lengths_.begin(), lengths_.end());
  std::vector<WordId> ids;
  // A handful of tries find a text that is no sample; past them, texts
  // longer than the longest sample cannot be one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    ids.assign(1, PickFrom(starts_, random));
    const std::uint32_t want = attempt < 7 ? length : longest + 1;
    // Past its length a text goes on to a word that ends a sample, so it
    // ends as a sentence does, within a few words.
    while (ids.size() < want || (!ends_[ids.back()] && ids.size() < want + kRunOn)) {
      const std::vector<WordId>& next = followers_[ids.back()];
      // Now and then any word, so that texts mix their samples beyond the
      // words they share.
      if (ends_[ids.back()] || next.empty()) {
        ids.push_back(PickFrom(starts_, random));
      } else if (random.NextDouble() < 0.05) {
        ids.push_back(PickFrom(occurrences_, random));
      } else {
        ids.push_back(PickFrom(next, random));
      }
    }
    std::string text = Join(ids);
    if (samples_.count(text) == 0) return text;
  }
  return Join(ids);
}

std::string WordModel::Numbered(std::uint64_t index, std::size_t length) const {
  // Single-word samples still give two words, so that a distinct text is no
  // sample word.
  const std::size_t longest = *std::max_element(lengths_.begin(), lengths_.end());
  if (longest == 1) length = std::max<std::size_t>(length, 2);
  std::vector<WordId> ids;
  ids.reserve(length + kRunOn);
  // Every choice below depends only on the words before it, never on what
  // is left of the number, so a text can be read back into its number: two
  // numbers never give one text.
  std::size_t since_branch = 0;
  while (true) {
    const bool long_enough =
        ids.size() >= length && (ends_[ids.back()] || ids.size() >= length + kRunOn);
    if (long_enough && index == 0) break;
    const std::vector<WordId>* choices = &distinct_starts_;
    if (!ids.empty() && !ends_[ids.back()] && !distinct_next_[ids.back()].empty()) {
      choices = &distinct_next_[ids.back()];
    }
    // A walk that has not branched for a while may take any word, so that a
    // number always runs out.
    if (choices->size() < 2 && since_branch >= kRunOn) choices = &all_words_;
    const std::uint64_t radix = choices->size();
    if (radix == 1) {
      ids.push_back(choices->front());
      ++since_branch;
      continue;
    }
    since_branch = 0;
    const std::uint64_t digit = index % radix;
    index /= radix;
    const WordId previous = ids.empty() ? 0 : ids.back() + 1;
    ids.push_back((*choices)[(digit + Shift(ids.size(), previous)) % radix]);
  }
  return Join(ids);
}

std::string WordModel::Generate(RandomGenerator& random, std::int64_t row_index) const {
  if (words_.empty()) return {};
  if (!distinct_ || all_words_.size() < 2) return Random(random);
  const auto row = static_cast<std::uint64_t>(row_index);
  const std::uint64_t domain = permutation_.Domain();
  const std::uint64_t index = permutation_.Map(row % domain) + domain * (row / domain);
  const std::size_t length = PickFrom(lengths_, random);
  std::string text = Numbered(index, length);
  // A text equal to a sample takes a number no row uses instead; each
  // number gives its own text, so this ends within the samples' count.
  for (std::uint64_t round = 1; samples_.count(text) > 0; ++round) {
    text = Numbered(index + round * (std::uint64_t{1} << 40), length);
  }
  return text;
}

}  // namespace tabloom
