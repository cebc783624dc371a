// Unpredictable bytes from the operating system: the seed of a run that is
// given none.
#ifndef TABLOOM_SYNTHESIS_SYSTEM_RANDOM_H_
#define TABLOOM_SYNTHESIS_SYSTEM_RANDOM_H_

#include <cstddef>

namespace tabloom::SystemRandom {

/// Fills `size` bytes at `buffer` from getrandom(2), or from /dev/urandom on a
/// kernel without it. Throws `InvalidOperationError` with "The operating
/// system's random source is not available." when neither can be read.
void Fill(void* buffer, std::size_t size);

}  // namespace tabloom::SystemRandom

#endif  // TABLOOM_SYNTHESIS_SYSTEM_RANDOM_H_
