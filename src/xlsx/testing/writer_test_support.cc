/*
 * Checks the ZIP archives the writer produces in two independent ways, and parses XML parts for
 * assertions. ReadZipEntries opens an archive with libzip in consistency-checking mode and reads
 * every entry to its end, so that each CRC is checked. WalkZipFromFront reads the same bytes as a
 * streaming reader would: local headers one after another, inflating each deflated entry to find
 * where it ends, then matching each central directory record against the walked entry at the same
 * position, and checking the end records against what the walk measured. ParseXml builds a small
 * element tree with expat, and DecodeSpreadsheetEscapes undoes `_xHHHH_` escapes. Problems are
 * reported as gtest failures, and each function returns what it has read so far instead of
 * throwing.
 */
#include "xlsx/testing/writer_test_support.h"

#include <expat.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>

namespace tabloom::test_support {

// Entries come back in the order of the central directory. When the archive cannot be opened, the
// result is empty and a failure is recorded.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(std::string_view archive) {
  std::vector<std::pair<std::string, std::string>> entries;
  zip_error_t error;
  zip_error_init(&error);
  // With freep 0 the source does not copy `archive`, so its bytes must outlive `zip`.
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (source == nullptr) {
    ADD_FAILURE() << "zip_source_buffer_create: " << zip_error_strerror(&error);
    zip_error_fini(&error);
    return entries;
  }
  // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive while opening it.
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip == nullptr) {
    ADD_FAILURE() << "zip_open_from_source: " << zip_error_strerror(&error);
    // The open failed, so the source was not taken over and is freed here; on success
    // `zip_discard` frees it.
    zip_source_free(source);
    zip_error_fini(&error);
    return entries;
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0) {
      ADD_FAILURE() << "zip_stat_index: " << zip_strerror(zip);
      break;
    }
    // `stat.size` is the uncompressed size, so the buffer holds the whole entry.
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (file == nullptr) {
      ADD_FAILURE() << "zip_fopen_index " << stat.name << ": " << zip_strerror(zip);
      break;
    }
    const zip_int64_t read = zip_fread(file, content.data(), content.size());
    // A read past the end lets libzip compare the CRC.
    char extra = 0;
    const zip_int64_t more = zip_fread(file, &extra, 1);
    // Fails on a short first read, and also on a second read that returns a byte past the stated
    // size or an error.
    if (read != static_cast<zip_int64_t>(content.size()) || more != 0) {
      ADD_FAILURE() << "zip_fread " << stat.name << ": " << zip_file_strerror(file);
    }
    zip_fclose(file);
    // The entry is kept even after a failed read; any unread bytes stay zero.
    entries.emplace_back(stat.name, std::move(content));
  }
  // Closes the archive without writing anything back, and frees the source with it.
  zip_discard(zip);
  return entries;
}

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kDataDescriptorSignature = 0x08074b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
// The id of the Zip64 extra field within a header's extra data.
constexpr std::uint16_t kZip64ExtraId = 0x0001;
constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
constexpr std::uint16_t kVersionZip64 = 45;
// A classic field holding all ones is the marker that its value lives in a Zip64 field or record
// instead.
constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
constexpr std::uint64_t kMax16 = 0xFFFF;

