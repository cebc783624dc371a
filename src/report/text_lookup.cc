/*
 * Places each text's length and outer bytes in the first free slot from its hash, probing
 * linearly.
 */
#include "report/text_lookup.h"

#include <utility>

namespace tabloom {

TextLookup::TextLookup(std::vector<std::string> texts) : texts_(std::move(texts)) {
  // The table starts at eight slots and doubles until it holds twice the texts, so five texts get
  // 16.
  std::size_t size = 8;
  while (size < 2 * texts_.size()) size *= 2;
  slots_.assign(size, Slot());
  for (std::uint32_t i = 0; i < texts_.size(); ++i) {
    Slot filled;
    filled.index = i;
    filled.size = texts_[i].size();
    OuterBytes(texts_[i], filled.first, filled.last);
    std::size_t slot = SlotOf(filled.size, filled.first, filled.last);
    while (slots_[slot].index != kNone) slot = (slot + 1) & (slots_.size() - 1);
    slots_[slot] = filled;
  }
}

}  // namespace tabloom
