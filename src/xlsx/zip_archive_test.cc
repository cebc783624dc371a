/*
 * Tests ZipArchive: case-insensitive lookup of entries, whole and chunked reads, refusal of
 * ambiguous duplicate names, inflation limits, and the messages for input that is not a ZIP
 * archive and for files that cannot be opened. Archives are built in memory with testing::BuildZip
 * or ZipWriter. File cases work inside a ScratchDirectory.
 */
#include "xlsx/zip_archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "table/errors.h"
#include "xlsx/reader_test_support.h"
#include "xlsx/writer_test_support.h"
#include "xlsx/zip_writer.h"

namespace tabloom {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(ZipArchiveTest, FindsEntriesWithoutCaseAndReadsThem) {
  const std::string bytes =
      testing::BuildZip({{"xl/Workbook.xml", "abc"}, {"b", std::string(200000, 'x')}});
  ZipArchive archive = ZipArchive::OpenBuffer(bytes);
  // The lookup ignores case and returns the name as stored, which ReadEntry and StreamEntry then
  // take.
  EXPECT_EQ(archive.FindEntry("xl/workbook.xml"), "xl/Workbook.xml");
  EXPECT_EQ(archive.FindEntry("xl/other.xml"), std::nullopt);
  EXPECT_EQ(archive.ReadEntry("xl/Workbook.xml"), "abc");
  // Large entries arrive in several chunks, in order.
  int chunks = 0;
  std::string content;
  archive.StreamEntry("b", [&](std::string_view chunk) {
    ++chunks;
    content.append(chunk);
  });
  EXPECT_GT(chunks, 1);
  EXPECT_EQ(content, std::string(200000, 'x'));
}

// Two entries of one name could show one program one sheet and another
// program another; only the names asked for matter.
TEST(ZipArchiveTest, RefusesTwoEntriesOfTheNameAskedFor) {
  std::string bytes;
  // ZipWriter streams the archive into `bytes` through the callback and writes the repeated names
  // as given.
  ZipWriter writer([&bytes](std::string_view chunk) { bytes.append(chunk); });
  writer.AddEntry("xl/workbook.xml", "first");
  writer.AddEntry("xl/workbook.xml", "second");
  writer.AddEntry("xl/Styles.xml", "first");
  // These two differ only in case, which the case-insensitive lookup treats as the same name.
  writer.AddEntry("XL/styles.xml", "second");
  writer.AddEntry("other.xml", "only");
  writer.Finish();
  // Opening succeeds despite the duplicates. The refusal comes only when a duplicated name is
  // looked up.
  ZipArchive archive = ZipArchive::OpenBuffer(bytes);
  for (const char* name : {"xl/workbook.xml", "xl/styles.xml"}) {
    SCOPED_TRACE(name);
    EXPECT_THAT([&] { (void)archive.FindEntry(name); },
                ThrowsMessage<InvalidOperationError>(StrEq(
                    "The package holds more than one entry named '" + std::string(name) + "'.")));
  }
  // A unique name is still found in an archive that holds duplicates elsewhere.
  EXPECT_EQ(archive.FindEntry("other.xml"), "other.xml");
}

TEST(ZipArchiveTest, EnforcesSizeLimits) {
  const std::string bytes =
      testing::BuildZip({{"a", std::string(1000, 'a')}, {"b", std::string(1000, 'b')}});
  ZipLimits limits;
  // One byte below the 1000-byte entry, so reading "a" fails.
  limits.max_entry_size = 999;
  ZipArchive small_entries = ZipArchive::OpenBuffer(bytes, limits);
  EXPECT_THAT([&] { (void)small_entries.ReadEntry("a"); },
              ThrowsMessage<InvalidOperationError>(
                  StrEq("Could not read part 'a' of the package: it inflates to more than 999 "
                        "bytes (the package may be a "
                        "ZIP bomb).")));

  limits.max_entry_size = 1000;
  // "a" alone inflates to 1000 bytes and fits. Reading "b" would bring the total to 2000, above
  // 1500.
  limits.max_total_size = 1500;
  ZipArchive small_total = ZipArchive::OpenBuffer(bytes, limits);
  EXPECT_EQ(small_total.ReadEntry("a").size(), 1000u);
  EXPECT_THAT([&] { (void)small_total.ReadEntry("b"); },
              ThrowsMessage<InvalidOperationError>(
                  StrEq("Could not read part 'b' of the package: the package inflates to more than "
                        "1500 bytes in total (it "
                        "may be a ZIP bomb).")));
}

TEST(ZipArchiveTest, RefusesWhatIsNoZipArchive) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // Input too short or without a ZIP signature gets the archive's own message. Input that starts
  // like a ZIP local header reaches the lower-level "not a zip archive" message. The eight bytes
  // in the last case get their own message.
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
  const testing::ScratchDirectory scratch;
  const std::string folder = (scratch.path() / "folder.xlsx").string();
  // A directory can be opened, so its message says "read" where the other cases say "open".
  std::filesystem::create_directory(folder);
  const std::string locked = (scratch.path() / "locked.xlsx").string();
  testing::WriteFileBytes(locked, "PK");
  // With no permission bits, opening fails for any user but the superuser.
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
