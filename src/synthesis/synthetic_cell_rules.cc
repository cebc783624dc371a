#include "synthesis/synthetic_cell_rules.h"

#include <cmath>
#include <cstddef>

#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom::SyntheticCellRules {
namespace {

// The longest local part and domain of an e-mail address.
constexpr std::size_t kMaxLocalUnits = 64;
constexpr std::size_t kMaxDomainUnits = 255;

}  // namespace

std::int64_t IntegerFromDraw(std::int64_t lo, std::int64_t hi, double r) {
  // hi - lo is worked out in unsigned arithmetic: it can exceed the signed
  // range, and hi - lo + 1 can even reach 2^64.
  const std::uint64_t max_offset = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
  const double size = max_offset == UINT64_MAX ? 0x1.0p64 : static_cast<double>(max_offset + 1);
  const double offset = std::trunc(r * size);
  // The double product can land on hi - lo + 1 itself (or beyond 2^64) when
  // the size is not exact; such draws give hi.
  std::uint64_t whole = max_offset;
  if (offset < static_cast<double>(max_offset)) whole = static_cast<std::uint64_t>(offset);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + whole);
}

double DecimalFromDraw(double lo, double hi, double r) {
  const double width = hi - lo;
  // A flat range would give one value only; spread it by a quarter either
  // side instead.
  if (std::fabs(width) < 0.0001) return (0.75 + 0.5 * r) * lo;
  // Bounds of opposite sign near the double limits have no finite width;
  // weighting the bounds gives the same point of the range without it.
  if (std::isinf(width)) return lo * (1 - r) + hi * r;
  return lo + r * width;
}

std::string_view PathStem(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0) return text;
  return text.substr(0, at);
}

std::string SanitizeEmailLocal(std::string_view text) {
  std::string local = KeepCharacters(text, [](char32_t code_point) {
    return IsLetter(code_point) || IsDecimalDigit(code_point) || code_point == U'-' ||
           code_point == U'.' || code_point == U'_';
  });
  if (local.empty()) local = "user";
  return local;
}

EmailParts EmailPartsOf(const std::vector<std::string_view>& text_samples) {
  if (text_samples.empty()) return {"user", std::string(kDefaultEmailDomain)};
  const std::string_view first = text_samples.front();
  // Cut to the longest parts an address may have, so that one long sample
  // cannot make every generated address as long.
  EmailParts parts{std::string(TruncateUtf16(SanitizeEmailLocal(PathStem(first)), kMaxLocalUnits)),
                   std::string(kDefaultEmailDomain)};
  const std::size_t at = first.find('@');
  if (at != std::string_view::npos) {
    const std::string_view rest = first.substr(at + 1);
    parts.domain = std::string(TruncateUtf16(rest.substr(0, rest.find('@')), kMaxDomainUnits));
  }
  return parts;
}

std::string GenerateEmail(RandomGenerator& random, const EmailParts& parts) {
  std::string address;
  address.reserve(parts.local_part.size() + 6 + parts.domain.size());
  address += parts.local_part;
  address += FormatWholeNumber(random.NextInt(1000, 99999));
  address += '@';
  address += parts.domain;
  return address;
}

}  // namespace tabloom::SyntheticCellRules
