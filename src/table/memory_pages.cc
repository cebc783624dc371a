#include "table/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tabloom {

void MapPagesForWriting(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  // Failure (an older kernel, memory not yet mapped at all) only leaves the
  // pages to fault in one by one, as they would have.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace tabloom
