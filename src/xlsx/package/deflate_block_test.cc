#include "xlsx/package/deflate_block.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace tabloom {
namespace {

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string RowsXml(int first, int count) {
  std::string xml;
  for (int i = first; i < first + count; ++i) {
    xml += "<row r=\"" + std::to_string(i) + "\"><c r=\"A" + std::to_string(i) +
           "\" t=\"str\"><v>name " + std::to_string(i * 7919 % 1000) + "</v></c></row>";
  }
  return xml;
}

// Inflates a raw deflate stream; fails the test when it is not exactly one
// complete stream.
std::string Inflate(const std::string& deflated) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, -MAX_WBITS), Z_OK);
  std::string out;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  int result = Z_OK;
  char buffer[65536];
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  EXPECT_EQ(result, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
  inflateEnd(&z);
  return out;
}

std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Blocks deflated one by one, in pieces of `piece` bytes, then joined as the
// ZIP writer joins them: the result must be one stream of the whole input
// with the combined CRC and size.
TEST(BlockDeflaterTest, SeparateBlocksJoinIntoOneStream) {
  struct Case {
    const char* name;
    std::vector<std::string> blocks;
    std::size_t piece;
  };
  const Case cases[] = {
      {"one empty block", {""}, 1},
      {"empty blocks between others", {"", RowsXml(1, 10), "", RowsXml(11, 10), ""}, 1000},
      {"one byte", {"x"}, 1},
      {"worksheet rows in many small pieces", {RowsXml(1, 2000), RowsXml(2001, 2000)}, 7},
      {"incompressible blocks larger than the output step",
       {RandomBytes(300 * 1024, 1), RandomBytes(200 * 1024, 2)},
       100 * 1024},
      {"large repetitive blocks", {std::string(3 << 20, 'a'), RowsXml(1, 40000)}, 1 << 20},
      // The codes come from the first 64 KiB; every byte after it must
      // still have one.
      {"bytes unseen in the first 64 KiB",
       {std::string(70000, 'a') + RandomBytes(100000, 5) + RowsXml(1, 100)},
       4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockDeflater deflater;
    std::string joined;
    std::string input;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    for (const std::string& text : c.blocks) {
      deflater.Begin();
      // Each piece is fed from a buffer that is then overwritten, as the
      // worksheet writer reuses its buffer.
      std::string buffer;
      for (std::size_t at = 0; at < text.size(); at += c.piece) {
        buffer.assign(text, at, c.piece);
        deflater.Feed(buffer);
        buffer.assign(buffer.size(), '#');
      }
      const DeflatedBlock block = deflater.Finish();
      EXPECT_EQ(block.input_size, text.size());
      EXPECT_EQ(block.crc, Crc(text));
      crc = CombineCrc32(crc, block.crc, block.input_size);
      size += block.input_size;
      joined += block.bytes;
      input += text;
    }
    joined += kDeflateStreamEnd;
    EXPECT_EQ(Inflate(joined), input);
    EXPECT_EQ(crc, Crc(input));
    EXPECT_EQ(size, input.size());
  }
}

// A block's bytes depend only on its input: not on what the deflater
// compressed before, nor on how the input was cut into pieces.
TEST(BlockDeflaterTest, BlockBytesDependOnlyOnTheInput) {
  const std::string text = RowsXml(1, 5000);
  BlockDeflater fresh;
  const std::string expected = fresh.Deflate(text).bytes;

  BlockDeflater used;
  used.Deflate(RandomBytes(100000, 3));
  used.Begin();
  used.Feed(RowsXml(9000, 100));  // abandoned by the next Begin
  used.Begin();
  for (std::size_t at = 0; at < text.size(); at += 4096) used.Feed(text.substr(at, 4096));
  EXPECT_EQ(used.Finish().bytes, expected);
  EXPECT_EQ(used.Deflate(text).bytes, expected);
}

}  // namespace
}  // namespace tabloom
