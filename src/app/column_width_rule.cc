#include "app/column_width_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "table/unicode_text.h"

namespace tabloom::ColumnWidthRule {
namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

// Room for the margins on both sides of a cell's text, and for letters wider
// than the digits that the width unit is measured in.
constexpr double kPadding = 2;

// A flat range is spread by up to a quarter on either side when generated.
constexpr double kFlatRangeSpread = 1.25;

// The longest texts the fixed word lists give: "Charlotte Rodriguez", a
// first or last name, and a street address with an apartment number.
constexpr std::size_t kLongestRealisticName = 19;
constexpr std::size_t kLongestListedName = 9;
constexpr std::size_t kLongestAddress = 36;

// "-" and the digits of `value`.
std::size_t WholeNumberChars(std::int64_t value) {
  std::size_t chars = value < 0 ? 2 : 1;
  // Work on the negative side, which holds every magnitude.
  for (std::int64_t rest = value < 0 ? value : -value; rest <= -10; rest /= 10) ++chars;
  return chars;
}

// The digits of the whole part of `magnitude`, at least one.
std::size_t IntegerDigits(double magnitude) {
  if (!(magnitude >= 10)) return 1;
  if (!std::isfinite(magnitude)) return 309;  // The digits of the largest double.
  return static_cast<std::size_t>(std::floor(std::log10(magnitude))) + 1;
}

// The largest magnitude a decimal or money column gives.
double LargestMagnitude(const ColumnProfile& profile) {
  const double largest = std::max(std::fabs(profile.DecimalMin()), std::fabs(profile.DecimalMax()));
  return largest * kFlatRangeSpread;
}

// The widest of `texts` on screen. Views of one stored text (as a profile
// holds a text that many cells repeat) are measured once.
std::size_t LongestText(const std::vector<std::string_view>& texts) {
  std::size_t longest = 0;
  std::unordered_set<const char*> measured;
  for (std::string_view text : texts) {
    // A text takes no more columns than it has UTF-8 bytes.
    if (text.size() <= longest || !measured.insert(text.data()).second) continue;
    longest = std::max(longest, DisplayWidth(text));
  }
  return longest;
}

// The largest magnitude a number column gives, and whether it can be
// negative.
std::pair<double, bool> NumberReach(const ColumnProfile& profile, std::int64_t largest_row_id) {
  const ColumnDataKind kind = profile.Kind();
  if (kind == ColumnDataKind::Integer) {
    return {std::max(std::fabs(static_cast<double>(profile.IntegerMin())),
                     std::fabs(static_cast<double>(profile.IntegerMax())) + 100),
            profile.IntegerMin() < 0};
  }
  if (kind == ColumnDataKind::Decimal || kind == ColumnDataKind::Currency) {
    return {LargestMagnitude(profile), std::min(profile.DecimalMin(), profile.DecimalMax()) < 0};
  }
  // Ids and sequences.
  return {static_cast<double>(std::max<std::int64_t>(profile.NextSequentialValue(), 0)) +
              static_cast<double>(largest_row_id),
          false};
}

std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
  std::size_t next = pos;
  (void)DecodeUtf8At(text, next);
  return next - pos;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoreCase(std::string_view text, std::size_t pos, std::string_view word) {
  return text.size() - pos >= word.size() &&
         EqualsIgnoreAsciiCase(text.substr(pos, word.size()), word);
}

// The first section of a number format code: up to the first ";" outside
// quotes, brackets and escapes.
std::string_view FirstSection(std::string_view code) {
  bool quoted = false;
  bool bracketed = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      quoted = c != '"';
    } else if (bracketed) {
      bracketed = c != ']';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracketed = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == ';') {
      return code.substr(0, i);
    }
  }
  return code;
}

}  // namespace

