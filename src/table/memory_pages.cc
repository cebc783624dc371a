#include "table/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace tabloom {
namespace {

constexpr std::uintptr_t kHugePageBytes = std::uintptr_t{2} << 20;

// Unmaps a buffer of `bytes` that `AllocateLargeBuffer` mapped.
struct Unmapper {
  std::size_t bytes = 0;
  void operator()(std::byte* data) const { munmap(data, bytes); }
};

}  // namespace

void MapPagesForWriting(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The pages the range only starts or ends in count too: the bytes are
  // the caller's, so those pages are mapped, and writing the range one
  // piece after another would otherwise fault once at every seam.
  const std::uintptr_t first = start / page * page;
  const std::uintptr_t end = (start + bytes + page - 1) / page * page;
  // Failure (an older kernel) only leaves the pages to fault in one by one,
  // as they would have.
  if (bytes > 0) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

std::shared_ptr<std::byte[]> AllocateLargeBuffer(std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (bytes >= kHugePageBytes) {
    // Whole huge pages, on a huge page boundary: a larger mapping, trimmed.
    const std::size_t length = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* const mapped = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t end = start + length + kHugePageBytes;
    if (aligned > start) munmap(mapped, aligned - start);
    if (end > aligned + length)
      munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    auto* const data = reinterpret_cast<std::byte*>(aligned);
    std::unique_ptr<std::byte[], Unmapper> owned(data, Unmapper{length});
    // Only a hint: without huge pages the buffer still serves.
    madvise(data, length, MADV_HUGEPAGE);
    return std::shared_ptr<std::byte[]>(std::move(owned));
  }
#endif
  return std::make_shared_for_overwrite<std::byte[]>(bytes);
}

}  // namespace tabloom
