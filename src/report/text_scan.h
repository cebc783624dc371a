// One pass over a text for what the report counts of it: a 64-bit hash,
// equal for equal texts and evenly spread, and whether the text is all
// ASCII (then its length in UTF-16 units is its length in bytes). The text
// is read eight bytes at a time, short texts and tails in two overlapping
// loads, so that no byte is looked at twice in a loop.
#ifndef TABLOOM_REPORT_TEXT_SCAN_H_
#define TABLOOM_REPORT_TEXT_SCAN_H_

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tabloom {

struct TextScan {
  std::uint64_t hash = 0;
  bool ascii = true;
};

namespace text_scan_detail {

template <typename T>
std::uint64_t Load(const char* at) {
  T bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

inline std::uint64_t Step(std::uint64_t h, std::uint64_t bytes) {
  h = (h ^ bytes) * 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 31);
}

}  // namespace text_scan_detail

/// The first and the last bytes of `text` as two numbers: eight of each
/// from eight bytes on, four of each from four, else the first, middle and
/// last byte. Together with the length they tell texts of up to 16 bytes
/// apart exactly.
inline void OuterBytes(std::string_view text, std::uint64_t& first, std::uint64_t& last) {
  using text_scan_detail::Load;
  const char* data = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    first = Load<std::uint64_t>(data);
    last = Load<std::uint64_t>(data + size - 8);
  } else if (size >= 4) {
    first = Load<std::uint32_t>(data);
    last = Load<std::uint32_t>(data + size - 4);
  } else if (size > 0) {
    const auto byte = [data](std::size_t at) {
      return static_cast<std::uint64_t>(static_cast<unsigned char>(data[at]));
    };
    first = byte(0) | byte(size / 2) << 8;
    last = byte(size - 1);
  } else {
    first = 0;
    last = 0;
  }
}

inline TextScan ScanText(std::string_view text) {
  using text_scan_detail::Load;
  using text_scan_detail::Step;
  const char* data = text.data();
  std::size_t size = text.size();
  std::uint64_t h = size * 0x9e3779b97f4a7c15ULL;
  std::uint64_t bits = 0;
  for (; size > 16; data += 8, size -= 8) {
    const std::uint64_t bytes = Load<std::uint64_t>(data);
    bits |= bytes;
    h = Step(h, bytes);
  }
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  OuterBytes(std::string_view(data, size), first, last);
  bits |= first | last;
  h = Step(Step(h, first), last);
  // The finaliser of SplitMix64 spreads the bits over the whole hash.
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return {h, (bits & 0x8080808080808080ULL) == 0};
}

}  // namespace tabloom

#endif  // TABLOOM_REPORT_TEXT_SCAN_H_
