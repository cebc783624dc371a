// A streaming ZIP writer: entries are deflated and handed to a byte sink as
// they are appended, so that an entry of any size passes through a fixed
// amount of memory. An entry takes plain bytes, which the writer deflates
// itself, or blocks deflated elsewhere (on other threads), whose CRC-32s and
// sizes it combines. Sizes and CRC-32 follow each entry in a data descriptor;
// Zip64 records are written when an entry, an offset or the entry count
// outgrows the classic 32-bit (16-bit) fields.
#ifndef TABLOOM_XLSX_ZIP_WRITER_H_
#define TABLOOM_XLSX_ZIP_WRITER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/package/deflate_block.h"

namespace tabloom {

class ZipWriter {
 public:
  /// Receives the archive's bytes in order. It reports a failure by throwing;
  /// the exception passes through the writer unchanged.
  using Sink = std::function<void(std::string_view bytes)>;

  struct Options {
    /// Writes every entry and the end records in Zip64 form even when the
    /// classic fields would do. Readers accept both; tests use it to check the
    /// Zip64 layout without writing gigabytes.
    bool force_zip64 = false;
    /// Sizes and offsets from this value up are written in Zip64 form; the
    /// classic 32-bit fields hold less. Tests lower it to check the switch
    /// to Zip64 without writing gigabytes.
    std::uint64_t zip64_threshold = 0xFFFFFFFF;
  };

  explicit ZipWriter(Sink sink);
  ZipWriter(Sink sink, Options options);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  /// Starts a deflated entry named `name` (a relative path with "/"
  /// separators) and writes its local header.
  /// Throws `InvalidOperationError` when an entry is open or after `Finish`.
  void BeginEntry(std::string_view name);

  /// Compresses `data` into the open entry. Throws when none is open.
  void Append(std::string_view data);

  /// Appends a block deflated by a `BlockDeflater` to the open entry, after
  /// whatever `Append` gave before. Throws when none is open.
  void AppendDeflated(const DeflatedBlock& block);

  /// Flushes the open entry and writes its data descriptor.
  /// Throws `InvalidOperationError` when none is open.
  void EndEntry();

  /// `BeginEntry`, `Append` and `EndEntry` in one call.
  void AddEntry(std::string_view name, std::string_view data);

  /// Writes the central directory and the end records. No call may follow.
  /// Throws `InvalidOperationError` when an entry is open or it was called.
  void Finish();

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
    std::uint64_t local_header_offset = 0;
  };

  void Emit(std::string_view bytes);
  void FlushAppended();
  void AddBlock(const DeflatedBlock& block);
  bool NeedsZip64(const Entry& entry) const;

  Sink sink_;
  Options options_;
  BlockDeflater deflater_;
  std::vector<Entry> entries_;
  bool entry_open_ = false;
  bool appended_ = false;  // `deflater_` holds input not yet handed on
  std::size_t appended_size_ = 0;
  bool finished_ = false;
  std::uint64_t offset_ = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_ZIP_WRITER_H_
