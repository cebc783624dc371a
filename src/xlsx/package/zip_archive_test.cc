/*
 * Checks `ZipArchive` against archives built in memory by the test helpers and by `ZipWriter`. The
 * tests cover finding entries without regard to ASCII case, streaming them in chunks, refusing
 * corrupt deflate data, duplicate names and sizes past each `ZipLimits` bound, and the messages
 * thrown for bytes that are not a ZIP archive or a file that cannot be opened. Byte-level cases
 * edit a good archive at offsets read from its own headers, so they do not depend on the deflate
 * library's output length.
 */
#include "xlsx/package/zip_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "table/errors.h"
#include "xlsx/package/zip_writer.h"
#include "xlsx/testing/reader_test_support.h"
#include "xlsx/testing/writer_test_support.h"

namespace tabloom {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The whole inflated entry `name`.
std::string ReadWholeEntry(ZipArchive& archive, const std::string& name) {
  std::string content;
  // No `EntryUse` is passed, so this reads under the `Kept` limit, `max_entry_size`.
  archive.StreamEntry(name, [&content](std::string_view chunk) { content.append(chunk); });
  return content;
}

TEST(ZipArchiveTest, FindsEntriesWithoutCaseAndReadsThem) {
  const std::string bytes =
      test_support::BuildZip({{"xl/Workbook.xml", "abc"}, {"b", std::string(1 << 20, 'x')}});
  ZipArchive archive = ZipArchive::OpenBuffer(bytes);
  // The stored name comes back with its own case, which is the form `StreamEntry` takes.
  EXPECT_EQ(archive.FindEntry("xl/workbook.xml"), "xl/Workbook.xml");
  EXPECT_EQ(archive.FindEntry("xl/other.xml"), std::nullopt);
  EXPECT_EQ(ReadWholeEntry(archive, "xl/Workbook.xml"), "abc");
  // Large entries arrive in several chunks, in order.
  int chunks = 0;
  std::string content;
  archive.StreamEntry("b", [&](std::string_view chunk) {
    ++chunks;
    content.append(chunk);
  });
  // One MiB of input must not reach the sink as a single chunk.
  EXPECT_GT(chunks, 1);
  EXPECT_EQ(content, std::string(1 << 20, 'x'));
}

// Deflated entries are inflated by the reader itself, which must refuse
// data that is not one whole stream or does not match its CRC.
TEST(ZipArchiveTest, RefusesDeflatedDataThatDoesNotInflateAsRecorded) {
  const std::string good = test_support::BuildZip({{"b", std::string(100000, 'x') + "yz"}});
  // The deflate data of the first entry follows its local header.
  const auto header_word = [&good](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(good[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(good[at + 1])) << 8;
  };
  // A local header is 30 fixed bytes followed by the name and the extra field, whose lengths are
  // the 16-bit words at offsets 26 and 28. For the one-byte name "b" with no extra field, the data
  // starts at 31.
  const std::size_t data = 30 + header_word(26) + header_word(28);
  // The central directory starts where the end record says (the last 22
  // bytes); the CRC sits 16 bytes into an entry's record, 14 into its local
  // header.
  const std::size_t directory = header_word(good.size() - 6) | header_word(good.size() - 4) << 16;
  const struct Case {
    const char* name;
    std::vector<std::size_t> at;
    const char* message;
  } cases[] = {
      {"reserved block type", {data}, "compressed data invalid"},
      {"other CRC", {14, directory + 16}, "CRC error"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::string bytes = good;
    // A final block of reserved type 11, or a CRC with its lowest bit flipped.
    for (const std::size_t at : test.at) bytes[at] = at == data ? '\x07' : bytes[at] ^ '\x01';
    ZipArchive archive = ZipArchive::OpenBuffer(bytes);
    try {
      ReadWholeEntry(archive, "b");
      ADD_FAILURE() << "read";
    } catch (const InvalidOperationError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("Could not read part 'b' of the package: ") + test.message + ".");
    }
  }
}

// Two entries of one name could show one program one sheet and another
// program another; only the names asked for matter.
TEST(ZipArchiveTest, RefusesTwoEntriesOfTheNameAskedFor) {
  std::string bytes;
  // `BeginEntry` does not check names, so the writer can build an archive that holds duplicate
  // names.
  ZipWriter writer([&bytes](std::string_view chunk) { bytes.append(chunk); });
  writer.AddEntry("xl/workbook.xml", "first");
  writer.AddEntry("xl/workbook.xml", "second");
  writer.AddEntry("xl/Styles.xml", "first");
  // This differs from "xl/Styles.xml" only in ASCII case, so a lookup that ignores case finds two
  // entries.
  writer.AddEntry("XL/styles.xml", "second");
  writer.AddEntry("other.xml", "only");
  writer.Finish();
  ZipArchive archive = ZipArchive::OpenBuffer(bytes);
  for (const char* name : {"xl/workbook.xml", "xl/styles.xml"}) {
    SCOPED_TRACE(name);
    EXPECT_THAT([&] { (void)archive.FindEntry(name); },
                ThrowsMessage<InvalidOperationError>(StrEq(
                    "The package holds more than one entry named '" + std::string(name) + "'.")));
  }
  // A name that is unique still resolves even though other names in the package are duplicated.
  EXPECT_EQ(archive.FindEntry("other.xml"), "other.xml");
}

// Characters that deflate hardly shrinks.
std::string Noise(std::size_t size) {
  std::string text;
  std::uint32_t state = 2463534242u;
  // A fixed seed and shift-and-xor steps give the same text on every run. `'!' + state % 90` keeps
  // each character between '!' (33) and 'z' (122).
  while (text.size() < size) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    text.push_back(static_cast<char>('!' + state % 90));
  }
  return text;
}

TEST(ZipArchiveTest, EnforcesSizeLimits) {
  // "same" deflates to a few bytes, far more than ten times smaller.
  const std::string bytes =
      test_support::BuildZip({{"same", std::string(1000, 'a')}, {"noise", Noise(1000)}});
  const ZipLimits defaults;
  ZipLimits small_kept = defaults;
  small_kept.max_entry_size = 999;
  ZipLimits small_streamed = defaults;
  small_streamed.max_streamed_entry_size = 999;
  ZipLimits low_ratio = defaults;
  low_ratio.max_ratio = 10;
  // At 1000 bytes, "same" is past the floor of 100, and it deflates far more than ten times, so
  // the ratio check fires.
  low_ratio.ratio_floor = 100;
  ZipLimits low_ratio_small_kept = low_ratio;
  low_ratio_small_kept.max_entry_size = 999;
  ZipLimits high_ratio_floor = low_ratio;
  // The ratio applies only past the floor. An entry of exactly 1000 bytes is not past a floor of
  // 1000, so it reads.
  high_ratio_floor.ratio_floor = 1000;
  struct Case {
    const char* name;
    ZipLimits limits;
    const char* entry;
    EntryUse use;
    // Empty when the entry reads.
    std::string message;
  };
  const std::string bomb =
      "Could not read part 'same' of the package: it inflates to more than 10 times its "
      "compressed size of ";
  const Case cases[] = {
      {"kept part past its limit", small_kept, "same", EntryUse::Kept,
       "Could not read part 'same' of the package: it inflates to more than 999 bytes, the limit "
       "for such a part."},
      // A worksheet is parsed as it inflates, so it may be much larger.
      {"streamed part under its own limit", small_kept, "same", EntryUse::Streamed, ""},
      {"streamed part past its limit", small_streamed, "same", EntryUse::Streamed,
       "Could not read part 'same' of the package: it inflates to more than 999 bytes, the limit "
       "for such a part."},
      {"kept part under the streamed limit", small_streamed, "same", EntryUse::Kept, ""},
      {"inflates too many times", low_ratio, "same", EntryUse::Streamed, bomb},
      {"past both limits: the ratio names the bomb", low_ratio_small_kept, "same", EntryUse::Kept,
       bomb},
      {"ratio not checked up to the floor", high_ratio_floor, "same", EntryUse::Streamed, ""},
      {"hardly compressed", low_ratio, "noise", EntryUse::Streamed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh archive for each case keeps the running total of one case from counting against the
    // next.
    ZipArchive archive = ZipArchive::OpenBuffer(bytes, c.limits);
    std::string content;
    const auto read = [&] {
      archive.StreamEntry(
          c.entry, [&](std::string_view chunk) { content.append(chunk); }, c.use);
    };
    if (c.message.empty()) {
      read();
      EXPECT_EQ(content.size(), 1000u);
    } else {
      // The compressed size depends on the deflate library; the rest does not.
      EXPECT_THAT(read, ThrowsMessage<InvalidOperationError>(
                            AllOf(StartsWith(c.message),
                                  EndsWith(c.message == bomb ? " bytes (the package may be a ZIP "
                                                               "bomb)."
                                                             : "."))));
      // An empty sink shows the refusal comes from the sizes the directory records, before any
      // chunk is inflated.
      EXPECT_EQ(content, "") << "refused before inflating, from the recorded sizes";
    }
  }

  ZipLimits small_total;
  small_total.max_total_size = 1500;
  ZipArchive archive = ZipArchive::OpenBuffer(bytes, small_total);
  // This read brings the total to 1000. The next entry's 1000 bytes would make 2000, which is past
  // the limit of 1500.
  EXPECT_EQ(ReadWholeEntry(archive, "same").size(), 1000u);
  EXPECT_THAT([&] { (void)ReadWholeEntry(archive, "noise"); },
              ThrowsMessage<InvalidOperationError>(
                  StrEq("Could not read part 'noise' of the package: the package inflates to more "
                        "than 1500 bytes in total, the limit for all parts read.")));
}

TEST(ZipArchiveTest, RefusesWhatIsNoZipArchive) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // Input that is empty or only "PK" fails the first check. Bytes that begin with the local header
  // signature get past it and fail in the ZIP parser, whose reason is appended to the message.
  const std::vector<Case> cases = {
      {"", "The file is not an .xlsx package (it is not a ZIP archive)."},
      {"PK", "The file is not an .xlsx package (it is not a ZIP archive)."},
      {"PK\x03\x04 and then nothing useful",
       "The file is not a valid .xlsx package: not a zip archive."},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
       "The file is an encrypted or legacy binary (.xls) workbook, not an .xlsx package."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_THAT([&c] { (void)ZipArchive::OpenBuffer(c.bytes); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
  }
}

TEST(ZipArchiveTest, SaysWhyAFileCannotBeOpened) {
  const test_support::TemporaryFolder scratch;
  const std::string folder = (scratch.path() / "folder.xlsx").string();
  std::filesystem::create_directory(folder);
  const std::string locked = (scratch.path() / "locked.xlsx").string();
  test_support::WriteFile(locked, "PK");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  struct Case {
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {folder, "Could not read the workbook file '" + folder + "': Is a directory."},
      {(scratch.path() / "missing.xlsx").string(), "Could not open the workbook file '" +
                                                       (scratch.path() / "missing.xlsx").string() +
                                                       "': No such file or directory."},
  };
  // Permissions do not stop the superuser.
  if (geteuid() != 0) {
    cases.push_back(
        {locked, "Could not open the workbook file '" + locked + "': Permission denied."});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_THAT([&c] { (void)ZipArchive::OpenFile(c.path); },
                ThrowsMessage<InvalidOperationError>(StrEq(c.message)));
  }
}

}  // namespace
}  // namespace tabloom
