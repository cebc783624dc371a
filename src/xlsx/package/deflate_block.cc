#include "xlsx/package/deflate_block.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "table/errors.h"

namespace tabloom {
namespace {

// Output grows in steps of at least this, so a block's bytes are appended
// with few calls into the compressor.
constexpr std::size_t kOutputStep = 64 * 1024;

// The compressor counts input in 32-bit fields.
constexpr std::size_t kMaxPiece = 1u << 30;

// How much of a block's input its Huffman codes are fitted to: worksheet
// rows repeat their shape, so 64 KiB gives codes nearly as good as the whole
// block's for the cost of one short counting pass.
constexpr std::size_t kCodeSample = 64 * 1024;

}  // namespace

std::uint32_t CombineCrc32(std::uint32_t crc_a, std::uint32_t crc_b, std::uint64_t size_b) {
  return static_cast<std::uint32_t>(crc32_combine(crc_a, crc_b, static_cast<z_off_t>(size_b)));
}

// The compressor runs its single-pass level (0), which keeps no state outside
// the stream and gives the same bytes on every run. Its higher levels, on
// some machines, now and then pick different matches for the same input in
// a new thread or process; the bytes stay valid but a seeded workbook would
// not be the same from run to run.
struct BlockDeflater::State {
  isal_zstream stream{};
  isal_hufftables codes{};
  std::string sample;   // the block's first input, until the codes are fitted
  bool coding = false;  // codes fitted and the sample compressed
  DeflatedBlock block;
  std::size_t used = 0;  // bytes of block.bytes written so far
};

BlockDeflater::BlockDeflater() : state_(std::make_unique<State>()) {
  state_->sample.reserve(kCodeSample);
  Begin();
}

BlockDeflater::~BlockDeflater() = default;

void BlockDeflater::Begin() {
  State& state = *state_;
  isal_deflate_init(&state.stream);
  state.stream.level = 0;
  state.stream.end_of_stream = 0;
  state.stream.flush = NO_FLUSH;
  state.stream.gzip_flag = IGZIP_DEFLATE;
  state.sample.clear();
  state.coding = false;
  state.block.bytes.clear();
  state.block.crc = 0;
  state.block.input_size = 0;
  state.used = 0;
}

// Fits the codes to the sample and compresses it. An empty block keeps the
// compressor's default codes.
void BlockDeflater::StartCodes() {
  State& state = *state_;
  if (!state.sample.empty()) {
    isal_huff_histogram histogram{};
    isal_update_histogram(reinterpret_cast<std::uint8_t*>(state.sample.data()),
                          static_cast<int>(state.sample.size()), &histogram);
    if (isal_create_hufftables(&state.codes, &histogram) != 0) {
      throw InvalidOperationError("Could not compress the workbook (no Huffman codes).");
    }
    state.stream.hufftables = &state.codes;
  }
  state.coding = true;
  if (!state.sample.empty()) Compress(state.sample, false);
}

void BlockDeflater::Compress(std::string_view input, bool flush) {
  State& state = *state_;
  isal_zstream& stream = state.stream;
  std::string& out = state.block.bytes;
  do {
    const std::size_t piece = std::min(input.size(), kMaxPiece);
    stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<std::uint32_t>(piece);
    input.remove_prefix(piece);
    stream.flush = flush && input.empty() ? SYNC_FLUSH : NO_FLUSH;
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
      if (stream.avail_in == 0 && stream.avail_out != 0) break;
    }
  } while (!input.empty());
}

void BlockDeflater::Feed(std::string_view input) {
  State& state = *state_;
  for (std::string_view rest = input; !rest.empty();) {
    const std::size_t piece = std::min(rest.size(), kMaxPiece);
    state.block.crc =
        crc32_gzip_refl(state.block.crc, reinterpret_cast<const std::uint8_t*>(rest.data()), piece);
    rest.remove_prefix(piece);
  }
  state.block.input_size += input.size();
  if (!state.coding) {
    const std::size_t take = std::min(input.size(), kCodeSample - state.sample.size());
    state.sample.append(input.substr(0, take));
    input.remove_prefix(take);
    if (state.sample.size() < kCodeSample) return;
    StartCodes();
  }
  if (!input.empty()) Compress(input, false);
}

DeflatedBlock BlockDeflater::Finish() {
  State& state = *state_;
  if (!state.coding) StartCodes();
  Compress({}, true);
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
