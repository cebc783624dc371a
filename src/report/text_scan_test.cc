#include "report/text_scan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tabloom {
namespace {

// Every length up to past two whole eight-byte steps and the overlapping
// tail loads, with one byte changed at every position.
TEST(TextScanTest, EveryByteCountsInTheHashAndTheAsciiTest) {
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string plain(size, 'a');
    const TextScan base = ScanText(plain);
    EXPECT_TRUE(base.ascii) << size;
    EXPECT_EQ(ScanText(std::string(plain)).hash, base.hash) << size;
    std::set<std::uint64_t> hashes = {base.hash};
    for (std::size_t at = 0; at < size; ++at) {
      SCOPED_TRACE(testing::Message() << "size " << size << ", byte " << at);
      std::string changed = plain;
      changed[at] = 'b';
      EXPECT_TRUE(ScanText(changed).ascii);
      EXPECT_TRUE(hashes.insert(ScanText(changed).hash).second);
      changed[at] = '\xc3';
      EXPECT_FALSE(ScanText(changed).ascii);
    }
  }
}

TEST(TextScanTest, LengthTellsTextsOfZeroBytesApart) {
  std::set<std::uint64_t> hashes;
  for (std::size_t size = 0; size <= 24; ++size) {
    EXPECT_TRUE(hashes.insert(ScanText(std::string(size, '\0')).hash).second) << size;
  }
}

}  // namespace
}  // namespace tabloom
