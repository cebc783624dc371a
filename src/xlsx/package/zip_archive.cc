#include "xlsx/package/zip_archive.h"

#include <isa-l/igzip_lib.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "table/errors.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

constexpr std::array<unsigned char, 8> kOleSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                        0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kInflatedChunkSize = 256 * 1024;
constexpr const char* kSizeMismatch = "its data does not have the size recorded in the archive";

// Encrypted .xlsx files and legacy .xls workbooks are OLE compound files,
// which no ZIP reader can open; say so instead of blaming the ZIP layout.
void CheckSignature(std::string_view head) {
  if (head.size() >= kOleSignature.size() &&
      std::equal(kOleSignature.begin(), kOleSignature.end(), head.begin(),
                 [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
    throw InvalidOperationError(
        "The file is an encrypted or legacy binary (.xls) workbook, not an .xlsx package.");
  }
  if (head.size() < 4 || head.substr(0, 2) != "PK") {
    throw InvalidOperationError("The file is not an .xlsx package (it is not a ZIP archive).");
  }
}

std::string ErrorText(zip_error_t* error);

// libzip's text for one of its error codes.
std::string LibzipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = ErrorText(&error);
  zip_error_fini(&error);
  return text;
}

// Inflates the raw deflate stream that `read` fills buffers with (returning
// the bytes it put there, 0 at the end) and passes the output to `take` in
// chunks. Returns the CRC-32 of the output. Calls `fail` (which throws) when
// the data is not one whole deflate stream.
template <typename Read, typename Take, typename Fail>
std::uint32_t InflateRaw(const Read& read, const Take& take, const Fail& fail) {
  const auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  state->crc_flag = ISAL_GZIP_NO_HDR;
  // Left unfilled: a small part writes to few of their pages, and pages
  // touched for nothing cost time.
  const auto input = std::make_unique_for_overwrite<char[]>(kChunkSize);
  const auto output = std::make_unique_for_overwrite<char[]>(kInflatedChunkSize);
  bool input_ended = false;
  while (state->block_state != ISAL_BLOCK_FINISH) {
    if (state->avail_in == 0 && !input_ended) {
      const std::size_t count = read(std::span<char>(input.get(), kChunkSize));
      input_ended = count == 0;
      state->next_in = reinterpret_cast<std::uint8_t*>(input.get());
      state->avail_in = static_cast<std::uint32_t>(count);
    }
    state->next_out = reinterpret_cast<std::uint8_t*>(output.get());
    state->avail_out = static_cast<std::uint32_t>(kInflatedChunkSize);
    const std::uint32_t available = state->avail_in;
    if (isal_inflate(state.get()) < 0) fail(LibzipErrorText(ZIP_ER_COMPRESSED_DATA));
    const std::size_t produced = kInflatedChunkSize - state->avail_out;
    if (produced > 0) {
      take(std::string_view(output.get(), produced));
    } else if (state->block_state != ISAL_BLOCK_FINISH &&
               (input_ended || (available > 0 && state->avail_in == available))) {
      // The stream ended early, or the data makes no progress.
      fail(LibzipErrorText(ZIP_ER_COMPRESSED_DATA));
    }
  }
  return state->crc;
}

std::string ErrorText(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  // "Not a zip archive" reads better mid-sentence as "not a zip archive";
  // acronyms such as "CRC error" keep their case.
  if (text.size() > 1 && std::islower(static_cast<unsigned char>(text[1]))) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

// The system's reason for `error_number`, e.g. "Permission denied".
std::string SystemErrorText(int error_number) {
  return std::error_code(error_number, std::system_category()).message();
}

// No ZIP_CHECKCONS: producers differ in how exactly their local headers
// repeat the central directory, and spreadsheet programs accept that. What
// matters is checked while reading: the CRC (by libzip), the recorded size
// and the inflate limits.
zip* OpenSource(zip_source_t* source) {
  zip_error_t error;
  zip_error_init(&error);
  zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    const std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw InvalidOperationError("The file is not a valid .xlsx package: " + text + ".");
  }
  zip_error_fini(&error);
  return archive;
}

}  // namespace

void ZipArchive::Closer::operator()(zip* archive) const { zip_discard(archive); }

ZipArchive::ZipArchive(zip* archive, ZipLimits limits) : archive_(archive), limits_(limits) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

ZipArchive ZipArchive::OpenFile(const std::string& path, ZipLimits limits) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw InvalidOperationError("Could not open the workbook file '" + path +
                                "': " + SystemErrorText(errno) + ".");
  }
  std::array<char, 8> head{};
  const std::size_t count = std::fread(head.data(), 1, head.size(), file);
  // A directory opens but cannot be read; say why rather than calling it no
  // ZIP archive.
  const int read_error = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (read_error != 0) {
    throw InvalidOperationError("Could not read the workbook file '" + path +
                                "': " + SystemErrorText(read_error) + ".");
  }
  CheckSignature(std::string_view(head.data(), count));

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
  if (source == nullptr) {
    const std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw InvalidOperationError("Could not open the workbook file '" + path + "': " + text + ".");
  }
  zip_error_fini(&error);
  return ZipArchive(OpenSource(source), limits);
}

