#include "synthesis/uuid_generator.h"

#include <algorithm>

#include "synthesis/system_random.h"

namespace tabloom {

std::string UuidGenerator::Format(Bytes bytes) {
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0Fu) | 0x40u);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3Fu) | 0x80u);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0Fu];
  }
  return text;
}

std::string UuidGenerator::Next() {
  if (used_ == block_.size()) {
    SystemRandom::Fill(block_.data(), block_.size());
    used_ = 0;
  }
  Bytes bytes;
  std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(used_), bytes.size(), bytes.begin());
  used_ += bytes.size();
  return Format(bytes);
}

}  // namespace tabloom
