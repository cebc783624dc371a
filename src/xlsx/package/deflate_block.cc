#include "xlsx/package/deflate_block.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "table/errors.h"

namespace tabloom {
namespace {

// Output grows in steps of at least this, so a block's bytes are appended
// with few calls into the compressor.
constexpr std::size_t kOutputStep = 64 * 1024;
// The compressor counts input in 32-bit fields.
constexpr std::size_t kMaxPiece = 1u << 30;

std::uint32_t LevelBufferSize(int level) {
  switch (level) {
    case 1: return ISAL_DEF_LVL1_DEFAULT;
    case 2: return ISAL_DEF_LVL2_DEFAULT;
    case 3: return ISAL_DEF_LVL3_DEFAULT;
    default: return 0;
  }
}

}  // namespace

std::uint32_t CombineCrc32(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t size_b) {
  return static_cast<std::uint32_t>(crc32_combine(crc_a, crc_b, static_cast<z_off_t>(size_b)));
}

struct BlockDeflater::State {
  isal_zstream stream{};
  std::vector<std::uint8_t> level_buffer;
  int level = 0;
  DeflatedBlock block;
  std::size_t used = 0;  // bytes of block.bytes written so far
};

BlockDeflater::BlockDeflater(int level) : state_(std::make_unique<State>()) {
  if (level < ISAL_DEF_MIN_LEVEL || level > ISAL_DEF_MAX_LEVEL) {
    throw InvalidOperationError("Unsupported compression level " + std::to_string(level) + ".");
  }
  state_->level = level;
  state_->level_buffer.resize(LevelBufferSize(level));
  Begin();
}

BlockDeflater::~BlockDeflater() = default;

void BlockDeflater::Begin() {
  State& state = *state_;
  isal_deflate_init(&state.stream);
  state.stream.level = static_cast<std::uint32_t>(state.level);
  state.stream.level_buf = state.level_buffer.empty() ? nullptr : state.level_buffer.data();
  state.stream.level_buf_size = static_cast<std::uint32_t>(state.level_buffer.size());
  state.stream.end_of_stream = 0;
  state.stream.flush = NO_FLUSH;
  state.stream.gzip_flag = IGZIP_DEFLATE;
  state.block.bytes.clear();
  state.block.crc = 0;
  state.block.input_size = 0;
  state.used = 0;
}

void BlockDeflater::Run(bool flush) {
  State& state = *state_;
  isal_zstream& stream = state.stream;
  stream.flush = flush ? SYNC_FLUSH : NO_FLUSH;
  std::string& out = state.block.bytes;
  while (true) {
    if (out.size() - state.used < kOutputStep) {
      out.resize(std::max(out.size() * 2, state.used + 2 * kOutputStep));
    }
    stream.next_out = reinterpret_cast<std::uint8_t*>(out.data() + state.used);
    stream.avail_out = static_cast<std::uint32_t>(out.size() - state.used);
    const std::uint32_t room = stream.avail_out;
    const int result = isal_deflate(&stream);
    if (result != COMP_OK) {
      throw InvalidOperationError("Could not compress the workbook (compressor error " +
                                  std::to_string(result) + ").");
    }
    state.used += room - stream.avail_out;
    // Room left over means the compressor took all input and, when
    // flushing, wrote everything it held.
    if (stream.avail_in == 0 && stream.avail_out != 0) return;
  }
}

void BlockDeflater::Feed(std::string_view input) {
  State& state = *state_;
  while (!input.empty()) {
    const std::size_t piece = std::min(input.size(), kMaxPiece);
    auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
    state.block.crc = crc32_gzip_refl(state.block.crc, bytes, piece);
    state.block.input_size += piece;
    state.stream.next_in = const_cast<std::uint8_t*>(bytes);
    state.stream.avail_in = static_cast<std::uint32_t>(piece);
    Run(false);
    input.remove_prefix(piece);
  }
}

DeflatedBlock BlockDeflater::Finish() {
  State& state = *state_;
  state.stream.next_in = nullptr;
  state.stream.avail_in = 0;
  Run(true);
  state.block.bytes.resize(state.used);
  DeflatedBlock block = std::move(state.block);
  Begin();
  return block;
}

DeflatedBlock BlockDeflater::Deflate(std::string_view input) {
  Begin();
  Feed(input);
  return Finish();
}

}  // namespace tabloom