ZipArchive ZipArchive::OpenBuffer(std::string_view bytes, ZipLimits limits) {
  CheckSignature(bytes.substr(0, kOleSignature.size()));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    const std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw InvalidOperationError("The file is not a valid .xlsx package: " + text + ".");
  }
  zip_error_fini(&error);
  return ZipArchive(OpenSource(source), limits);
}

std::optional<std::string> ZipArchive::FindEntry(std::string_view part_name) const {
  // Every entry is looked at, so that a second entry of the same name (or
  // the same name in other case) is noticed: readers that take the last one
  // would show other content than this one, which would take the first.
  std::optional<std::string> found;
  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry =
        zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (entry == nullptr || !EqualsIgnoreAsciiCase(entry, part_name)) continue;
    if (found) {
      throw InvalidOperationError("The package holds more than one entry named '" +
                                  std::string(part_name) + "'.");
    }
    found = entry;
  }
  return found;
}

std::optional<std::uint64_t> ZipArchive::RecordedSize(const std::string& name) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_.get(), name.c_str(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    return std::nullopt;
  return stat.size;
}

void ZipArchive::StreamEntry(const std::string& name,
                             const std::function<void(std::string_view)>& sink, EntryUse use) {
  const auto fail = [&name](const std::string& why) {
    throw InvalidOperationError("Could not read part '" + name + "' of the package: " + why + ".");
  };
  const std::uint64_t max_size =
      use == EntryUse::Kept ? limits_.max_entry_size : limits_.max_streamed_entry_size;
  // The ratio comes first: a package that inflates that far is most likely
  // made to, and the message says so.
  const auto check_size = [&](std::uint64_t size, std::uint64_t stored_size) {
    if (size > limits_.ratio_floor && stored_size != 0 && size / stored_size > limits_.max_ratio) {
      fail("it inflates to more than " + std::to_string(limits_.max_ratio) +
           " times its compressed size of " + std::to_string(stored_size) +
           " bytes (the package may be a ZIP bomb)");
    }
    if (size > max_size) {
      fail("it inflates to more than " + std::to_string(max_size) +
           " bytes, the limit for such a part");
    }
  };
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive_.get(), name.c_str(), 0, &stat) != 0)
    fail(ErrorText(zip_get_error(archive_.get())));
  const bool has_size = (stat.valid & ZIP_STAT_SIZE) != 0;
  const std::uint64_t stored_size = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : 0;
  // Refuse an entry whose recorded sizes are already too large before any
  // inflating; the checks while reading catch sizes that lie.
  if (has_size) check_size(stat.size, stored_size);

  struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
  };
  std::uint64_t entry_read = 0;
  // Checks and hands on each inflated chunk.
  const auto take = [&](std::string_view chunk) {
    entry_read += chunk.size();
    total_read_ += chunk.size();
    check_size(entry_read, stored_size);
    if (total_read_ > limits_.max_total_size) {
      fail("the package inflates to more than " + std::to_string(limits_.max_total_size) +
           " bytes in total, the limit for all parts read");
    }
    if (has_size && entry_read > stat.size) fail(kSizeMismatch);
    sink(chunk);
  };
  // Deflated entries are inflated here with igzip, several times faster
  // than through libzip; the rest (stored, other methods, encrypted) go
  // through libzip, which checks their CRC itself.
  const bool deflated = (stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
                        stat.comp_method == ZIP_CM_DEFLATE &&
                        (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
                        stat.encryption_method == ZIP_EM_NONE && (stat.valid & ZIP_STAT_CRC) != 0;
  std::unique_ptr<zip_file_t, FileCloser> file(
      zip_fopen(archive_.get(), name.c_str(), deflated ? ZIP_FL_COMPRESSED : 0));
  if (!file) fail(ErrorText(zip_get_error(archive_.get())));
  const auto read = [&](std::span<char> buffer) {
    const zip_int64_t count = zip_fread(file.get(), buffer.data(), buffer.size());
    if (count < 0) fail(ErrorText(zip_file_get_error(file.get())));
    return static_cast<std::size_t>(count);
  };

  if (deflated) {
    if (InflateRaw(read, take, fail) != stat.crc) fail(LibzipErrorText(ZIP_ER_CRC));
  } else {
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
    while (const std::size_t count = read(std::span<char>(chunk.get(), kChunkSize)))
      take(std::string_view(chunk.get(), count));
  }
  // libzip checks the CRC but not that the data has the recorded size.
  if (has_size && entry_read != stat.size) fail(kSizeMismatch);
}

}  // namespace tabloom
