// Interned texts: each distinct text of the sample table is stored once and
// cells refer to it by id, so the table's memory follows its distinct text,
// not the number of cells that repeat it.
#ifndef TABLOOM_TABLE_TEXT_POOL_H_
#define TABLOOM_TABLE_TEXT_POOL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tabloom {

/// Names one text of a `TextPool`.
enum class TextId : std::uint32_t {};

class TextPool {
 public:
  /// The hash `Intern` files `text` under.
  static std::size_t Hash(std::string_view text);

  /// The id of `text`, adding it when the pool does not hold it yet. Views
  /// handed out earlier stay valid. Costs one hash of `text`.
  TextId Intern(std::string_view text) { return Intern(text, Hash(text)); }
  /// As `Intern`, with the hash already worked out.
  /// REQUIRES: `hash` == `Hash(text)`.
  TextId Intern(std::string_view text, std::size_t hash);

  /// Gives `text` the next id without copying or hashing it: a pool built
  /// from texts stored elsewhere, whose storage it takes over with
  /// `TakeStorage`.
  /// REQUIRES: the pool holds no text equal to `text`, and `text` lies in
  /// storage this pool holds or takes over before the view is used.
  TextId AddStored(std::string_view text);

  /// Takes over the storage of `other`'s texts (views of them stay valid
  /// and now live as long as this pool) and leaves `other` empty.
  void TakeStorage(TextPool& other);

  /// The text with id `id`; valid as long as the pool lives.
  /// REQUIRES: `id` came from this pool.
  std::string_view Get(TextId id) const { return texts_[Index(id)]; }

  /// Whether the text is empty or only white space (worked out once, when
  /// the text was added).
  bool IsBlank(TextId id) const { return blank_[Index(id)]; }

  /// The number of distinct texts.
  std::size_t size() const { return texts_.size(); }

  /// The bytes of all distinct texts together.
  std::size_t TextBytes() const { return text_bytes_; }

 private:
  static std::size_t Index(TextId id) { return static_cast<std::size_t>(id); }
  // A copy of `text` in a block that never moves.
  std::string_view Store(std::string_view text);
  // Makes room for one more text and files every text in the slots.
  void Grow();

  // Texts are copied into large blocks, one allocation for many texts.
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* block_ = nullptr;  // The free part of the block being filled.
  std::size_t block_left_ = 0;
  std::vector<std::string_view> texts_;
  std::vector<bool> blank_;
  // Open addressing: each slot holds 0 (free) or the id + 1 in its low half
  // and the low bits of the text's hash in its high half, so that a probe
  // reads one array and compares texts only when the hashes agree.
  std::vector<std::uint64_t> slots_;
  // The texts filed in `slots_`: those before the others added by
  // `AddStored`, which are filed only once `Intern` needs them.
  std::size_t filed_ = 0;
  std::size_t text_bytes_ = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_TEXT_POOL_H_
