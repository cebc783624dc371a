/*
 * Fills a caller's buffer with operating-system random bytes. It loops over getrandom and falls
 * back to reading /dev/urandom when that call fails with anything but EINTR. Both paths throw
 * InvalidOperationError through ThrowUnavailable when no bytes can be had.
 */
#include "synthesis/system_random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "table/errors.h"

namespace tabloom::SystemRandom {
namespace {

[[noreturn]] void ThrowUnavailable() {
  throw InvalidOperationError("The operating system's random source is not available.");
}

void FillFromDevice(std::uint8_t* out, std::size_t size) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowUnavailable();
  while (size > 0) {
    const ssize_t got = ::read(fd, out, size);
    if (got < 0 && errno == EINTR) continue;
    // A zero-byte read is end of file and would loop forever, so it fails like an error, and the
    // descriptor is closed before throwing.
    if (got <= 0) {
      ::close(fd);
      ThrowUnavailable();
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  ::close(fd);
}

}  // namespace

void Fill(void* buffer, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t got = ::getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Old kernels (ENOSYS) or sandboxes that forbid the call: the device
      // gives the same kind of bytes.
      FillFromDevice(out, size);
      return;
    }
    // Either source may return fewer bytes than asked, so each call advances the pointer and
    // shrinks the remaining size until it reaches zero.
    out += got;
    size -= static_cast<std::size_t>(got);
  }
}

}  // namespace tabloom::SystemRandom