// Little-endian fields taken one after another. Reading past the end gives
// zeros and marks the reader cut off, so one check after a record will do.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t at() const { return at_; }
  std::size_t left() const { return bytes_.size() - at_; }
  bool ok() const { return ok_; }

  // `count` is 64 bits wide, so a Zip64 size larger than `size_t` is refused by the comparison
  // before any narrowing cast.
  std::string_view Take(std::uint64_t count) {
    if (!ok_ || count > left()) {
      ok_ = false;
      at_ = bytes_.size();
      return {};
    }
    const std::string_view taken = bytes_.substr(at_, static_cast<std::size_t>(count));
    at_ += taken.size();
    return taken;
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Number(4)); }
  std::uint64_t U64() { return Number(8); }
  // The next four bytes as a signature, without moving on; 0 near the end.
  std::uint32_t Peek32() const {
    // Works on a copy so that this reader's position and ok flag stay put. Near the end it gives
    // 0, which matches no signature, so the walk's loops stop there.
    FieldReader copy = *this;
    return left() >= 4 ? copy.U32() : 0;
  }

 private:
  // Builds the value from the last byte back to the first. For example, the bytes 0x34 0x12 give
  // 0x1234. A cut-off field is empty and gives 0.
  std::uint64_t Number(std::size_t width) {
    const std::string_view field = Take(width);
    std::uint64_t value = 0;
    for (std::size_t i = field.size(); i-- > 0;) {
      value = (value << 8) | static_cast<unsigned char>(field[i]);
    }
    return value;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

struct ExtraFields {
  bool has_zip64 = false;
  std::vector<std::uint64_t> zip64;  // The Zip64 field's 8-byte values, in order.
};

// Each extra record is an id, a size and that many bytes of data. Records other than Zip64 are
// skipped; the 8-byte values of a Zip64 record are collected in order.
ExtraFields ParseExtraFields(std::string_view extra, const std::string& where) {
  ExtraFields fields;
  FieldReader reader(extra);
  while (reader.ok() && reader.left() > 0) {
    const std::uint16_t id = reader.U16();
    const std::uint16_t size = reader.U16();
    // A reader over this record's bytes only, so reading the Zip64 values cannot run into the next
    // record.
    FieldReader data(reader.Take(size));
    if (!reader.ok() || id != kZip64ExtraId) continue;
    fields.has_zip64 = true;
    // Any bytes left over after the last whole 8-byte value are ignored by the loop below.
    if (size % 8 != 0) ADD_FAILURE() << where << ": a Zip64 extra field of " << size << " bytes";
    while (data.left() >= 8) fields.zip64.push_back(data.U64());
  }
  if (!reader.ok()) ADD_FAILURE() << where << ": the extra fields overrun their length";
  return fields;
}

// A classic field holding its marker (all ones) takes the next value of the
// Zip64 field instead.
std::uint64_t ResolveZip64(std::uint64_t classic, std::uint64_t marker, const ExtraFields& extra,
                           std::size_t& next, const std::string& where, const char* what) {
  // `next` is shared by every call for one record, so calls must come in the order the Zip64 field
  // stores its values: uncompressed size, compressed size, then offset. If only the compressed
  // size holds the marker, it takes `zip64[0]`.
  if (classic != marker) return classic;
  if (next >= extra.zip64.size()) {
    ADD_FAILURE() << where << ": the " << what << " holds the Zip64 marker, but no Zip64 value";
    return classic;
  }
  return extra.zip64[next++];
}

// Inflates the raw deflate stream at the start of `data`, stopping where the
// stream says it ends, as a reader that knows no sizes must.
bool InflateStream(std::string_view data, std::string& content, std::uint64_t& consumed,
                   std::string& error) {
  // Negative window bits select raw deflate data, with no zlib header or trailer.
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    error = "inflateInit2 failed";
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in =
      static_cast<uInt>(std::min<std::size_t>(data.size(), std::numeric_limits<uInt>::max()));
  std::array<char, 64 * 1024> buffer;
  int result = Z_OK;
  // Inflates in 64 KiB chunks while zlib reports progress. Z_STREAM_END stops the loop at the
  // stream's own end, and `total_in` then says where the data descriptor or next header begins.
  // Z_BUF_ERROR means the input ran out first.
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    result = inflate(&z, Z_NO_FLUSH);
    content.append(buffer.data(), buffer.size() - z.avail_out);
  }
  consumed = z.total_in;
  if (result != Z_STREAM_END) {
    error = result == Z_BUF_ERROR ? std::string("the deflate stream does not end")
                                  : "zlib error " + std::to_string(result) +
                                        (z.msg != nullptr ? std::string(": ") + z.msg : "");
  }
  inflateEnd(&z);
  return result == Z_STREAM_END;
}

// What the walk learned about one local entry, from its header or, with a data descriptor, from
// the descriptor. The central directory is checked against it later.
struct WalkedEntry {
  std::string name;
  std::uint64_t offset = 0;
  std::uint16_t version_needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  bool zip64_sizes = false;  // The sizes after the data are 64 bits wide.
};

}  // namespace

