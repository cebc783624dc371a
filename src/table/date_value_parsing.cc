#include "table/date_value_parsing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "table/clock.h"
#include "table/errors.h"
#include "table/unicode_text.h"

namespace tabloom::DateValueParsing {
namespace {

// ---------------------------------------------------------------------------
// Tokens
//
// Both readers work on the same token list: maximal runs of ASCII digits,
// maximal runs of ASCII letters, and single separator characters. White space
// between tokens is dropped but remembered on the token after it, because a
// blank in a fixed pattern must be matched by one. Any other character ends
// the attempt at once, which is what keeps e-mail addresses, currency
// amounts, parenthesised phone numbers and most free text out cheaply.

enum class TokenKind { kNumber, kWord, kSymbol };

struct Token {
  TokenKind kind = TokenKind::kSymbol;
  std::string_view text;
  bool space_before = false;
};

// The longest date this module reads ("Wednesday, September 30, 2024
// 10:30:00.1234567 a.m. +05:30") has 22 tokens; anything longer is not a date.
constexpr std::size_t kMaxTokens = 24;

class TokenList {
 public:
  std::size_t size() const { return size_; }
  const Token& operator[](std::size_t i) const { return tokens_[i]; }
  bool Push(const Token& token) {
    if (size_ == kMaxTokens) return false;
    tokens_[size_++] = token;
    return true;
  }

 private:
  std::array<Token, kMaxTokens> tokens_{};
  std::size_t size_ = 0;
};

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(char c) {
  return c == '-' || c == '/' || c == '.' || c == ',' || c == ':' || c == '+';
}

bool Tokenize(std::string_view text, TokenList& tokens) {
  bool space = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    const std::size_t start = pos;
    Token token;
    token.space_before = space;
    if (IsAsciiDigit(c)) {
      while (pos < text.size() && IsAsciiDigit(text[pos])) ++pos;
      token.kind = TokenKind::kNumber;
    } else if (IsAsciiLetter(c)) {
      while (pos < text.size() && IsAsciiLetter(text[pos])) ++pos;
      token.kind = TokenKind::kWord;
    } else if (IsSeparator(c)) {
      ++pos;
      token.kind = TokenKind::kSymbol;
    } else {
      if (!IsWhiteSpace(DecodeUtf8At(text, pos))) return false;
      space = true;
      continue;
    }
    token.text = text.substr(start, pos - start);
    if (!tokens.Push(token)) return false;
    space = false;
  }
  return true;
}

// The value of a run of at most nine digits (longer runs are never a date
// part, and nine digits cannot overflow an int).
int DigitValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsLower(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (LowerAscii(word[i]) != lower[i]) return false;
  }
  return true;
}

constexpr std::array<std::string_view, 12> kMonthNames = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};
constexpr std::array<std::string_view, 7> kDayNames = {"sunday",   "monday", "tuesday", "wednesday",
                                                       "thursday", "friday", "saturday"};

