/*
 * Builds the text lines of an explain report: one table row per column profile with its position,
 * name, kind, format, the reason for its kind and a summary of what was learned, aligned by
 * display width, plus an indented list of relations. LearnedByKind states what the kind's own
 * members give, and DescribeLearnedPatterns builds the summary on top of that text.
 * LearnedPatternSummary returns the summary only when the patterns changed it.
 */
#include "app/profile_explanation.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "profiling/pattern_description.h"
#include "synthesis/synthetic_cell_rules.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

// Column names wider than this many display columns are cut and end in an ellipsis.
constexpr std::size_t kMaxHeaderWidth = 24;
constexpr std::size_t kMaxCategoriesShown = 5;
constexpr std::size_t kFields = 6;

using Line = std::array<std::string, kFields>;

// Widths are display columns, not bytes, so wide characters and multi-byte UTF-8 text still line
// up.
std::size_t Width(std::string_view text) { return DisplayWidth(text); }

// A text on one line: line ends and tabs would break the alignment.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

// For example, a 30-column name cut to 24 keeps whole characters up to 23 columns, then the
// ellipsis, so the result is at most 24 columns wide.
std::string Cut(const std::string& text, std::size_t width) {
  if (Width(text) <= width) return text;
  // Whole characters, leaving one column for the ellipsis.
  std::size_t pos = 0;
  std::size_t used = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    // The lambda moves next past one UTF-8 character with DecodeUtf8At and yields that character's
    // byte length, so only that character is measured.
    const std::size_t char_width = DisplayWidth(text.substr(pos, [&] {
      (void)DecodeUtf8At(text, next);
      return next - pos;
    }()));
    if (used + char_width + 1 > width) break;
    used += char_width;
    pos = next;
  }
  return text.substr(0, pos) + "\u2026";
}

std::string Range(const std::string& min, const std::string& max) { return min + " to " + max; }

// An unset bound is measured from the day of the run, 180 days either way.
std::string Date(DateTime date, const char* unset) {
  return date.IsUnset() ? std::string(unset) : date.ToIsoDateString();
}

// `value` rounded to `places` decimals, without trailing zeros: what the
// column shows rather than the noise of binary fractions.
std::string Rounded(double value, int places) {
  return FormatRealNumber(RoundToPlaces(value, places));
}

// One sample reads "1 sample"; any other count takes the plural, as in "0 samples" or "3 samples".
std::string Samples(const std::vector<std::string_view>& samples) {
  return samples.size() == 1 ? "1 sample" : std::to_string(samples.size()) + " samples";
}

std::string CategoryList(const ColumnProfile& profile) {
  const std::vector<std::string_view>& categories = profile.Categories();
  const std::vector<std::int32_t>& weights = profile.CategoryWeights();
  if (categories.empty()) {
    std::string text = "no categories; free text from ";
    text += Samples(profile.TextSamples());
    return text;
  }
  std::string text;
  // At most five categories are listed: eight categories show five, then " and 3 more".
  const std::size_t shown = std::min(categories.size(), kMaxCategoriesShown);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) text += ", ";
    text += OneLine(categories[i]);
    // A weight is printed only where one exists at the same index, so categories past the end of
    // weights show without one.
    if (i < weights.size()) {
      text += ' ';
      text += std::to_string(weights[i]);
    }
  }
  if (categories.size() > shown) {
    text += " and " + std::to_string(categories.size() - shown) + " more";
  }
  return text;
}

