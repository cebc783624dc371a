#include "table/memory_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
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

// Buffers on the heap and mapped on their own alike hold every byte they
// were asked for, aligned for any cell, and outlive copies of the pointer.
TEST(MemoryPagesTest, LargeBuffersHoldTheirBytes) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, (std::size_t{2} << 20) - 1,
                                  std::size_t{2} << 20, (std::size_t{5} << 20) + 3}) {
    SCOPED_TRACE(bytes);
    std::shared_ptr<std::byte[]> buffer = AllocateLargeBuffer(bytes);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.get()) % alignof(std::max_align_t), 0u);
    std::byte* const data = buffer.get();
    for (std::size_t i = 0; i < bytes; ++i) data[i] = static_cast<std::byte>(i * 7 + 3);
    const std::shared_ptr<std::byte[]> copy = buffer;
    buffer.reset();
    for (std::size_t i = 0; i < bytes; i += 4093)
      ASSERT_EQ(data[i], static_cast<std::byte>(i * 7 + 3)) << i;
    EXPECT_EQ(data[bytes - 1], static_cast<std::byte>((bytes - 1) * 7 + 3));
  }
}

}  // namespace
}  // namespace tabloom
