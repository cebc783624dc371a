#include "table/memory_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tabloom {
namespace {

// Only a hint: whatever the range (empty, inside one page, unaligned, over
// many pages), the bytes already there stay and the rest can be written.
TEST(MemoryPagesTest, MappingKeepsTheContentsAndLeavesTheMemoryWritable) {
  std::vector<char> memory(1 << 20);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<char>(i * 7 + 3);
  const std::vector<char> before = memory;
  const struct {
    std::size_t offset;
    std::size_t bytes;
  } ranges[] = {{0, 0}, {5, 100}, {13, 5000}, {4096, 8192}, {1, memory.size() - 1}};
  for (const auto& range : ranges) {
    MapPagesForWriting(memory.data() + range.offset, range.bytes);
    EXPECT_EQ(memory, before) << range.offset << "+" << range.bytes;
  }
  std::vector<char> fresh;
  fresh.reserve(1 << 20);
  MapPagesForWriting(fresh.data(), fresh.capacity());
  fresh.assign(fresh.capacity(), 'x');
  EXPECT_EQ(std::string(fresh.begin(), fresh.begin() + 3), "xxx");
}

}  // namespace
}  // namespace tabloom
