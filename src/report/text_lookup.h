// Finds a text's position in a fixed list of distinct texts: an open-address
// table on a hash of the text's length and outer bytes, which is cheap to
// compute for every cell. Texts of up to 16 bytes are told apart by those
// bytes alone, longer ones by a comparison on top.
#ifndef TABLOOM_REPORT_TEXT_LOOKUP_H_
#define TABLOOM_REPORT_TEXT_LOOKUP_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/text_scan.h"

namespace tabloom {

class TextLookup {
 public:
  TextLookup() = default;
  /// REQUIRES: `texts` holds no text twice.
  explicit TextLookup(std::vector<std::string> texts);

  /// The position of `text` in the list, or none.
  std::optional<std::uint32_t> Find(std::string_view text) const {
    if (slots_.empty()) return std::nullopt;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    OuterBytes(text, first, last);
    for (std::size_t slot = SlotOf(text.size(), first, last);;
         slot = (slot + 1) & (slots_.size() - 1)) {
      const Slot& candidate = slots_[slot];
      if (candidate.index == kNone) return std::nullopt;
      if (candidate.size == text.size() && candidate.first == first && candidate.last == last &&
          (text.size() <= 16 || texts_[candidate.index] == text)) {
        return candidate.index;
      }
    }
  }

  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  struct Slot {
    std::uint32_t index = kNone;  // Position in `texts_`.
    std::size_t size = 0;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
  };

  std::size_t SlotOf(std::size_t size, std::uint64_t first, std::uint64_t last) const {
    std::uint64_t h = (size * 0x9e3779b97f4a7c15ULL) ^ first;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= last;
    h *= 0x94d049bb133111ebULL;
    return static_cast<std::size_t>(h >> 32) & (slots_.size() - 1);
  }

  std::vector<std::string> texts_;
  std::vector<Slot> slots_;  // A power of 2 long, at least half empty.
};

}  // namespace tabloom

#endif  // TABLOOM_REPORT_TEXT_LOOKUP_H_
