#include "profiling/email_and_guid_patterns.h"

#include <cstddef>

#include "profiling/whole_text_match.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

// [^@\s]+: one or more characters, none "@" or white space.
bool IsEmailPart(std::string_view text) {
  if (text.empty()) return false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = DecodeUtf8At(text, pos);
    if (c == '@' || IsWhiteSpace(c)) return false;
  }
  return true;
}

bool IsEmailWhole(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (!IsEmailPart(local) || !IsEmailPart(domain)) return false;
  // A "." with at least one character on each side: one inside the domain
  // without its first and last characters.
  return domain.size() >= 3 &&
         domain.substr(1, domain.size() - 2).find('.') != std::string_view::npos;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsGuidWhole(std::string_view text) {
  constexpr std::size_t kLength = 36;
  if (text.size() != kLength) return false;
  for (std::size_t i = 0; i < kLength; ++i) {
    const bool dash_position = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash_position ? text[i] != '-' : !IsHexDigit(text[i])) return false;
  }
  return true;
}

}  // namespace

bool MatchesEmailPattern(std::string_view text) { return MatchesWholeText(text, IsEmailWhole); }

bool MatchesGuidPattern(std::string_view text) { return MatchesWholeText(text, IsGuidWhole); }

}  // namespace tabloom
