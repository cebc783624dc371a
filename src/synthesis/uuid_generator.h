// Random version-4 UUIDs for `Guid` columns, from the block's own GUID
// stream: under a fixed seed they repeat, without one they come from a seed
// that the operating system gives.
#ifndef TABLOOM_SYNTHESIS_UUID_GENERATOR_H_
#define TABLOOM_SYNTHESIS_UUID_GENERATOR_H_

#include <array>
#include <cstdint>
#include <string>

#include "synthesis/random_generator.h"

namespace tabloom::UuidGenerator {

using Bytes = std::array<std::uint8_t, 16>;

/// `bytes` as a version-4 UUID: the version nibble set to 4 and the variant
/// bits to 10, written as 36 characters, lower-case hexadecimal digits in
/// groups of 8, 4, 4, 4 and 12 joined by "-", without braces.
std::string Format(const Bytes& bytes);

/// A UUID in the form of `Format` over the bytes of two outputs of
/// `random`, least significant byte first.
std::string Generate(RandomGenerator& random);

}  // namespace tabloom::UuidGenerator

#endif  // TABLOOM_SYNTHESIS_UUID_GENERATOR_H_
