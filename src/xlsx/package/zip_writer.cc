/*
 * Writes a ZIP archive as one forward stream through `Sink`. Each entry gets a local header with
 * its CRC and sizes left empty and the data-descriptor flag set. Its deflate blocks follow, then
 * `kDeflateStreamEnd`, then a descriptor with the CRC and sizes that `AddBlock` combined. `Finish`
 * builds the central directory from the `Entry` records gathered meanwhile, adding Zip64 end
 * records when needed, and uses `offset_`, the count of bytes sunk so far, for every offset it
 * writes. Calls must run `BeginEntry`, any number of `Append`/`AppendDeflated`, `EndEntry`,
 * repeated for each entry, then `Finish` once.
 */
#include "xlsx/package/zip_writer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "table/errors.h"
#include "xlsx/package/zip_format.h"

namespace tabloom {
namespace {

using namespace ZipFormat;  // NOLINT: the writer emits every record.

// Every entry carries 1980-01-01 00:00, the earliest DOS date, so that the
// same rows always give the same bytes.
constexpr std::uint16_t kDosTime = 0;
// In DOS date bits, the year offset from 1980 sits in bits 9 to 15, the month in bits 5 to 8 and
// the day in bits 0 to 4, so this is 0x21 (33).
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

// `Append` ends a deflate block after this much input.
constexpr std::size_t kAppendBlockSize = 1 << 20;

// Writes little-endian and keeps only the low 16 bits, so 0x1234 becomes the bytes 34 12. The
// 64-bit parameter lets callers pass sizes without casts.
void Put16(std::string& out, std::uint64_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint64_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, (value >> 16) & 0xFFFF);
}

void Put64(std::string& out, std::uint64_t value) {
  Put32(out, value & kMax32);
  Put32(out, value >> 32);
}

}  // namespace

ZipWriter::ZipWriter(Sink sink) : ZipWriter(std::move(sink), Options()) {}

ZipWriter::ZipWriter(Sink sink, Options options) : sink_(std::move(sink)), options_(options) {}

ZipWriter::~ZipWriter() = default;

// Skipping empty input means the sink never sees an empty chunk. `offset_` grows only after the
// sink returns, so it counts bytes actually handed on.
void ZipWriter::Emit(std::string_view bytes) {
  if (bytes.empty()) return;
  sink_(bytes);
  offset_ += bytes.size();
}

// The test uses `>=` because a classic field that holds exactly 0xFFFFFFFF means "see the Zip64
// field".
bool ZipWriter::NeedsZip64(const Entry& entry) const {
  return options_.force_zip64 || entry.compressed_size >= options_.zip64_threshold ||
         entry.uncompressed_size >= options_.zip64_threshold;
}

void ZipWriter::BeginEntry(std::string_view name) {
  if (entry_open_) throw InvalidOperationError("ZipWriter: an entry is still open.");
  if (finished_) throw InvalidOperationError("ZipWriter: the archive is already finished.");
  Entry entry;
  entry.name = std::string(name);
  // The offset is taken before the header is emitted, so it points at the signature.
  entry.local_header_offset = offset_;

  std::string header;
  Put32(header, kLocalHeaderSignature);
  Put16(header, options_.force_zip64 ? kVersionZip64 : kVersionClassic);
  Put16(header, kFlagDataDescriptor);
  Put16(header, kMethodDeflate);
  Put16(header, kDosTime);
  Put16(header, kDosDate);
  // CRC and sizes follow the data in the descriptor.
  Put32(header, 0);
  Put32(header, options_.force_zip64 ? kMax32 : 0);
  Put32(header, options_.force_zip64 ? kMax32 : 0);
  Put16(header, entry.name.size());
  // 20 bytes are the 2-byte id, the 2-byte length and two 64-bit sizes, left zero because the
  // descriptor carries the real ones.
  Put16(header, options_.force_zip64 ? 20 : 0);
  header += entry.name;
  if (options_.force_zip64) {
    Put16(header, kZip64ExtraId);
    Put16(header, 16);
    Put64(header, 0);
    Put64(header, 0);
  }
  Emit(header);

  deflater_.Begin();
  appended_ = false;
  appended_size_ = 0;
  // From here until `EndEntry`, `entries_.back()` is the open entry that `AddBlock` updates.
  entries_.push_back(std::move(entry));
  entry_open_ = true;
}

void ZipWriter::Append(std::string_view data) {
  if (!entry_open_) throw InvalidOperationError("ZipWriter: no entry is open.");
  // Blocks end at fixed input offsets, so memory stays bounded and the bytes
  // do not depend on how the input was cut into calls.
  while (!data.empty()) {
    // Blocks close at every multiple of 1 MiB of input. With 1,048,000 bytes pending and 1000
    // arriving, 576 bytes fill the block, it is flushed, and 424 start the next one.
    const std::size_t piece = std::min(data.size(), kAppendBlockSize - appended_size_);
    deflater_.Feed(data.substr(0, piece));
    appended_ = true;
    appended_size_ += piece;
    data.remove_prefix(piece);
    if (appended_size_ == kAppendBlockSize) FlushAppended();
  }
}

void ZipWriter::AppendDeflated(const DeflatedBlock& block) {
  if (!entry_open_) throw InvalidOperationError("ZipWriter: no entry is open.");
  // Input still pending in `deflater_` goes out first, so the entry's bytes keep call order.
  FlushAppended();
  AddBlock(block);
}

void ZipWriter::FlushAppended() {
  // When nothing is pending, no block is produced, so an empty `Append` or an empty entry adds no
  // block.
  if (!appended_) return;
  appended_ = false;
  appended_size_ = 0;
  AddBlock(deflater_.Finish());
}

