// Distinct texts stored once for threads that read parts of one table at
// the same time: each thread files its texts here as it meets them, and the
// thread that puts the parts together in order numbers them for the table
// without copying or hashing them again.
#ifndef TABLOOM_TABLE_CONCURRENT_TEXT_STORE_H_
#define TABLOOM_TABLE_CONCURRENT_TEXT_STORE_H_

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "table/text_pool.h"

namespace tabloom {

/// A text of a `ConcurrentTextStore`.
struct StoredText {
  /// Valid as long as the store, or the pool that takes its storage over.
  std::string_view text;
  /// Names the text in the store: equal texts get the same handle, and the
  /// handles are 0, 1, 2... in the order the texts were first filed.
  std::uint32_t handle = 0;
};

class ConcurrentTextStore {
 public:
  /// The stored text equal to `text`, storing a copy when there is none
  /// yet. Safe to call from several threads at once.
  StoredText Intern(std::string_view text);

  /// `Intern` for many texts at once, taking each lock once: `out[i]` is
  /// the stored text equal to `texts[i]`.
  /// REQUIRES: `hashes[i]` == `TextPool::Hash(texts[i])`; the spans have
  /// the same size.
  void InternAll(std::span<const std::string_view> texts, std::span<const std::size_t> hashes,
                 std::span<StoredText> out);

  /// The bytes of all distinct texts stored so far.
  std::size_t TextBytes() const { return text_bytes_.load(std::memory_order_relaxed); }

  /// The number of distinct texts stored so far (one past the highest
  /// handle).
  std::size_t size() const { return next_handle_.load(std::memory_order_relaxed); }

  /// Hands the storage of every text over to `pool` (views stay valid as
  /// long as it lives) and frees the rest: the store is empty afterwards.
  /// REQUIRES: no other thread uses the store.
  void MoveStorageTo(TextPool& pool);

 private:
  // Texts are spread over shards by hash, each with a lock of its own, so
  // that threads rarely wait for one another.
  static constexpr int kShardBits = 5;
  static constexpr std::size_t kShards = std::size_t{1} << kShardBits;
  // Each on cache lines of its own, so that a thread taking one lock does
  // not take another shard's line from the thread that holds it.
  struct alignas(64) Shard {
    std::mutex mutex;
    TextPool texts;
    // The handle of each text of `texts`, by its id there.
    std::vector<std::uint32_t> handles;
  };

  static std::size_t ShardOf(std::size_t hash) {
    // The pools index by the low bits of the hash; the shard is picked by
    // the high ones, so that each pool still sees its hashes spread out.
    return hash >> (sizeof(std::size_t) * CHAR_BIT - kShardBits);
  }
  // REQUIRES: `shard.mutex` is held.
  StoredText InternLocked(Shard& shard, std::string_view text, std::size_t hash);

  std::array<Shard, kShards> shards_;
  std::atomic<std::uint32_t> next_handle_ = 0;
  std::atomic<std::size_t> text_bytes_ = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_CONCURRENT_TEXT_STORE_H_
