#include "table/concurrent_text_store.h"

#include <algorithm>

namespace tabloom {

StoredText ConcurrentTextStore::Intern(std::string_view text) {
  const std::size_t hash = TextPool::Hash(text);
  Shard& shard = shards_[ShardOf(hash)];
  const std::lock_guard lock(shard.mutex);
  return InternLocked(shard, text, hash);
}

void ConcurrentTextStore::InternAll(std::span<const std::string_view> texts,
                                    std::span<const std::size_t> hashes,
                                    std::span<StoredText> out) {
  // The texts in order of their shards (a counting sort), so that each
  // shard is locked once.
  std::array<std::uint32_t, kShards + 1> starts{};
  for (const std::size_t hash : hashes) ++starts[ShardOf(hash) + 1];
  for (std::size_t i = 1; i <= kShards; ++i) starts[i] += starts[i - 1];
  std::vector<std::uint32_t> order(texts.size());
  std::array<std::uint32_t, kShards> next{};
  std::copy(starts.begin(), starts.end() - 1, next.begin());
  for (std::size_t i = 0; i < hashes.size(); ++i)
    order[next[ShardOf(hashes[i])]++] = static_cast<std::uint32_t>(i);
  const auto intern_shard = [&](std::size_t at) {
    for (std::uint32_t k = starts[at]; k < starts[at + 1]; ++k) {
      const std::uint32_t i = order[k];
      out[i] = InternLocked(shards_[at], texts[i], hashes[i]);
    }
  };
  // A shard that another thread holds is left for last rather than waited
  // on at once: with more threads than cores, the holder may have lost its
  // core, and the other shards are work to do meanwhile.
  std::array<std::uint8_t, kShards> busy;
  std::size_t busy_count = 0;
  for (std::size_t at = 0; at < kShards; ++at) {
    if (starts[at] == starts[at + 1]) continue;
    const std::unique_lock lock(shards_[at].mutex, std::try_to_lock);
    if (lock.owns_lock()) {
      intern_shard(at);
    } else {
      busy[busy_count++] = static_cast<std::uint8_t>(at);
    }
  }
  for (std::size_t b = 0; b < busy_count; ++b) {
    const std::lock_guard lock(shards_[busy[b]].mutex);
    intern_shard(busy[b]);
  }
}

StoredText ConcurrentTextStore::InternLocked(Shard& shard, std::string_view text,
                                             std::size_t hash) {
  const std::size_t before = shard.texts.size();
  const TextId id = shard.texts.Intern(text, hash);
  const auto at = static_cast<std::size_t>(id);
  if (at == before) {
    shard.handles.push_back(next_handle_.fetch_add(1, std::memory_order_relaxed));
    text_bytes_.fetch_add(text.size(), std::memory_order_relaxed);
  }
  return StoredText{shard.texts.Get(id), shard.handles[at]};
}

void ConcurrentTextStore::MoveStorageTo(TextPool& pool) {
  for (Shard& shard : shards_) {
    pool.TakeStorage(shard.texts);
    shard.handles = {};
  }
  next_handle_ = 0;
  text_bytes_ = 0;
}

}  // namespace tabloom