// What generation will draw on for the column by its kind's members alone.
std::string LearnedByKind(const ColumnProfile& profile) {
  switch (profile.Kind()) {
    case ColumnDataKind::Boolean:
      return "true in " + Rounded(profile.TrueRatio() * 100, 1) + "% of rows";
    case ColumnDataKind::SequentialInteger:
      return "continues from " + FormatWholeNumber(profile.NextSequentialValue());
    case ColumnDataKind::Integer:
      return Range(FormatWholeNumber(profile.IntegerMin()),
                   FormatWholeNumber(profile.IntegerMax()));
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency: {
      // Currency shows two places and plain decimals four, so 3.14159 reads "3.1416" and 12.5
      // stays "12.5".
      const int places = profile.Kind() == ColumnDataKind::Currency ? 2 : 4;
      return Range(Rounded(profile.DecimalMin(), places), Rounded(profile.DecimalMax(), places));
    }
    case ColumnDataKind::DateTime:
      return Range(Date(profile.DateMin(), "today - 180 days"),
                   Date(profile.DateMax(), "today + 180 days"));
    case ColumnDataKind::Guid: return "new random GUIDs";
    case ColumnDataKind::Email: {
      const SyntheticCellRules::EmailParts parts =
          SyntheticCellRules::EmailPartsOf(profile.TextSamples());
      return OneLine(parts.local_part) + "<number>@" + OneLine(parts.domain);
    }
    case ColumnDataKind::Categorical: return CategoryList(profile);
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName: return "names in the chosen name style";
    case ColumnDataKind::Phone: {
      // The generator keeps the first sample's layout and replaces its digits.
      if (profile.TextSamples().empty()) return "layout ###-####";
      std::string layout = OneLine(profile.TextSamples().front());
      for (char& c : layout) {
        if (c >= '0' && c <= '9') c = '#';
      }
      return "layout " + layout;
    }
    case ColumnDataKind::UsState:
    case ColumnDataKind::Address:
    case ColumnDataKind::Text:
      // These kinds report only a sample count, taken from the categories when there are no text
      // samples.
      return Samples(profile.TextSamples().empty() ? profile.Categories() : profile.TextSamples());
  }
  // Reached only for a kind value outside the cases above.
  return "";
}

std::string Reason(const KindReason& reason) {
  return reason.detail.empty() ? std::string("not recorded") : reason.detail;
}

}  // namespace

std::string LearnedSummary(const ColumnProfile& profile) {
  return DescribeLearnedPatterns(profile, LearnedByKind(profile));
}

// None when DescribeLearnedPatterns returned the by-kind text unchanged, that is, when the
// patterns added nothing to it.
std::optional<std::string> LearnedPatternSummary(const ColumnProfile& profile) {
  std::string by_kind = LearnedByKind(profile);
  std::string summary = DescribeLearnedPatterns(profile, by_kind);
  if (summary == by_kind) return std::nullopt;
  return summary;
}

std::vector<std::string> ExplainProfiles(const std::vector<ColumnProfile>& profiles,
                                         const std::vector<std::string>& formats) {
  std::vector<Line> table;
  table.push_back({"#", "Column", "Kind", "Format", "Why", "Learned"});
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const ColumnProfile& profile = profiles[i];
    // The header row comes first, then one row per profile numbered from 1; a profile with no
    // entry in formats shows its display format's name instead.
    table.push_back({std::to_string(i + 1), Cut(OneLine(profile.ColumnName()), kMaxHeaderWidth),
                     std::string(KindName(profile.Kind())),
                     i < formats.size() ? OneLine(formats[i])
                                        : std::string(DisplayFormatName(profile.DisplayFormat())),
                     Reason(profile.Reason()), LearnedSummary(profile)});
  }
  // First pass: each field's width is the widest of its texts, the header row included.
  std::array<std::size_t, kFields> widths{};
  for (const Line& line : table) {
    for (std::size_t f = 0; f < kFields; ++f) widths[f] = std::max(widths[f], Width(line[f]));
  }
  std::vector<std::string> lines;
  lines.reserve(table.size());
  for (const Line& line : table) {
    std::string text = "  ";
    for (std::size_t f = 0; f < kFields; ++f) {
      // Positions line up on the right, everything else on the left; the last
      // field is not padded, so no line ends in blanks.
      const std::size_t pad = widths[f] - Width(line[f]);
      if (f == 0) text += std::string(pad, ' ');
      text += line[f];
      // Field 0 was padded in front, so only two blanks follow it; other fields get their padding
      // plus two, so a Kind 7 wide in a field 12 wide is followed by 7 blanks.
      if (f + 1 < kFields) text += std::string(f == 0 ? 2 : pad + 2, ' ');
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

std::vector<std::string> ExplainRelations(const TableRelations& relations) {
  std::vector<std::string> lines;
  const std::vector<std::string> described = DescribeRelations(relations);
  // Without relations there are no lines, not even the heading.
  if (described.empty()) return lines;
  lines.push_back("  Relations:");
  // Each relation is kept on one line and indented below the heading.
  for (const std::string& line : described) lines.push_back("    " + OneLine(line));
  return lines;
}

}  // namespace tabloom
