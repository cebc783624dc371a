// Raw deflate in independent blocks. Each block ends on a byte boundary with
// an empty stored block and never sets the final-block bit, so blocks made
// separately (on different threads) concatenate into one valid deflate
// stream; `kDeflateStreamEnd` closes it. Block k's bytes depend only on its
// input: not on the blocks before it, nor on how its input was cut into
// pieces, nor on the thread or the run.
#ifndef TABLOOM_XLSX_DEFLATE_BLOCK_H_
#define TABLOOM_XLSX_DEFLATE_BLOCK_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tabloom {

/// An empty final block with fixed Huffman codes: appended once after the
/// last block, it ends the stream.
inline constexpr std::string_view kDeflateStreamEnd("\x03\x00", 2);

/// Deflated bytes of one block with what the ZIP container needs about the
/// input they came from.
struct DeflatedBlock {
  std::string bytes;
  std::uint32_t crc = 0;         ///< CRC-32 of the uncompressed input.
  std::uint64_t input_size = 0;  ///< Uncompressed size in bytes.
};

/// The CRC-32 of A followed by B, from the CRC-32 of each and B's length.
std::uint32_t CombineCrc32(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t size_b);

/// Compresses one block from input given in pieces: one deflate block whose
/// Huffman codes are fitted to the first 64 KiB of the block's input. Not
/// thread-safe; one per thread, reused block after block.
class BlockDeflater {
 public:
  BlockDeflater();
  ~BlockDeflater();
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;

  /// Starts a new block; whatever was fed before is forgotten.
  void Begin();

  /// Compresses the next piece of the block's input, appending to the
  /// block's bytes.
  void Feed(std::string_view input);

  /// Flushes the block to a byte boundary and hands it over; `Begin` must
  /// follow before the next `Feed`.
  DeflatedBlock Finish();

  /// `Begin`, `Feed(input)` and `Finish` in one call.
  DeflatedBlock Deflate(std::string_view input);

 private:
  void Compress(std::string_view input, bool flush);
  void StartCodes();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_DEFLATE_BLOCK_H_
