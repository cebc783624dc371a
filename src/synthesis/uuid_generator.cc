/*
 * Turns 16 random bytes into version-4 UUID text. `Generate` fills the bytes from two 64-bit
 * outputs, low byte first, and `Format` writes them as hex, forcing the version and variant bits.
 */
#include "synthesis/uuid_generator.h"

#include <cstddef>

namespace tabloom::UuidGenerator {

std::string Format(const Bytes& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  // The hyphens stand before bytes 4, 6, 8 and 10.
  std::string text(36, '-');
  std::size_t out = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Skipping a slot leaves its prefilled '-': byte 4 goes to positions 9 and 10, after the
    // hyphen at 8.
    if (i == 4 || i == 6 || i == 8 || i == 10) ++out;
    unsigned byte = bytes[i];
    if (i == 6) byte = (byte & 0x0Fu) | 0x40u;
    if (i == 8) byte = (byte & 0x3Fu) | 0x80u;
    text[out++] = kHex[byte >> 4];
    text[out++] = kHex[byte & 0x0Fu];
  }
  return text;
}

std::string Generate(RandomGenerator& random) {
  Bytes bytes;
  for (std::size_t half = 0; half < 2; ++half) {
    std::uint64_t word = random.NextUInt64();
    for (std::size_t i = 0; i < 8; ++i, word >>= 8) {
      bytes[half * 8 + i] = static_cast<std::uint8_t>(word);
    }
  }
  return Format(bytes);
}

}  // namespace tabloom::UuidGenerator
