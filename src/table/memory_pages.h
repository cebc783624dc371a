// Touching memory page by page costs a fault per page, which on some
// machines (virtual ones especially) is dear; the system can map a whole
// range in one call instead.
#ifndef TABLOOM_TABLE_MEMORY_PAGES_H_
#define TABLOOM_TABLE_MEMORY_PAGES_H_

#include <cstddef>

namespace tabloom {

/// Maps the whole pages within `bytes` from `data` for writing, in one call,
/// so that filling them later does not fault page by page. Only a hint: it
/// does nothing where the system cannot, and the memory's contents do not
/// change.
void MapPagesForWriting(void* data, std::size_t bytes);

}  // namespace tabloom

#endif  // TABLOOM_TABLE_MEMORY_PAGES_H_