std::vector<std::pair<std::string, std::string>> WalkZipFromFront(std::string_view archive) {
  std::vector<std::pair<std::string, std::string>> read;
  std::vector<WalkedEntry> entries;
  FieldReader reader(archive);

  // Reads local headers while the next four bytes are their signature; any other signature ends
  // the walk, normally at the central directory.
  while (reader.Peek32() == kLocalHeaderSignature) {
    WalkedEntry entry;
    entry.offset = reader.at();
    reader.U32();
    entry.version_needed = reader.U16();
    entry.flags = reader.U16();
    entry.method = reader.U16();
    entry.time = reader.U16();
    entry.date = reader.U16();
    const std::uint32_t header_crc = reader.U32();
    const std::uint32_t header_compressed = reader.U32();
    const std::uint32_t header_uncompressed = reader.U32();
    const std::uint16_t name_length = reader.U16();
    const std::uint16_t extra_length = reader.U16();
    entry.name = std::string(reader.Take(name_length));
    const std::string where =
        "local entry '" + entry.name + "' at offset " + std::to_string(entry.offset);
    const ExtraFields extra = ParseExtraFields(reader.Take(extra_length), where);
    if (!reader.ok()) {
      ADD_FAILURE() << where << ": the local header is cut off";
      return read;
    }
    if (extra.has_zip64 && entry.version_needed < kVersionZip64) {
      ADD_FAILURE() << where << ": a Zip64 extra field, but version " << entry.version_needed
                    << " needed to extract";
    }

    // With a data descriptor the header's CRC and sizes are placeholders:
    // the data must show where it ends.
    const bool has_descriptor = (entry.flags & kFlagDataDescriptor) != 0;
    // Without a descriptor the header's own fields count. The uncompressed size is resolved before
    // the compressed size, in Zip64 field order.
    if (!has_descriptor) {
      std::size_t next = 0;
      entry.crc = header_crc;
      entry.uncompressed_size =
          ResolveZip64(header_uncompressed, kMax32, extra, next, where, "uncompressed size");
      entry.compressed_size =
          ResolveZip64(header_compressed, kMax32, extra, next, where, "compressed size");
      // Records whether either size used the Zip64 form, so that it can be compared with the
      // central record below.
      entry.zip64_sizes = header_uncompressed == kMax32 || header_compressed == kMax32;
    }
    std::string content;
    std::uint64_t consumed = 0;
    if (entry.method == kMethodDeflate) {
      std::string error;
      // The sizes may not be known yet, so the deflate stream itself shows where the data ends;
      // the reader then moves past exactly the bytes consumed.
      if (!InflateStream(archive.substr(reader.at()), content, consumed, error)) {
        ADD_FAILURE() << where << ": " << error;
        return read;
      }
      reader.Take(consumed);
    } else if (entry.method == kMethodStored && !has_descriptor) {
      content = std::string(reader.Take(entry.compressed_size));
      consumed = content.size();
    } else {
      ADD_FAILURE() << where << ": method " << entry.method
                    << (has_descriptor ? " with a data descriptor" : "")
                    << " cannot be read front to back";
      return read;
    }

    if (has_descriptor) {
      // A streaming reader learns that the sizes are 64 bits wide from the
      // local header's Zip64 field, or from their values.
      entry.zip64_sizes = extra.has_zip64 || consumed >= kMax32 || content.size() >= kMax32;
      // A wrong signature is reported, but the descriptor's fields are still read from the same
      // place.
      const std::uint32_t signature = reader.U32();
      if (signature != kDataDescriptorSignature) {
        ADD_FAILURE() << where << ": the data descriptor at offset " << reader.at() - 4
                      << " starts with 0x" << std::hex << signature << std::dec;
      }
      entry.crc = reader.U32();
      entry.compressed_size = entry.zip64_sizes ? reader.U64() : reader.U32();
      entry.uncompressed_size = entry.zip64_sizes ? reader.U64() : reader.U32();
      if (!reader.ok()) {
        ADD_FAILURE() << where << ": the data descriptor is cut off";
        return read;
      }
    }
    // The CRC and both sizes are checked against what was actually inflated and consumed, not
    // against what the headers claim.
    EXPECT_EQ(entry.crc, static_cast<std::uint32_t>(crc32(
                             crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(content.data()),
                             static_cast<uInt>(content.size()))))
        << where << ": CRC-32";
    EXPECT_EQ(entry.compressed_size, consumed) << where << ": compressed size";
    EXPECT_EQ(entry.uncompressed_size, content.size()) << where << ": uncompressed size";
    read.emplace_back(entry.name, std::move(content));
    entries.push_back(std::move(entry));
  }

  // Where the walk stopped is where the central directory must begin; the end records are checked
  // against this offset.
  const std::uint64_t directory_offset = reader.at();
  std::size_t index = 0;
  // Records are matched by position: record i is checked against local entry i, so the directory
  // must list the entries in the order they are stored.
  while (reader.Peek32() == kCentralHeaderSignature) {
    const std::string where = "central directory record " + std::to_string(index) + " at offset " +
                              std::to_string(reader.at());
    reader.U32();
    reader.U16();  // version made by
    const std::uint16_t version_needed = reader.U16();
    const std::uint16_t flags = reader.U16();
    const std::uint16_t method = reader.U16();
    const std::uint16_t time = reader.U16();
    const std::uint16_t date = reader.U16();
    const std::uint32_t crc = reader.U32();
    const std::uint32_t compressed = reader.U32();
    const std::uint32_t uncompressed = reader.U32();
    const std::uint16_t name_length = reader.U16();
    const std::uint16_t extra_length = reader.U16();
    const std::uint16_t comment_length = reader.U16();
    const std::uint16_t disk = reader.U16();
    reader.U16();  // internal attributes
    reader.U32();  // external attributes
    const std::uint32_t offset = reader.U32();
    const std::string name(reader.Take(name_length));
    const ExtraFields extra = ParseExtraFields(reader.Take(extra_length), where);
    reader.Take(comment_length);
    if (!reader.ok()) {
      ADD_FAILURE() << where << ": the record is cut off";
      return read;
    }
    // Resolved in Zip64 field order: uncompressed size, compressed size, then local header offset.
    std::size_t next = 0;
    const std::uint64_t uncompressed_size =
        ResolveZip64(uncompressed, kMax32, extra, next, where, "uncompressed size");
    const std::uint64_t compressed_size =
        ResolveZip64(compressed, kMax32, extra, next, where, "compressed size");
    const std::uint64_t local_offset =
        ResolveZip64(offset, kMax32, extra, next, where, "local header offset");
    // A record past the walked entries is reported and skipped, and `index` still grows so that
    // the count check below sees it.
    if (index >= entries.size()) {
      ADD_FAILURE() << where << ": lists '" << name << "', which the walk did not find";
      ++index;
      continue;
    }
    const WalkedEntry& local = entries[index++];
    const std::string against = where + " against the " + "local entry '" + local.name + "'";
    EXPECT_EQ(name, local.name) << against;
    EXPECT_EQ(local_offset, local.offset) << against << ": local header offset";
    EXPECT_EQ(version_needed, local.version_needed) << against << ": version needed";
    EXPECT_EQ(flags, local.flags) << against << ": flags";
    EXPECT_EQ(method, local.method) << against << ": method";
    EXPECT_EQ(time, local.time) << against << ": time";
    EXPECT_EQ(date, local.date) << against << ": date";
    EXPECT_EQ(crc, local.crc) << against << ": CRC-32";
    EXPECT_EQ(compressed_size, local.compressed_size) << against << ": compressed size";
    EXPECT_EQ(uncompressed_size, local.uncompressed_size) << against << ": uncompressed size";
    EXPECT_EQ(compressed == kMax32 || uncompressed == kMax32, local.zip64_sizes)
        << against << ": whether the sizes are in Zip64 form";
    EXPECT_EQ(disk, 0) << where << ": disk number";
  }
  // Also catches walked entries that no central record lists.
  EXPECT_EQ(index, entries.size()) << "records in the central directory";
  const std::uint64_t directory_size = reader.at() - directory_offset;

  // The end records: the Zip64 one and its locator when present, then the
  // classic one, whose fields may defer to the Zip64 record.
  bool has_zip64_end = false;
  if (reader.Peek32() == kZip64EndSignature) {
    has_zip64_end = true;
    const std::uint64_t zip64_end_offset = reader.at();
    reader.U32();
    const std::uint64_t record_size = reader.U64();
    reader.U16();  // version made by
    reader.U16();  // version needed
    const std::uint32_t this_disk = reader.U32();
    const std::uint32_t directory_disk = reader.U32();
    const std::uint64_t count_on_disk = reader.U64();
    const std::uint64_t count = reader.U64();
    const std::uint64_t size = reader.U64();
    const std::uint64_t offset = reader.U64();
    // `record_size` leaves out the signature and the size field itself. The fixed fields read
    // above take 2+2+4+4+8+8+8+8 = 44 bytes, and anything beyond those is skipped.
    if (record_size < 44) ADD_FAILURE() << "Zip64 end record of size " << record_size;
    reader.Take(record_size >= 44 ? record_size - 44 : 0);
    EXPECT_EQ(this_disk, 0u) << "Zip64 end record: this disk";
    EXPECT_EQ(directory_disk, 0u) << "Zip64 end record: disk of the central directory";
    EXPECT_EQ(count_on_disk, entries.size()) << "Zip64 end record: entries on this disk";
    EXPECT_EQ(count, entries.size()) << "Zip64 end record: entries";
    EXPECT_EQ(size, directory_size) << "Zip64 end record: central directory size";
    EXPECT_EQ(offset, directory_offset) << "Zip64 end record: central directory offset";

    // The locator must follow the Zip64 end record directly and point back to where it starts.
    EXPECT_EQ(reader.U32(), kZip64LocatorSignature) << "Zip64 end locator signature";
    EXPECT_EQ(reader.U32(), 0u) << "Zip64 end locator: disk of the Zip64 end record";
    EXPECT_EQ(reader.U64(), zip64_end_offset) << "Zip64 end locator: offset of the record";
    EXPECT_EQ(reader.U32(), 1u) << "Zip64 end locator: total disks";
  }
  const std::uint64_t end_offset = reader.at();
  const std::uint32_t end_signature = reader.U32();
  const std::uint16_t this_disk = reader.U16();
  const std::uint16_t directory_disk = reader.U16();
  const std::uint16_t count_on_disk = reader.U16();
  const std::uint16_t count = reader.U16();
  const std::uint32_t size = reader.U32();
  const std::uint32_t offset = reader.U32();
  // Reads the comment length and skips that many bytes of comment.
  reader.Take(reader.U16());  // comment
  if (end_signature != kEndSignature || !reader.ok()) {
    ADD_FAILURE() << "no end of central directory record at offset " << end_offset
                  << " (signature 0x" << std::hex << end_signature << std::dec << ")";
    return read;
  }
  // A field holding its marker defers to the Zip64 end record.
  const auto expect_field = [has_zip64_end](std::uint64_t field, std::uint64_t marker,
                                            std::uint64_t expected, const char* what) {
    if (has_zip64_end && field == marker) return;
    EXPECT_EQ(field, expected) << "end record: " << what;
  };
  expect_field(this_disk, kMax16, 0, "this disk");
  expect_field(directory_disk, kMax16, 0, "disk of the central directory");
  expect_field(count_on_disk, kMax16, entries.size(), "entries on this disk");
  expect_field(count, kMax16, entries.size(), "entries");
  expect_field(size, kMax32, directory_size, "central directory size");
  expect_field(offset, kMax32, directory_offset, "central directory offset");
  // The classic end record must be the last thing in the archive.
  EXPECT_EQ(reader.left(), 0u) << "bytes after the end record";
  return read;
}

