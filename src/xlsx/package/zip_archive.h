// Read-only access to the ZIP container of a package, over a file or a
// buffer in memory, with limits on how much any entry may inflate to.
#ifndef TABLOOM_XLSX_ZIP_ARCHIVE_H_
#define TABLOOM_XLSX_ZIP_ARCHIVE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace tabloom {

/// Bounds that keep a hostile package (a ZIP bomb) from using unbounded time
/// or memory.
struct ZipLimits {
  /// Most bytes an entry whose content is kept in memory (relationships, the
  /// workbook, shared strings, styles) may inflate to.
  std::uint64_t max_entry_size = std::uint64_t{64} << 20;
  /// Most bytes an entry parsed as it inflates and then dropped (a
  /// worksheet) may inflate to. This bounds the time a read takes: 96 MiB
  /// (a sheet of about 200,000 rows of ten columns) parse in about 2 s of one
  /// core. What the sheet adds to memory has bounds of its own.
  std::uint64_t max_streamed_entry_size = std::uint64_t{96} << 20;
  /// Most bytes all entries read from one archive may inflate to together.
  std::uint64_t max_total_size = std::uint64_t{160} << 20;
  /// Most times its stored size an entry may inflate to once it is past
  /// `ratio_floor` bytes. Spreadsheet XML deflates about 10 to 20 times; only
  /// data made to be a bomb comes near the 1032 times deflate can reach.
  std::uint64_t max_ratio = 500;
  std::uint64_t ratio_floor = std::uint64_t{16} << 20;
};

/// How the caller handles an entry's content, which sets its size limit.
enum class EntryUse {
  /// Kept in memory: `ZipLimits::max_entry_size`.
  Kept,
  /// Parsed as it arrives and not kept: `ZipLimits::max_streamed_entry_size`.
  Streamed,
};

class ZipArchive {
 public:
  /// Opens the archive at `path`. Throws `InvalidOperationError` when the
  /// file cannot be opened, is an OLE compound file (an encrypted workbook
  /// or a legacy .xls), or is not a readable ZIP archive.
  static ZipArchive OpenFile(const std::string& path, ZipLimits limits = {});

  /// As `OpenFile`, over `bytes`, which must outlive the archive.
  static ZipArchive OpenBuffer(std::string_view bytes, ZipLimits limits = {});

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  /// The stored name of the entry that `part_name` names, compared without
  /// ASCII case as package part names are; none when there is no such entry.
  /// Throws `InvalidOperationError` ("The package holds more than one entry
  /// named '<part_name>'.") when two entries match.
  std::optional<std::string> FindEntry(std::string_view part_name) const;

  /// Inflates entry `name` (as returned by `FindEntry`) and hands it to
  /// `sink` in chunks, in order. Throws `InvalidOperationError` naming the
  /// entry when it cannot be read (bad CRC, inconsistent sizes, corrupt
  /// data) or inflates beyond the limits for `use`. Exceptions from `sink`
  /// pass through.
  void StreamEntry(const std::string& name, const std::function<void(std::string_view)>& sink,
                   EntryUse use = EntryUse::Kept);

  /// The inflated size the directory records for entry `name` (as returned
  /// by `FindEntry`), when it records one. A hint only: reading checks it.
  std::optional<std::uint64_t> RecordedSize(const std::string& name) const;

  /// The bytes inflated so far, which the package total limits.
  std::uint64_t InflatedTotal() const { return total_read_; }

  /// Sets the bytes inflated so far back to `total`, taken from
  /// `InflatedTotal` earlier, so that parts read a second time (to report
  /// what a first reading found) do not count twice.
  void RestoreInflatedTotal(std::uint64_t total) { total_read_ = total; }

 private:
  ZipArchive(zip* archive, ZipLimits limits);

  struct Closer {
    void operator()(zip* archive) const;
  };
  std::unique_ptr<zip, Closer> archive_;
  ZipLimits limits_;
  std::uint64_t total_read_ = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_ZIP_ARCHIVE_H_
