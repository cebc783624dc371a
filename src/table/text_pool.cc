#include "table/text_pool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "table/unicode_text.h"

namespace tabloom {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

std::uint64_t SlotOf(std::uint32_t id, std::size_t hash) {
  return (static_cast<std::uint64_t>(hash) << 32) | (static_cast<std::uint64_t>(id) + 1U);
}

}  // namespace

// Blocks are left unfilled: only the bytes of stored texts are ever read,
// and filling a block would touch pages that a small pool never uses.
std::string_view TextPool::Store(std::string_view text) {
  if (text.empty()) return {};
  char* at = nullptr;
  if (text.size() > kBlockBytes / 4) {
    // A long text gets an allocation of its own, so that blocks waste little.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
    at = blocks_.back().get();
  } else {
    if (text.size() > block_left_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
      block_ = blocks_.back().get();
      block_left_ = kBlockBytes;
    }
    at = block_;
    block_ += text.size();
    block_left_ -= text.size();
  }
  std::memcpy(at, text.data(), text.size());
  return std::string_view(at, text.size());
}

std::size_t TextPool::Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

void TextPool::Grow() {
  // Small at first: a pool may hold few texts (a piece's, a shard's).
  std::size_t size = std::max<std::size_t>(slots_.size(), 64);
  while ((texts_.size() + 1) * 2 > size) size *= 2;
  std::vector<std::uint64_t> slots(size, 0);
  const std::size_t mask = slots.size() - 1;
  // A slot's high half holds the low bits of its text's hash, all that the
  // index of a table under 2^32 slots needs.
  const auto file = [&](std::uint64_t slot) {
    std::size_t at = static_cast<std::size_t>(slot >> 32) & mask;
    while (slots[at] != 0) at = (at + 1) & mask;
    slots[at] = slot;
  };
  // Texts filed before move without being read or hashed again.
  for (const std::uint64_t slot : slots_) {
    if (slot != 0) file(slot);
  }
  for (std::size_t id = filed_; id < texts_.size(); ++id)
    file(SlotOf(static_cast<std::uint32_t>(id), Hash(texts_[id])));
  slots_ = std::move(slots);
  filed_ = texts_.size();
}

TextId TextPool::Intern(std::string_view text, std::size_t hash) {
  if (filed_ < texts_.size() || (texts_.size() + 1) * 2 > slots_.size()) Grow();
  const std::uint64_t tag = static_cast<std::uint64_t>(hash) << 32;
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    const std::uint64_t slot = slots_[at];
    if ((slot & 0xFFFFFFFF00000000ULL) != tag) continue;
    const auto id = static_cast<TextId>((slot & 0xFFFFFFFFULL) - 1U);
    if (Get(id) == text) return id;
  }
  const auto id = static_cast<std::uint32_t>(texts_.size());
  const std::string_view stored = Store(text);
  texts_.push_back(stored);
  blank_.push_back(tabloom::IsBlank(stored));
  text_bytes_ += stored.size();
  slots_[at] = SlotOf(id, hash);
  ++filed_;
  return static_cast<TextId>(id);
}

TextId TextPool::AddStored(std::string_view text) {
  const auto id = static_cast<std::uint32_t>(texts_.size());
  texts_.push_back(text);
  blank_.push_back(tabloom::IsBlank(text));
  text_bytes_ += text.size();
  return static_cast<TextId>(id);
}

void TextPool::TakeStorage(TextPool& other) {
  blocks_.insert(blocks_.end(), std::make_move_iterator(other.blocks_.begin()),
                 std::make_move_iterator(other.blocks_.end()));
  other = TextPool();
}

}  // namespace tabloom
