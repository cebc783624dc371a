// Touching memory page by page costs a fault per page, which on some
// machines (virtual ones especially) is dear; the system can map a whole
// range in one call instead, or back a large buffer with huge pages.
#ifndef TABLOOM_TABLE_MEMORY_PAGES_H_
#define TABLOOM_TABLE_MEMORY_PAGES_H_

#include <cstddef>
#include <memory>

namespace tabloom {

/// Maps every page that holds any of the `bytes` from `data` for writing, in
/// one call, so that filling them later does not fault page by page. Only a
/// hint: it does nothing where the system cannot, and the memory's contents
/// do not change.
void MapPagesForWriting(void* data, std::size_t bytes);

/// Uninitialised memory for a buffer of `bytes` that will be mostly filled.
/// From 2 MiB up it is mapped on its own, outside the heap, and backed by
/// huge pages where the system allows, so that filling it costs a fault per
/// 2 MiB rather than one per 4 KiB page; smaller buffers come from the heap.
/// The last holder frees it. Throws `std::bad_alloc` when there is no
/// memory to be had.
std::shared_ptr<std::byte[]> AllocateLargeBuffer(std::size_t bytes);

}  // namespace tabloom

#endif  // TABLOOM_TABLE_MEMORY_PAGES_H_
