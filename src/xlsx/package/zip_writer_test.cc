#include "xlsx/package/zip_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "table/errors.h"
#include "xlsx/testing/writer_test_support.h"

namespace tabloom {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Archive(const Entries& entries, ZipWriter::Options options = {}) {
  std::string bytes;
  ZipWriter zip([&bytes](std::string_view data) { bytes += data; }, options);
  for (const auto& [name, content] : entries) zip.AddEntry(name, content);
  zip.Finish();
  return bytes;
}

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string RepeatedXml(std::size_t rows) {
  std::string xml;
  for (std::size_t i = 0; i < rows; ++i) {
    xml += "<row r=\"" + std::to_string(i) + "\"><c r=\"A1\" t=\"str\"><v>text</v></c></row>";
  }
  return xml;
}

// Entries that stress the deflate loop: empty, tiny, incompressible data
// larger than the output buffer (so compressed output spans several
// flushes) and highly compressible data of several megabytes.
Entries MixedEntries() {
  return {{"[Content_Types].xml", "<Types/>"},
          {"empty.bin", ""},
          {"random.bin", RandomBytes(300 * 1024)},
          {"xl/worksheets/sheet1.xml", RepeatedXml(100'000)}};
}

TEST(ZipWriterTest, EntriesReadBackUnchangedInOrder) {
  for (const bool zip64 : {false, true}) {
    SCOPED_TRACE(zip64 ? "forced Zip64" : "classic");
    const Entries entries = MixedEntries();
    EXPECT_EQ(test_support::ReadZipEntries(Archive(entries, {.force_zip64 = zip64})), entries);
  }
}

// A reader that streams the archive from its first byte trusts the data
// descriptors and the local headers alone; they must agree with the data and
// with the central directory, in both layouts.
TEST(ZipWriterTest, ReadsFrontToBackInBothLayouts) {
  for (const bool zip64 : {false, true}) {
    SCOPED_TRACE(zip64 ? "forced Zip64" : "classic");
    const Entries entries = MixedEntries();
    EXPECT_EQ(test_support::WalkZipFromFront(Archive(entries, {.force_zip64 = zip64})), entries);
    EXPECT_THAT(test_support::WalkZipFromFront(Archive({}, {.force_zip64 = zip64})),
                ::testing::IsEmpty());
  }
}

TEST(ZipWriterTest, AppendInPiecesGivesTheSameArchiveAsOneAppend) {
  const std::string data = RepeatedXml(30'000) + RandomBytes(70'000);
  std::string whole;
  std::string pieces;
  {
    ZipWriter zip([&whole](std::string_view bytes) { whole += bytes; });
    zip.AddEntry("part.xml", data);
    zip.Finish();
  }
  {
    ZipWriter zip([&pieces](std::string_view bytes) { pieces += bytes; });
    zip.BeginEntry("part.xml");
    for (std::size_t at = 0; at < data.size(); at += 999) {
      zip.Append(std::string_view(data).substr(at, 999));
    }
    zip.EndEntry();
    zip.Finish();
  }
  EXPECT_EQ(pieces, whole);
  EXPECT_THAT(test_support::ReadZipEntries(pieces), ElementsAre(Pair("part.xml", data)));
}

// Blocks deflated elsewhere join plain appends in one entry, in call order,
// with one CRC and size over all of them.
TEST(ZipWriterTest, DeflatedBlocksAndAppendsMakeOneEntry) {
  const std::vector<std::string> pieces = {RepeatedXml(10), "", RepeatedXml(20'000),
                                           RandomBytes(90'000), "<end/>"};
  for (const bool zip64 : {false, true}) {
    SCOPED_TRACE(zip64 ? "forced Zip64" : "classic");
    std::string bytes;
    ZipWriter zip([&bytes](std::string_view data) { bytes += data; }, {.force_zip64 = zip64});
    BlockDeflater deflater;
    zip.AddEntry("first.xml", "<first/>");
    zip.BeginEntry("sheet.xml");
    std::string expected;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i % 2 == 0) {
        zip.AppendDeflated(deflater.Deflate(pieces[i]));
      } else {
        zip.Append(pieces[i]);
      }
      expected += pieces[i];
    }
    zip.EndEntry();
    zip.BeginEntry("blocks-only.xml");
    zip.AppendDeflated(deflater.Deflate("<a/>"));
    zip.EndEntry();
    zip.Finish();
    EXPECT_THAT(test_support::ReadZipEntries(bytes),
                ElementsAre(Pair("first.xml", "<first/>"), Pair("sheet.xml", expected),
                            Pair("blocks-only.xml", "<a/>")));
  }
}

TEST(ZipWriterTest, SameEntriesGiveTheSameBytes) {
  // No clock goes into the headers, so equal input gives an equal package.
  EXPECT_EQ(Archive(MixedEntries()), Archive(MixedEntries()));
}

TEST(ZipWriterTest, AnArchiveWithoutEntriesIsValid) {
  EXPECT_THAT(test_support::ReadZipEntries(Archive({})), ::testing::IsEmpty());
}

TEST(ZipWriterTest, PythonZipfileReadsClassicAndZip64Archives) {
  if (!test_support::HasProgram("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  test_support::TemporaryFolder scratch;
  for (const bool zip64 : {false, true}) {
    SCOPED_TRACE(zip64 ? "forced Zip64" : "classic");
    const auto path = scratch.path() / (zip64 ? "zip64.zip" : "classic.zip");
    test_support::WriteFile(path, Archive(MixedEntries(), {.force_zip64 = zip64}));
    // testzip() inflates every entry and checks its CRC; None means all good.
    const auto result = test_support::RunCommand(
        "/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "print(z.testzip(), [(i.filename, i.file_size) for i in z.infolist()])' " +
        test_support::ShellQuote(path.string()));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_EQ(result.output,
              "None [('[Content_Types].xml', 8), ('empty.bin', 0), ('random.bin', 307200), "
              "('xl/worksheets/sheet1.xml', 5388890)]\n");
  }
}

TEST(ZipWriterTest, CallsOutOfOrderThrow) {
  std::string bytes;
  ZipWriter zip([&bytes](std::string_view data) { bytes += data; });
  EXPECT_THAT([&] { zip.Append("x"); },
              ThrowsMessage<InvalidOperationError>(StrEq("ZipWriter: no entry is open.")));
  EXPECT_THAT([&] { zip.AppendDeflated(DeflatedBlock{}); },
              ThrowsMessage<InvalidOperationError>(StrEq("ZipWriter: no entry is open.")));
  zip.BeginEntry("a");
  EXPECT_THAT([&] { zip.BeginEntry("b"); },
              ThrowsMessage<InvalidOperationError>(StrEq("ZipWriter: an entry is still open.")));
  EXPECT_THAT([&] { zip.Finish(); },
              ThrowsMessage<InvalidOperationError>(StrEq("ZipWriter: an entry is still open.")));
  zip.EndEntry();
  zip.Finish();
  EXPECT_THAT(
      [&] { zip.BeginEntry("c"); },
      ThrowsMessage<InvalidOperationError>(StrEq("ZipWriter: the archive is already finished.")));
}

std::uint32_t Le32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Each size and offset switches to Zip64 on its own once it reaches the
// limit, the inflated size too when the deflated one stays below it. The
// limit is lowered so that this runs in a moment; the same rule at 4 GiB is
// checked by the opt-in test below.
TEST(ZipWriterTest, EachSizeOrOffsetPastTheLimitTakesZip64) {
  constexpr std::uint32_t kLimit = 1000;
  const Entries entries = {{"small.xml", "<a/>"},
                           {"inflates.xml", std::string(5000, 'a')},
                           {"noise.bin", RandomBytes(1500)},
                           {"late.xml", "<b/>"}};
  const std::string bytes = Archive(entries, {.zip64_threshold = kLimit});
  // Read through the central directory: a reader that streams from the
  // front learns the descriptor's width only from sizes of 4 GiB or more.
  EXPECT_EQ(test_support::ReadZipEntries(bytes), entries);

  struct Fields {
    std::string name;
    bool zip64_sizes;
    bool zip64_offset;
  };
  std::vector<Fields> found;
  // Central directory headers, in order.
  for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
       at = bytes.find("PK\x01\x02", at + 4)) {
    const std::string name = bytes.substr(at + 46, Le16(bytes, at + 28));
    found.push_back({name, Le32(bytes, at + 20) == 0xFFFFFFFF && Le32(bytes, at + 24) == 0xFFFFFFFF,
                     Le32(bytes, at + 42) == 0xFFFFFFFF});
  }
  const std::vector<Fields> expected = {{"small.xml", false, false},
                                        {"inflates.xml", true, false},
                                        {"noise.bin", true, false},
                                        {"late.xml", false, true}};
  EXPECT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size() && i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(found[i].name, expected[i].name);
    EXPECT_EQ(found[i].zip64_sizes, expected[i].zip64_sizes);
    EXPECT_EQ(found[i].zip64_offset, expected[i].zip64_offset);
  }
  // The end records point past the limit, so they take Zip64 form too.
  EXPECT_NE(bytes.find("PK\x06\x06"), std::string::npos);
}

// An entry of more than 4 GiB must switch to Zip64 by itself. It takes tens
// of seconds, so it runs only when TABLOOM_LARGE_TESTS is set.
TEST(ZipWriterTest, EntryBeyondFourGibibytesUsesZip64) {
  if (std::getenv("TABLOOM_LARGE_TESTS") == nullptr) GTEST_SKIP() << "set TABLOOM_LARGE_TESTS";
  if (!test_support::HasProgram("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  test_support::TemporaryFolder scratch;
  const auto path = scratch.path() / "large.zip";
  std::string bytes;
  {
    ZipWriter zip([&bytes](std::string_view data) { bytes += data; });
    zip.BeginEntry("large.xml");
    const std::string block(1 << 20, 'a');
    constexpr std::uint64_t kBlocks = 4097;  // 4 GiB + 1 MiB
    for (std::uint64_t i = 0; i < kBlocks; ++i) zip.Append(block);
    zip.EndEntry();
    zip.AddEntry("after.xml", "<after/>");
    zip.Finish();
  }
  test_support::WriteFile(path, bytes);
  const auto result = test_support::RunCommand(
      "/usr/bin/python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
      "print(z.testzip(), [(i.filename, i.file_size) for i in z.infolist()])' " +
      test_support::ShellQuote(path.string()));
  EXPECT_EQ(result.output, "None [('large.xml', 4296015872), ('after.xml', 8)]\n");
}

}  // namespace
}  // namespace tabloom