// 1 to 12 when `word` is the full English name of a month, else 0.
int FullMonth(std::string_view word) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (EqualsLower(word, kMonthNames[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

// 1 to 12 when `word` is the three-letter English abbreviation of a month.
int AbbreviatedMonth(std::string_view word) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (EqualsLower(word, kMonthNames[i].substr(0, 3))) return static_cast<int>(i) + 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The parts a reader found, turned into a date-time at the end.

struct Parts {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::int64_t fraction_ticks = 0;  // Below one second, may round up to it.
};

bool IsValidTime(const Parts& parts) {
  return parts.hour >= 0 && parts.hour <= 23 && parts.minute >= 0 && parts.minute <= 59 &&
         parts.second >= 0 && parts.second <= 59;
}

// The wall-clock date-time of `parts`, or nothing when the day does not exist
// or the time of day is out of range.
std::optional<std::int64_t> ToTicks(const Parts& parts) {
  if (!DateTime::IsValidDate(parts.year, parts.month, parts.day) || !IsValidTime(parts)) {
    return std::nullopt;
  }
  const std::int64_t ticks = DateTime::FromParts(parts.year, parts.month, parts.day, parts.hour,
                                                 parts.minute, parts.second)
                                 .Ticks() +
                             parts.fraction_ticks;
  if (ticks > DateTime::kMaxTicks) return std::nullopt;
  return ticks;
}

// ---------------------------------------------------------------------------
// The fixed patterns. Pattern letters: yyyy four digits; MM and dd two; M and
// d one or two; MMM and MMMM an abbreviated or full English month name; HH,
// mm and ss two digits; fff three digits of milliseconds. Every other
// character must appear as itself, and a blank in the pattern needs white
// space in the text. White space is allowed around every element.

// In the order they are tried; the first full match wins.
// clang-format off
constexpr std::array<std::string_view, 13> kExactPatterns = {
    "yyyy-MM-dd",
    "yyyy/MM/dd",
    "MM/dd/yyyy",
    "M/d/yyyy",
    "dd/MM/yyyy",
    "d/M/yyyy",
    "MM-dd-yyyy",
    "dd-MM-yyyy",
    "MMM d, yyyy",
    "MMMM d, yyyy",
    "yyyy-MM-ddTHH:mm:ss",
    "yyyy-MM-ddTHH:mm:ss.fff",
    "yyyy-MM-dd HH:mm:ss",
};
// clang-format on

bool IsPatternLetter(char c) {
  return c == 'y' || c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's' || c == 'f';
}

// Matches one pattern letter run against one token and stores its value.
bool MatchField(char letter, std::size_t run, const Token& token, Parts& parts) {
  if (letter == 'M' && run >= 3) {
    if (token.kind != TokenKind::kWord) return false;
    parts.month = run == 3 ? AbbreviatedMonth(token.text) : FullMonth(token.text);
    return parts.month != 0;
  }
  if (token.kind != TokenKind::kNumber) return false;
  const std::size_t digits = token.text.size();
  // A single letter (M, d) takes one or two digits; a repeated letter takes
  // exactly as many digits as it has letters.
  if (run == 1 ? (digits < 1 || digits > 2) : digits != run) return false;
  const int value = DigitValue(token.text);
  switch (letter) {
    case 'y': parts.year = value; break;
    case 'M': parts.month = value; break;
    case 'd': parts.day = value; break;
    case 'H': parts.hour = value; break;
    case 'm': parts.minute = value; break;
    case 's': parts.second = value; break;
    case 'f': parts.fraction_ticks = value * DateTime::kTicksPerMillisecond; break;
    default: return false;
  }
  return true;
}

std::optional<std::int64_t> MatchExactPattern(std::string_view pattern, const TokenList& tokens) {
  Parts parts;
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == ' ') {
      if (next >= tokens.size() || !tokens[next].space_before) return std::nullopt;
      ++i;
      continue;
    }
    if (next >= tokens.size()) return std::nullopt;
    const Token& token = tokens[next++];
    if (IsPatternLetter(c)) {
      std::size_t run = 1;
      while (i + run < pattern.size() && pattern[i + run] == c) ++run;
      if (!MatchField(c, run, token, parts)) return std::nullopt;
      i += run;
    } else {
      if (token.text.size() != 1 || token.text[0] != c) return std::nullopt;
      ++i;
    }
  }
  if (next != tokens.size()) return std::nullopt;
  return ToTicks(parts);
}

// ---------------------------------------------------------------------------
// The general reader. It reads, in order:
//
//   [weekday [.] [,]] date [[,] time] [zone]      or      time [zone]
//
// where a date is one of
//   yyyy-M-d  yyyy/M/d  yyyy.M.d                  (ISO order; "T" may follow)
//   M/d/yy[yy]  M-d-yy[yy]                        (US order, else day first)
//   d.M.yyyy  dd.MM.yy                            (always day first)
//   Month d [,] [yyyy]   d Month [,] [yyyy]   Month yyyy
//   d-Mon-yy[yy]  d/Mon/yy[yy]  d.Mon.yyyy
// a month name is full or abbreviated, with an optional "." after it; a time
// is H[:mm[:ss[.fraction]]] with an optional AM/PM designator (the hour alone
// needs one); a zone, allowed after a date and time only, is "Z", "UTC",
// "GMT" or an offset +hh:mm, +hhmm or +hh of at most 14 hours.
//
// Every element must be used: leftovers fail the whole text. Bare numbers,
// a month name alone, a number and a month without a day, numeric dates
// without a year and dotted triples with a one-digit day or month before a
// two-digit year (version numbers such as 3.10.12) are not dates.
//
// This reader stands for both the invariant reading and the reading under
// the user's conventions: the machine's conventions are the invariant ones
// (English names, month/day/year order), so a second pass would repeat the
// first.

// Two-digit years 00-29 are 2000s, 30-99 are 1900s: the window spreadsheet
// programs use when such a date is typed, so a sample reads as its own program
// showed it.
constexpr int kTwoDigitYearPivot = 30;

class GeneralReader {
 public:
  explicit GeneralReader(const TokenList& tokens) : tokens_(tokens) {}

  std::optional<DateTime> Read() {
    Parts parts;
    int weekday = -1;
    bool has_date = false;
    bool has_year = true;
    bool has_time = false;

    if (const std::optional<int> day_name = Weekday()) {
      weekday = *day_name;
      SkipSymbol('.');
      SkipSymbol(',');
    }
    bool iso_date = false;
    if (ReadDate(parts, has_year, iso_date)) {
      has_date = true;
      if (iso_date && AtWord("t")) {
        ++next_;
        if (!ReadTime(parts)) return std::nullopt;
        has_time = true;
      } else {
        const std::size_t before_comma = next_;
        SkipSymbol(',');
        has_time = ReadTime(parts);
        if (!has_time) next_ = before_comma;
      }
    } else {
      if (weekday >= 0) return std::nullopt;
      next_ = 0;
      has_time = ReadTime(parts);
      if (!has_time) return std::nullopt;
    }
    // A zone only follows a date and a time: after a time alone, "10:30-11:30"
    // is a range of times, not a moment eleven and a half hours west.
    std::optional<std::int64_t> offset_minutes;
    if (has_date && has_time) {
      offset_minutes = Zone();
      if (!zone_ok_) return std::nullopt;
    }
    if (next_ != tokens_.size()) return std::nullopt;

    if (!has_date || !has_year) {
      const DateTime today = Clock::Today();
      parts.year = today.Year();
      if (!has_date) {
        parts.month = today.Month();
        parts.day = today.Day();
      }
    }
    const std::optional<std::int64_t> wall = ToTicks(parts);
    if (!wall) return std::nullopt;
    if (weekday >= 0 && DayOfWeek(*wall) != weekday) return std::nullopt;
    if (!offset_minutes) return DateTime(*wall, DateTimeKind::Local);

    // A moment with a zone: back to UTC, then to the machine's local time.
    const std::int64_t utc = *wall - *offset_minutes * 60 * DateTime::kTicksPerSecond;
    if (utc < 0 || utc > DateTime::kMaxTicks) return std::nullopt;
    try {
      return Clock::UtcToLocal(DateTime(utc));
    } catch (const Error&) {
      return std::nullopt;
    }
  }

 private:
  // 0 (Sunday) to 6 (Saturday); 0001-01-01 was a Monday.
  static int DayOfWeek(std::int64_t ticks) {
    return static_cast<int>((ticks / DateTime::kTicksPerDay + 1) % 7);
  }

  const Token* Peek(std::size_t ahead = 0) const {
    return next_ + ahead < tokens_.size() ? &tokens_[next_ + ahead] : nullptr;
  }

  bool AtSymbol(char c, std::size_t ahead = 0) const {
    const Token* token = Peek(ahead);
    return token != nullptr && token->kind == TokenKind::kSymbol && token->text[0] == c;
  }

  bool AtWord(std::string_view lower, std::size_t ahead = 0) const {
    const Token* token = Peek(ahead);
    return token != nullptr && token->kind == TokenKind::kWord && EqualsLower(token->text, lower);
  }

  // The number at `ahead` when it has between `min_digits` and `max_digits`
  // digits.
  std::optional<int> NumberAt(std::size_t ahead, std::size_t min_digits,
                              std::size_t max_digits) const {
    const Token* token = Peek(ahead);
    if (token == nullptr || token->kind != TokenKind::kNumber) return std::nullopt;
    if (token->text.size() < min_digits || token->text.size() > max_digits) return std::nullopt;
    return DigitValue(token->text);
  }

  void SkipSymbol(char c) {
    if (AtSymbol(c)) ++next_;
  }

  std::optional<int> Weekday() {
    const Token* token = Peek();
    if (token == nullptr || token->kind != TokenKind::kWord) return std::nullopt;
    for (std::size_t i = 0; i < kDayNames.size(); ++i) {
      if (EqualsLower(token->text, kDayNames[i]) ||
          EqualsLower(token->text, kDayNames[i].substr(0, 3))) {
        ++next_;
        return static_cast<int>(i);
      }
    }
    return std::nullopt;
  }

  // A month name at `ahead`, full or abbreviated ("Sept" too); returns the
  // month and the number of tokens it takes with an optional trailing ".".
  std::optional<std::pair<int, std::size_t>> MonthAt(std::size_t ahead) const {
    const Token* token = Peek(ahead);
    if (token == nullptr || token->kind != TokenKind::kWord) return std::nullopt;
    int month = FullMonth(token->text);
    if (month == 0) month = AbbreviatedMonth(token->text);
    if (month == 0 && EqualsLower(token->text, "sept")) month = 9;
    if (month == 0) return std::nullopt;
    return std::pair{month, AtSymbol('.', ahead + 1) ? std::size_t{2} : std::size_t{1}};
  }

  static int ExpandYear(int year, std::size_t digits) {
    if (digits != 2) return year;
    return year < kTwoDigitYearPivot ? 2000 + year : 1900 + year;
  }

  bool ReadDate(Parts& parts, bool& has_year, bool& iso) {
    has_year = true;
    iso = false;
    return ReadNumericDate(parts, iso) || ReadDayMonthDate(parts, has_year) ||
           ReadMonthFirstDate(parts, has_year);
  }

  // yyyy-M-d with "-", "/" or "."; M/d/yy and M-d-yy, or the day first when
  // the first number is no month; d.M.yyyy and dd.MM.yy always day first.
  bool ReadNumericDate(Parts& parts, bool& iso) {
    if (!AtSymbol('-', 1) && !AtSymbol('/', 1) && !AtSymbol('.', 1)) return false;
    const char separator = Peek(1)->text[0];
    if (!AtSymbol(separator, 3)) return false;
    if (const auto year = NumberAt(0, 4, 4)) {
      const auto month = NumberAt(2, 1, 2);
      const auto day = NumberAt(4, 1, 2);
      if (!month || !day) return false;
      parts.year = *year;
      parts.month = *month;
      parts.day = *day;
      iso = true;
      next_ += 5;
      return true;
    }
    if (separator == '.') return ReadDottedDate(parts);
    const auto month = NumberAt(0, 1, 2);
    const auto day = NumberAt(2, 1, 2);
    const auto year = NumberAt(4, 2, 4);
    if (!month || !day || !year || Peek(4)->text.size() == 3) return false;
    // Month first, as in the fixed patterns; when the first number cannot be
    // a month, the day comes first (15.01.2024, 13-04-24), as those patterns
    // fall back to day-first too.
    const bool day_first = *month > 12 && *day <= 12;
    parts.month = day_first ? *day : *month;
    parts.day = day_first ? *month : *day;
    parts.year = ExpandYear(*year, Peek(4)->text.size());
    next_ += 5;
    return true;
  }

  // Dates written with dots are day first wherever they are written that
  // way, so 03.01.2024 is 3 January whatever the numbers allow: a column
  // read partly month first would mix two calendars. A two-digit year needs
  // two-digit days and months (dd.MM.yy), so that version numbers such as
  // 1.5.24 or 3.10.12 stay text.
  bool ReadDottedDate(Parts& parts) {
    const auto day = NumberAt(0, 1, 2);
    const auto month = NumberAt(2, 1, 2);
    const auto year = NumberAt(4, 2, 4);
    if (!day || !month || !year) return false;
    const std::size_t year_digits = Peek(4)->text.size();
    if (year_digits == 3) return false;
    if (year_digits == 2 && (Peek(0)->text.size() != 2 || Peek(2)->text.size() != 2)) return false;
    parts.day = *day;
    parts.month = *month;
    parts.year = ExpandYear(*year, year_digits);
    next_ += 5;
    return true;
  }

  // d Month [,] [yyyy], and d-Mon-yy with "-", "/" or ".".
  bool ReadDayMonthDate(Parts& parts, bool& has_year) {
    const auto day = NumberAt(0, 1, 2);
    if (!day) return false;
    if (AtSymbol('-', 1) || AtSymbol('/', 1) || AtSymbol('.', 1)) {
      const char separator = Peek(1)->text[0];
      // The separator follows the month directly: no abbreviation dot here.
      const auto month = MonthAt(2);
      if (!month || !AtSymbol(separator, 3)) return false;
      const auto year = NumberAt(4, separator == '.' ? 4 : 2, 4);
      if (!year || Peek(4)->text.size() == 3) return false;
      parts.day = *day;
      parts.month = month->first;
      parts.year = ExpandYear(*year, Peek(4)->text.size());
      next_ += 5;
      return true;
    }
    const auto month = MonthAt(1);
    if (!month) return false;
    parts.day = *day;
    parts.month = month->first;
    next_ += 1 + month->second;
    ReadOptionalYear(parts, has_year);
    return true;
  }

  // Month d [,] [yyyy], and Month yyyy (the first of that month).
  bool ReadMonthFirstDate(Parts& parts, bool& has_year) {
    const auto month = MonthAt(0);
    if (!month) return false;
    const std::size_t width = month->second;
    if (const auto year = NumberAt(width, 4, 4)) {
      parts.month = month->first;
      parts.day = 1;
      parts.year = *year;
      next_ += width + 1;
      return true;
    }
    const auto day = NumberAt(width, 1, 2);
    if (!day) return false;
    parts.month = month->first;
    parts.day = *day;
    next_ += width + 1;
    ReadOptionalYear(parts, has_year);
    return true;
  }

  // [,] yyyy after a day and month. Without it the year is the current one.
  void ReadOptionalYear(Parts& parts, bool& has_year) {
    const std::size_t comma = AtSymbol(',') ? 1 : 0;
    if (const auto year = NumberAt(comma, 4, 4)) {
      parts.year = *year;
      next_ += comma + 1;
      has_year = true;
      return;
    }
    has_year = false;
  }

  // H:mm[:ss[.f...]] [AM|PM], or H AM|PM.
  bool ReadTime(Parts& parts) {
    const std::size_t start = next_;
    const auto hour = NumberAt(0, 1, 2);
    if (!hour) return false;
    ++next_;
    int minute = 0;
    int second = 0;
    std::int64_t fraction = 0;
    bool has_minutes = false;
    if (AtSymbol(':')) {
      const auto minutes = NumberAt(1, 2, 2);
      if (!minutes) {
        next_ = start;
        return false;
      }
      minute = *minutes;
      has_minutes = true;
      next_ += 2;
      if (AtSymbol(':')) {
        const auto seconds = NumberAt(1, 2, 2);
        if (!seconds) {
          next_ = start;
          return false;
        }
        second = *seconds;
        next_ += 2;
        if (AtSymbol('.') && Peek(1) != nullptr && Peek(1)->kind == TokenKind::kNumber) {
          fraction = FractionTicks(Peek(1)->text);
          next_ += 2;
        }
      }
    }
    const std::optional<bool> pm = Designator();
    int hour24 = *hour;
    if (pm) {
      if (hour24 > 12) {
        next_ = start;
        return false;
      }
      hour24 = hour24 % 12 + (*pm ? 12 : 0);
    } else if (!has_minutes) {
      next_ = start;
      return false;
    }
    parts.hour = hour24;
    parts.minute = minute;
    parts.second = second;
    parts.fraction_ticks = fraction;
    return true;
  }

  // Digits after the decimal point as ticks, rounded half up to seven digits.
  static std::int64_t FractionTicks(std::string_view digits) {
    std::int64_t ticks = 0;
    for (std::size_t i = 0; i < 7; ++i) {
      ticks = ticks * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    if (digits.size() > 7 && digits[7] >= '5') ++ticks;
    return ticks;
  }

  // AM / PM / A.M. / P.M.: true for PM, false for AM.
  std::optional<bool> Designator() {
    if (AtWord("am") || AtWord("pm")) {
      const bool pm = AtWord("pm");
      ++next_;
      return pm;
    }
    if ((AtWord("a") || AtWord("p")) && AtSymbol('.', 1) && AtWord("m", 2)) {
      const bool pm = AtWord("p");
      next_ += 3;
      SkipSymbol('.');
      return pm;
    }
    return std::nullopt;
  }

  // The zone after a time as minutes east of UTC; nothing when there is none.
  // Sets `zone_ok_` to false for a malformed zone.
  std::optional<std::int64_t> Zone() {
    zone_ok_ = true;
    if (AtWord("z") || AtWord("utc") || AtWord("gmt")) {
      ++next_;
      return 0;
    }
    if (!AtSymbol('+') && !AtSymbol('-')) return std::nullopt;
    const int sign = AtSymbol('-') ? -1 : 1;
    int hours = 0;
    int minutes = 0;
    if (const auto joined = NumberAt(1, 4, 4)) {
      hours = *joined / 100;
      minutes = *joined % 100;
      next_ += 2;
    } else if (const auto hh = NumberAt(1, 2, 2)) {
      hours = *hh;
      next_ += 2;
      if (AtSymbol(':')) {
        const auto mm = NumberAt(1, 2, 2);
        if (!mm) {
          zone_ok_ = false;
          return std::nullopt;
        }
        minutes = *mm;
        next_ += 2;
      }
    } else {
      zone_ok_ = false;
      return std::nullopt;
    }
    if (hours > 14 || minutes > 59 || (hours == 14 && minutes > 0)) {
      zone_ok_ = false;
      return std::nullopt;
    }
    return sign * (hours * 60 + minutes);
  }

  const TokenList& tokens_;
  std::size_t next_ = 0;
  bool zone_ok_ = true;
};

bool HasAsciiDigit(std::string_view text) {
  for (char c : text) {
    if (IsAsciiDigit(c)) return true;
  }
  return false;
}

}  // namespace

bool TryParseDate(std::string_view text, DateTime& out) {
  out = DateTime();
  const std::string_view trimmed = TrimWhiteSpace(text);
  // Every accepted form has a digit; most text cells have none.
  if (trimmed.empty() || !HasAsciiDigit(trimmed)) return false;
  TokenList tokens;
  if (!Tokenize(trimmed, tokens)) return false;

  for (std::string_view pattern : kExactPatterns) {
    if (const std::optional<std::int64_t> ticks = MatchExactPattern(pattern, tokens)) {
      out = DateTime(*ticks, DateTimeKind::Local);
      return true;
    }
  }
  if (const std::optional<DateTime> general = GeneralReader(tokens).Read()) {
    out = *general;
    return true;
  }
  return false;
}

}  // namespace tabloom::DateValueParsing