// Names in document order, with repeats kept.
std::vector<std::string> XmlElement::ChildNames() const {
  std::vector<std::string> names;
  for (const auto& child : children) names.push_back(child->name);
  return names;
}

// Requires exactly one child of that name. On none, or on more than one, it records a failure and
// returns null, so callers must check the result before using it.
const XmlElement* XmlElement::Only(std::string_view child_name) const {
  const XmlElement* found = nullptr;
  for (const auto& child : children) {
    if (child->name != child_name) continue;
    if (found != nullptr) {
      ADD_FAILURE() << "<" << name << "> has more than one <" << child_name << ">";
      return nullptr;
    }
    found = child.get();
  }
  if (found == nullptr) ADD_FAILURE() << "<" << name << "> has no <" << child_name << ">";
  return found;
}

namespace {

// `open` is the path of elements from the root to the current one. Its raw pointers stay valid as
// child vectors grow, because each `unique_ptr` keeps its node at a fixed address.
struct XmlTreeBuilder {
  std::unique_ptr<XmlElement> root;
  std::vector<XmlElement*> open;

  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* builder = static_cast<XmlTreeBuilder*>(data);
    auto element = std::make_unique<XmlElement>();
    element->name = name;
    // expat passes attributes as name/value pairs in one list that ends with a null pointer.
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      element->attributes.emplace(a[0], a[1]);
    }
    XmlElement* raw = element.get();
    // The first element becomes the root; every later element is a child of the innermost open
    // one.
    if (builder->open.empty()) {
      builder->root = std::move(element);
    } else {
      builder->open.back()->children.push_back(std::move(element));
    }
    builder->open.push_back(raw);
  }

  static void OnEnd(void* data, const XML_Char* /*name*/) {
    static_cast<XmlTreeBuilder*>(data)->open.pop_back();
  }

  // expat may split one text run across several calls, so text is appended. Text after a child
  // also goes to the parent, and text outside the root is dropped.
  static void OnText(void* data, const XML_Char* text, int length) {
    auto* builder = static_cast<XmlTreeBuilder*>(data);
    if (!builder->open.empty()) {
      builder->open.back()->text.append(text, static_cast<std::size_t>(length));
    }
  }
};