std::size_t KeptFormatChars(std::string_view code, const ColumnProfile& profile,
                            std::int64_t largest_row_id) {
  const std::string_view section = FirstSection(code);
  auto [magnitude, negative] = NumberReach(profile, largest_row_id);
  if (section.find('%') != std::string_view::npos) magnitude *= 100;
  std::size_t chars = negative ? 1 : 0;
  for (std::size_t i = 0; i < section.size();) {
    const char c = section[i];
    if (c == '"') {
      const std::size_t end = std::min(section.find('"', i + 1), section.size());
      chars += Utf16Length(section.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '\\') {
      chars += 1;
      i += 1 + (i + 1 < section.size() ? Utf8CharLength(section, i + 1) : 0);
    } else if (c == '_') {
      chars += 1;  // Room as wide as the next character.
      i += 1 + (i + 1 < section.size() ? Utf8CharLength(section, i + 1) : 0);
    } else if (c == '*') {
      i += 1 + (i + 1 < section.size() ? Utf8CharLength(section, i + 1) : 0);
    } else if (c == '[') {
      const std::size_t end = std::min(section.find(']', i), section.size());
      const std::string_view inside = section.substr(i + 1, end - i - 1);
      if (inside.starts_with('$')) {
        // A currency symbol and locale: [$€-407].
        chars += Utf16Length(inside.substr(1, inside.find('-') - 1));
      } else if (!inside.empty() && std::all_of(inside.begin(), inside.end(), [](char l) {
                   return Lower(l) == 'h' || Lower(l) == 'm' || Lower(l) == 's';
                 })) {
        // Elapsed hours, minutes or seconds: as many digits as the longest
        // duration needs.
        const double per_day = Lower(inside[0]) == 'h'   ? 24
                               : Lower(inside[0]) == 'm' ? 1440
                                                         : 86400;
        chars += std::max(inside.size(), IntegerDigits(magnitude * per_day));
      }
      i = end + 1;
    } else if (c == '0' || c == '#' || c == '?' ||
               (c == '.' && i + 1 < section.size() &&
                (section[i + 1] == '0' || section[i + 1] == '#' || section[i + 1] == '?'))) {
      std::size_t whole = 0;
      std::size_t decimals = 0;
      bool point = false;
      bool grouped = false;
      for (; i < section.size(); ++i) {
        const char d = section[i];
        if (d == '0' || d == '#' || d == '?') {
          (point ? decimals : whole) += 1;
        } else if (d == '.' && !point) {
          point = true;
        } else if (d == ',' && !point) {
          grouped = true;
        } else {
          break;
        }
      }
      std::size_t digits = std::max(whole, IntegerDigits(magnitude));
      if (grouped) digits += (digits - 1) / 3;
      chars += digits + (point ? 1 + decimals : 0);
    } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
               (section[i + 1] == '+' || section[i + 1] == '-')) {
      i += 2;
      chars += 2;
      while (i < section.size() && (section[i] == '0' || section[i] == '#')) {
        ++chars;
        ++i;
      }
    } else if (StartsWithIgnoreCase(section, i, "General")) {
      chars += IntegerDigits(magnitude) + 5;
      i += 7;
    } else if (StartsWithIgnoreCase(section, i, "AM/PM")) {
      chars += 2;
      i += 5;
    } else if (StartsWithIgnoreCase(section, i, "A/P")) {
      chars += 1;
      i += 3;
    } else if (IsAsciiLetter(c)) {
      std::size_t run = 1;
      while (i + run < section.size() && Lower(section[i + run]) == Lower(c)) ++run;
      i += run;
      switch (Lower(c)) {
        case 'y': chars += run <= 2 ? 2 : 4; break;
        case 'm': chars += run >= 5 ? 1 : run == 4 ? 9 : run == 3 ? 3 : 2; break;
        case 'd': chars += run >= 4 ? 9 : run == 3 ? 3 : 2; break;
        case 's':
          chars += 2;
          // Fractions of a second: ".0", ".00".
          if (i < section.size() && section[i] == '.') {
            ++chars;
            for (++i; i < section.size() && section[i] == '0'; ++i) ++chars;
          }
          break;
        default: chars += 2; break;
      }
    } else if (c == '@') {
      ++i;
    } else {
      chars += 1;
      i += Utf8CharLength(section, i);
    }
  }
  return chars;
}

