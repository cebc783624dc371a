/*
 * Learns and reads the way e-mail local parts are built from names. Learn drops each local part's
 * trailing digits, splits its letters into runs and names the runs with the person name lists. It
 * then takes the style most parts vote for, adding "{n}" when most end in digits. TryParse turns a
 * style text into literal and name pieces.
 */
#include "profiling/email_local_style.h"

#include <cstddef>
#include <map>
#include <optional>

#include "profiling/person_name_lists.h"

namespace tabloom::EmailLocalStyle {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsFirst(std::string_view word) { return PersonNameLists::FindFirstName(word).has_value(); }
bool IsLast(std::string_view word) { return PersonNameLists::FindLastName(word).has_value(); }

// The name must begin with a lower-case ASCII letter for the upper-casing to be right.
std::string Token(std::string_view name, bool capitalized) {
  std::string token = "{";
  token += name;
  if (capitalized) token[1] = static_cast<char>(token[1] - 'a' + 'A');
  return token + "}";
}

// The style of one local part, without its number; none when it holds no
// letter.
std::optional<std::string> StyleOf(std::string_view local, bool& ends_in_digits) {
  // Trailing digits go first, so "liam.brown7" reads as "liam.brown".
  std::size_t end = local.size();
  while (end > 0 && IsDigit(local[end - 1])) --end;
  ends_in_digits = end < local.size();
  local = local.substr(0, end);
  std::vector<std::string_view> runs;
  char separator = '.';
  std::size_t start = 0;
  // Each pass takes one run of letters and skips the one character after it, so digits and marks
  // such as "+" split runs too.
  while (start < local.size()) {
    std::size_t stop = start;
    while (stop < local.size() && IsLetter(local[stop])) ++stop;
    if (stop > start) runs.push_back(local.substr(start, stop - start));
    // Only the character right after the first run sets the separator; any other character leaves
    // it ".".
    if (stop < local.size() && runs.size() == 1 &&
        (local[stop] == '.' || local[stop] == '_' || local[stop] == '-')) {
      separator = local[stop];
    }
    start = stop + 1;
  }
  if (runs.empty()) return std::nullopt;
  // The first run's first letter sets the case of every token.
  const bool capitalized = IsUpper(runs.front().front());
  const std::string first = Token("first", capitalized);
  const std::string last = Token("last", capitalized);
  if (runs.size() >= 2) {
    const std::string_view a = runs[0];
    const std::string_view b = runs[1];
    const std::string sep(1, separator);
    // Reversed order needs a family name that is not also a given name, followed by a given name.
    // Any other pair of runs reads as given then family name.
    if (IsLast(a) && IsFirst(b) && !IsFirst(a)) return last + sep + first;
    if (a.size() == 1) return Token("f", capitalized) + sep + last;
    if (b.size() == 1) return first + sep + Token("l", capitalized);
    return first + sep + last;
  }
  const std::string_view run = runs.front();
  if (IsFirst(run)) return first;
  // "athompson" reads as an initial plus a family name, and "avat" as a given name plus an
  // initial. A run matching nothing becomes "{first}{last}".
  if (run.size() > 2 && IsLast(run.substr(1))) return Token("f", capitalized) + last;
  if (run.size() > 2 && IsFirst(run.substr(0, run.size() - 1))) {
    return first + Token("l", capitalized);
  }
  return first + last;
}

}  // namespace

std::string Learn(const std::vector<std::string_view>& addresses) {
  std::map<std::string, int> votes;
  int with_digits = 0;
  int counted = 0;
  for (const std::string_view address : addresses) {
    const std::string_view local = address.substr(0, address.find('@'));
    bool digits = false;
    if (const std::optional<std::string> style = StyleOf(local, digits)) {
      ++votes[*style];
      ++counted;
      if (digits) ++with_digits;
    }
  }
  std::string best = "{first}.{last}";
  int best_votes = 0;
  for (const auto& [style, count] : votes) {
    // Only strictly more votes replace the leader, and the map is in text order, so a tie goes to
    // the style that sorts first.
    if (count > best_votes) {
      best = style;
      best_votes = count;
    }
  }
  // Only parts with letters count; 2 of 3 ending in digits is more than half.
  if (counted > 0 && with_digits * 2 > counted) best += "{n}";
  return best;
}

bool TryParse(std::string_view text, std::vector<Piece>& out, std::string& error) {
  std::vector<Piece> pieces;
  bool names = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '{') {
      if (!IsLetter(c) && !IsDigit(c) && c != '.' && c != '_' && c != '-') {
        error = "an e-mail style holds '" + std::string(1, c) + "', which an address cannot";
        return false;
      }
      // Consecutive literal characters join one piece.
      if (pieces.empty() || pieces.back().kind != Piece::Kind::Literal) pieces.emplace_back();
      pieces.back().literal += c;
      continue;
    }
    // Searches from the brace itself. Without a closing brace the rest of the text is the name,
    // which is reported unknown with no brace in the message.
    const std::size_t close = text.find('}', i);
    const std::string_view name =
        close == std::string_view::npos ? text.substr(i + 1) : text.substr(i + 1, close - i - 1);
    static const std::map<std::string_view, Piece::Kind, std::less<>> kinds = {
        {"first", Piece::Kind::First},   {"last", Piece::Kind::Last},
        {"f", Piece::Kind::FirstLetter}, {"l", Piece::Kind::LastLetter},
        {"First", Piece::Kind::First},   {"Last", Piece::Kind::Last},
        {"F", Piece::Kind::FirstLetter}, {"L", Piece::Kind::LastLetter},
        {"n", Piece::Kind::Number},
    };
    const auto found = close == std::string_view::npos ? kinds.end() : kinds.find(name);
    if (found == kinds.end()) {
      error = "an e-mail style has the unknown piece '{" + std::string(name) +
              (close == std::string_view::npos ? "'" : "}'");
      return false;
    }
    Piece piece;
    piece.kind = found->second;
    piece.capitalized = IsUpper(name.front());
    if (piece.kind != Piece::Kind::Number) names = true;
    pieces.push_back(std::move(piece));
    // The loop's increment then steps past the closing brace.
    i = close;
  }
  if (!names) {
    error = "an e-mail style needs a given or family name";
    return false;
  }
  // pieces is local, so out changes only on success.
  out = std::move(pieces);
  return true;
}

}  // namespace tabloom::EmailLocalStyle