// Returns -1 for anything that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits give at most 0xFFFF, so three bytes are enough. For example, 0x00E9 gives 0xC3
// (0xC0 | 3) and then 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// A null encoding lets the document's own declaration choose. The whole text is parsed in one
// final call; on failure the position is reported and the partly built tree is dropped.
std::unique_ptr<XmlElement> ParseXml(std::string_view xml) {
  XmlTreeBuilder builder;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, &XmlTreeBuilder::OnStart, &XmlTreeBuilder::OnEnd);
  XML_SetCharacterDataHandler(parser, &XmlTreeBuilder::OnText);
  const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), /*isFinal=*/1) !=
                      XML_STATUS_ERROR;
  if (!parsed) {
    ADD_FAILURE() << "not well-formed XML: " << XML_ErrorString(XML_GetErrorCode(parser))
                  << " at line " << XML_GetCurrentLineNumber(parser) << ", column "
                  << XML_GetCurrentColumnNumber(parser);
  }
  XML_ParserFree(parser);
  if (!parsed) return nullptr;
  return std::move(builder.root);
}

// An escape is exactly seven characters, `_x`, four hex digits in either case, and `_`. For
// example, "_x0041_" becomes "A". When the digits are not all hex, only the underscore is copied
// and the scan moves on by one character.
std::string DecodeSpreadsheetEscapes(std::string_view text) {
  std::string decoded;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (pos + 7 <= text.size() && text[pos] == '_' && text[pos + 1] == 'x' &&
        text[pos + 6] == '_') {
      int value = 0;
      bool hex = true;
      for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = HexValue(text[i]);
        hex = hex && digit >= 0;
        // A non-hex digit makes `value` wrong, but it is used only when `hex` stays true.
        value = value * 16 + digit;
      }
      if (hex) {
        AppendUtf8(decoded, static_cast<char32_t>(value));
        pos += 7;
        continue;
      }
    }
    decoded.push_back(text[pos++]);
  }
  return decoded;
}

}  // namespace tabloom::test_support
