// Random version-4 UUIDs for `Guid` columns, from the operating system's
// random source rather than the run's generator, so no seed repeats them.
#ifndef TABLOOM_SYNTHESIS_UUID_GENERATOR_H_
#define TABLOOM_SYNTHESIS_UUID_GENERATOR_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tabloom {

class UuidGenerator {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  /// `bytes` as a version-4 UUID: the version nibble set to 4 and the variant
  /// bits to 10, written as 36 characters, lower-case hexadecimal digits in
  /// groups of 8, 4, 4, 4 and 12 joined by "-", without braces.
  static std::string Format(Bytes bytes);

  UuidGenerator() = default;
  UuidGenerator(const UuidGenerator&) = delete;
  UuidGenerator& operator=(const UuidGenerator&) = delete;

  /// A new random UUID in the form of `Format`. Throws as
  /// `SystemRandom::Fill` does.
  std::string Next();

 private:
  // Random bytes are fetched in blocks to spare a system call per value.
  static constexpr std::size_t kBlockSize = 64 * 16;

  std::array<std::uint8_t, kBlockSize> block_{};
  std::size_t used_ = kBlockSize;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_UUID_GENERATOR_H_