std::int64_t LargestRowId(const std::vector<ColumnProfile>& profiles, std::int64_t row_count) {
  std::int64_t start = 1;
  for (const ColumnProfile& profile : profiles) {
    if (profile.Role() != ColumnRole::Id) continue;
    start = IdColumnStart(profile);
    break;
  }
  return row_count > kMaxInt64 - start ? kMaxInt64
                                       : start + std::max<std::int64_t>(row_count, 1) - 1;
}

std::size_t WidestValueChars(const ColumnProfile& profile, std::int64_t largest_row_id) {
  const std::size_t id_chars = WholeNumberChars(largest_row_id);
  // Free text made from a sample adds the row id and a little more.
  const auto free_text = [&](const std::vector<std::string_view>& samples) {
    return std::max(LongestText(samples), DisplayWidth(profile.ColumnName())) + id_chars + 4;
  };
  if (profile.Role() == ColumnRole::Id) return id_chars;
  switch (profile.Kind()) {
    case ColumnDataKind::Boolean: return 5;  // FALSE
    case ColumnDataKind::SequentialInteger: {
      const std::int64_t next = profile.NextSequentialValue();
      const std::int64_t rows = largest_row_id;
      return WholeNumberChars(rows > kMaxInt64 - std::max<std::int64_t>(next, 0) ? kMaxInt64
                                                                                 : next + rows);
    }
    case ColumnDataKind::Integer: {
      // A single sample value is varied upwards by up to 100.
      const std::int64_t max = profile.IntegerMax();
      const std::int64_t upper = max > kMaxInt64 - 100 ? kMaxInt64 : max + 100;
      return std::max(WholeNumberChars(profile.IntegerMin()), WholeNumberChars(upper));
    }
    case ColumnDataKind::Decimal:
      // Sign, whole digits, point and four places.
      return IntegerDigits(LargestMagnitude(profile)) + 6;
    case ColumnDataKind::Currency: {
      // Sign or brackets, "$", grouped digits, point and cents.
      const std::size_t digits = IntegerDigits(LargestMagnitude(profile));
      return 2 + 1 + digits + (digits - 1) / 3 + 3;
    }
    case ColumnDataKind::DateTime: return 10;  // yyyy-mm-dd
    case ColumnDataKind::Guid: return 36;
    case ColumnDataKind::Email:
      // The first sample's parts around a number of up to five digits.
      return LongestText(profile.TextSamples()) + 5;
    case ColumnDataKind::Categorical:
      if (profile.Categories().size() <= 1) return free_text(profile.Categories());
      return LongestText(profile.Categories());
    case ColumnDataKind::PersonName: return std::max(kLongestRealisticName, 5 + id_chars);
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName: return std::max(kLongestListedName, 4 + id_chars);
    case ColumnDataKind::UsState:
      return std::max<std::size_t>(2, LongestText(profile.TextSamples()));
    case ColumnDataKind::Phone:
      // The first sample is the template; short ones get up to 8 more digits.
      return std::max<std::size_t>(LongestText(profile.TextSamples()), 8) + 8;
    case ColumnDataKind::Address:
      return std::max(kLongestAddress, LongestText(profile.TextSamples()) + 16);
    case ColumnDataKind::Text: break;
  }
  return free_text(profile.TextSamples().empty() ? profile.Categories() : profile.TextSamples());
}

std::vector<double> Widths(const std::vector<std::string>& headers,
                           const std::vector<ColumnProfile>& profiles, std::int64_t row_count) {
  const std::int64_t largest_row_id = LargestRowId(profiles, row_count);
  std::vector<double> widths;
  widths.reserve(headers.size());
  for (std::size_t i = 0; i < headers.size(); ++i) {
    widths.push_back(Width(headers[i], WidestValueChars(profiles[i], largest_row_id)));
  }
  return widths;
}

double Width(std::string_view header, std::size_t value_chars) {
  const std::size_t chars = std::max(DisplayWidth(header), value_chars);
  return std::min(static_cast<double>(chars) + kPadding, kMaxWidth);
}

}  // namespace tabloom::ColumnWidthRule