void ZipWriter::AddBlock(const DeflatedBlock& block) {
  Entry& entry = entries_.back();
  // The CRC of the bytes so far is combined with the block's CRC over `input_size` bytes, giving
  // the CRC of both joined; the empty-entry start is 0.
  entry.crc = CombineCrc32(entry.crc, block.crc, block.input_size);
  entry.uncompressed_size += block.input_size;
  entry.compressed_size += block.bytes.size();
  Emit(block.bytes);
}

void ZipWriter::EndEntry() {
  if (!entry_open_) throw InvalidOperationError("ZipWriter: no entry is open.");
  FlushAppended();
  entry_open_ = false;

  Entry& entry = entries_.back();
  // These bytes are part of the entry's compressed data, so they count before the descriptor
  // records the size.
  entry.compressed_size += kDeflateStreamEnd.size();
  Emit(kDeflateStreamEnd);
  std::string descriptor;
  Put32(descriptor, kDataDescriptorSignature);
  Put32(descriptor, entry.crc);
  // The descriptor's width is chosen only now, when the final sizes are known.
  if (NeedsZip64(entry)) {
    Put64(descriptor, entry.compressed_size);
    Put64(descriptor, entry.uncompressed_size);
  } else {
    Put32(descriptor, entry.compressed_size);
    Put32(descriptor, entry.uncompressed_size);
  }
  Emit(descriptor);
}

void ZipWriter::AddEntry(std::string_view name, std::string_view data) {
  BeginEntry(name);
  Append(data);
  EndEntry();
}

void ZipWriter::Finish() {
  if (entry_open_) throw InvalidOperationError("ZipWriter: an entry is still open.");
  if (finished_) throw InvalidOperationError("ZipWriter: the archive is already finished.");
  const std::uint64_t directory_offset = offset_;
  for (const Entry& entry : entries_) {
    const bool zip64_sizes = NeedsZip64(entry);
    const bool zip64_offset =
        options_.force_zip64 || entry.local_header_offset >= options_.zip64_threshold;
    std::string extra;
    if (zip64_sizes || zip64_offset) {
      // The fields appear only for the classic fields that hold 0xFFFFFFFF,
      // in this order.
      std::string fields;
      // The order here, the inflated size, then the deflated size, then the offset, is the order
      // readers expect. With a threshold of 1000, a small entry at offset 1200 gets only the
      // 8-byte offset, an extra field of 12 bytes.
      if (zip64_sizes) {
        Put64(fields, entry.uncompressed_size);
        Put64(fields, entry.compressed_size);
      }
      if (zip64_offset) Put64(fields, entry.local_header_offset);
      Put16(extra, kZip64ExtraId);
      Put16(extra, fields.size());
      extra += fields;
    }
    const std::uint16_t version = extra.empty() ? kVersionClassic : kVersionZip64;

    std::string header;
    Put32(header, kCentralHeaderSignature);
    Put16(header, version);  // made by (MS-DOS attributes)
    Put16(header, version);  // needed to extract
    Put16(header, kFlagDataDescriptor);
    Put16(header, kMethodDeflate);
    Put16(header, kDosTime);
    Put16(header, kDosDate);
    Put32(header, entry.crc);
    Put32(header, zip64_sizes ? kMax32 : entry.compressed_size);
    Put32(header, zip64_sizes ? kMax32 : entry.uncompressed_size);
    Put16(header, entry.name.size());
    Put16(header, extra.size());
    Put16(header, 0);  // comment length
    Put16(header, 0);  // disk number
    Put16(header, 0);  // internal attributes
    Put32(header, 0);  // external attributes
    Put32(header, zip64_offset ? kMax32 : entry.local_header_offset);
    header += entry.name;
    header += extra;
    Emit(header);
  }
  const std::uint64_t directory_size = offset_ - directory_offset;
  const std::uint64_t count = entries_.size();

  // A count of 0xFFFF or more cannot fit, because 0xFFFF in the classic field itself defers to
  // Zip64.
  const bool zip64_end = options_.force_zip64 || count >= kMax16 ||
                         directory_offset >= options_.zip64_threshold ||
                         directory_size >= options_.zip64_threshold;
  std::string end;
  if (zip64_end) {
    // `end` is emitted in one piece at the close, so `offset_` is still where the Zip64 end record
    // starts.
    const std::uint64_t zip64_end_offset = offset_;
    Put32(end, kZip64EndSignature);
    // This is 2+2+4+4+8+8+8+8, the record's bytes after its signature and this field.
    Put64(end, 44);  // size of the rest of this record
    Put16(end, kVersionZip64);
    Put16(end, kVersionZip64);
    Put32(end, 0);  // this disk
    Put32(end, 0);  // disk of the central directory
    Put64(end, count);
    Put64(end, count);
    Put64(end, directory_size);
    Put64(end, directory_offset);

    Put32(end, kZip64LocatorSignature);
    Put32(end, 0);
    Put64(end, zip64_end_offset);
    Put32(end, 1);  // total disks
  }
  Put32(end, kEndSignature);
  Put16(end, 0);
  Put16(end, 0);
  // The maximum values send readers to the Zip64 record written just before.
  Put16(end, zip64_end ? kMax16 : count);
  Put16(end, zip64_end ? kMax16 : count);
  Put32(end, zip64_end ? kMax32 : directory_size);
  Put32(end, zip64_end ? kMax32 : directory_offset);
  Put16(end, 0);  // comment length
  Emit(end);
  // This is set only after the last `Emit`, so a throwing sink leaves the writer unfinished.
  finished_ = true;
}

}  // namespace tabloom
