/*
 * Refines text-like column profiles from their sample cells: LearnTextPatterns picks how a
 * column's texts are generated (a learned code template, email local parts, word samples or
 * persons from built-in lists) and may change its kind, LinkPersonColumns then ties first, last,
 * full-name and email columns into groups that show one person per row, and WidenCodesForRows
 * enlarges distinct code templates too small for the requested row count. Each step copies the
 * patterns it changes into a new shared object and stores it through With, so the input profile's
 * patterns object is not modified. DescribeTextPatterns renders the result as one line.
 */
#include "profiling/text_pattern_learning.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "profiling/column_value_heuristics.h"
#include "profiling/email_local_style.h"
#include "profiling/header_words.h"
#include "profiling/learned_patterns.h"
#include "profiling/person_name_lists.h"

namespace tabloom {
namespace {

// ASCII only: any other byte, including those of accented letters in UTF-8, is neither upper case
// nor a letter.
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || IsUpper(c); }

// Texts of the non-blank cells in row order; a present cell with no string form contributes an
// empty text, so the count matches the present cells.
std::vector<std::string> PresentTexts(const SampleColumn& cells) {
  std::vector<std::string> texts;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    if (cells.IsBlankAt(row)) continue;
    texts.push_back(cells.ValueAt(row).AsString().value_or(""));
  }
  return texts;
}

// The views point into `texts`, which must outlive them.
std::vector<std::string_view> Views(const std::vector<std::string>& texts) {
  return {texts.begin(), texts.end()};
}

// Takes the views by value so sorting leaves the caller's order intact; after sorting, any
// duplicates are neighbours.
bool AllDistinct(std::vector<std::string_view> texts) {
  std::sort(texts.begin(), texts.end());
  return std::adjacent_find(texts.begin(), texts.end()) == texts.end();
}

// Phone numbers keep their layout but neither the sample's narrow digit
// ranges, which would hold few numbers, nor a count, which no phone book has;
// a group no sample starts with 0 never does.
CodeTemplate WithFreeDigits(const CodeTemplate& code) {
  // For a digits field of widths 3-4 with values 2000-5551: width is max(3, 4) = 4, top is 1000,
  // no value is below 1000, so the field becomes four padded digits from 1000 to 9999; had 123
  // been seen, the range would start at 0.
  std::vector<CodeField> fields = code.Fields();
  for (CodeField& field : fields) {
    if (field.type != CodeField::Type::Digits) continue;
    const int width =
        std::max(field.min_width, static_cast<int>(std::to_string(field.max_value).size()));
    std::int64_t top = 1;
    for (int i = 1; i < width; ++i) top *= 10;
    const bool leading_zero = field.min_value < top;
    field.counting = false;
    field.padded = true;
    field.min_width = field.max_width = width;
    field.min_value = leading_zero ? 0 : top;
    field.max_value = top * 10 - 1;
  }
  return CodeTemplate(std::move(fields));
}

// Keeps only ASCII letters, lowercased, so "O'Neil-Smith" gives "oneilsmith".
std::string Lower(std::string_view text) {
  std::string lower;
  for (const char c : text) {
    if (IsLetter(c)) lower += static_cast<char>(IsUpper(c) ? c - 'A' + 'a' : c);
  }
  return lower;
}

// Splits on single spaces and skips empty pieces, so doubled or edge spaces yield no empty words
// and callers may read word.front().
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Rows past the column's end and blank cells read as empty text.
std::string CellText(const SampleColumn& cells, std::size_t row) {
  if (row >= cells.size() || cells.IsBlankAt(row)) return {};
  return cells.ValueAt(row).AsString().value_or("");
}

// Dereferences Patterns(), so callers must have checked it is non-null; the copy is a new object,
// leaving the profile's own patterns untouched.
std::shared_ptr<LearnedPatterns> CopyPatterns(const ColumnProfile& profile) {
  return std::make_shared<LearnedPatterns>(*profile.Patterns());
}

// One to three capitalized words of letters in every text.
bool LooksLikeNameWords(const std::vector<std::string_view>& texts) {
  // Unlike LooksLikePersonNames, a single word passes and no name list is consulted, but every
  // text must fit; an empty list never does.
  return !texts.empty() && std::all_of(texts.begin(), texts.end(), [](std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    return !words.empty() && words.size() <= 3 &&
           std::all_of(words.begin(), words.end(), [](std::string_view word) {
             return IsUpper(word.front()) && std::all_of(word.begin(), word.end(), [](char c) {
                      return IsLetter(c) || c == '-' || c == '\'' || c == '.';
                    });
           });
  });
}

}  // namespace

// A vote over all texts: at least 80% must be two or three capitalized words, and at least 50% of
// all texts must also have a listed first or last word; with 10 texts, 8 shaped and 5 listed pass,
// while 8 shaped and 4 listed do not.
bool LooksLikePersonNames(const std::vector<std::string_view>& texts) {
  if (texts.empty()) return false;
  std::size_t shaped = 0;
  std::size_t listed = 0;
  for (const std::string_view text : texts) {
    const std::vector<std::string_view> words = Words(text);
    const bool shape =
        (words.size() == 2 || words.size() == 3) &&
        std::all_of(words.begin(), words.end(), [](std::string_view word) {
          return IsUpper(word.front()) && std::all_of(word.begin(), word.end(), [](char c) {
                   return IsLetter(c) || c == '-' || c == '\'' || c == '.';
                 });
        });
    if (!shape) continue;
    ++shaped;
    if (PersonNameLists::FindFirstName(words.front()) ||
        PersonNameLists::FindLastName(words.back())) {
      ++listed;
    }
  }
  const auto n = static_cast<double>(texts.size());
  return static_cast<double>(shaped) >= 0.8 * n && static_cast<double>(listed) >= 0.5 * n;
}

// Returns the profile unchanged when it has no patterns or its final kind is not one handled
// below; otherwise it stores a fresh TextPatterns and may change kind, reason and samples.
ColumnProfile LearnTextPatterns(const ColumnProfile& profile, const SampleColumn& column_cells) {
  if (profile.Patterns() == nullptr) return profile;
  const std::vector<std::string> texts = PresentTexts(column_cells);
  const std::vector<std::string_view> views = Views(texts);
  // Fewer than kDistinctMinimum texts never count as distinct, whatever their values.
  const bool distinct = views.size() >= kDistinctMinimum && AllDistinct(views);
  TextPatterns text;
  ColumnDataKind kind = profile.Kind();
  KindReason reason = profile.Reason();
  TextList samples = profile.members().text_samples;
  // Texts that never repeat are no categories, however few: drawn as such,
  // every value would be a sample's.
  if (kind == ColumnDataKind::Categorical && distinct) {
    kind = ColumnDataKind::Text;
    reason.detail += ", none repeats";
    samples = ColumnValueHeuristics::CollectStringSamples(column_cells.Present());
  }
  // Names under a name header are generated persons even when they repeat,
  // so that no sample person comes back.
  if (kind == ColumnDataKind::Categorical && LooksLikeNameWords(views)) {
    const std::string& header = profile.ColumnName();
    const std::optional<ColumnDataKind> by_header =
        HeaderWords::IsFirstNameHeader(header)    ? ColumnDataKind::FirstName
        : HeaderWords::IsLastNameHeader(header)   ? ColumnDataKind::LastName
        : HeaderWords::IsPersonNameHeader(header) ? std::optional(ColumnDataKind::PersonName)
                                                  : std::nullopt;
    if (by_header) {
      kind = *by_header;
      reason = {KindReason::Basis::HeaderHint, "name header over name-shaped texts"};
    }
  }
  // Categorical columns that neither became Text nor took a name header reach default and come
  // back unchanged.
  switch (kind) {
    case ColumnDataKind::Text:
      // A learnable code wins over the person-name check, which wins over plain word samples.
      if (std::optional<CodeTemplate> code = CodeTemplate::Learn(views)) {
        text.code = std::move(code);
        text.distinct = distinct;
      } else if (LooksLikePersonNames(views)) {
        kind = ColumnDataKind::PersonName;
        reason = {KindReason::Basis::ValueShape, "texts shaped like person names"};
        text.persons_of = profile.ColumnName();
        text.avoid_persons = texts;
      } else {
        text.words = true;
        text.distinct = distinct;
      }
      break;
    // Email columns are always distinct and show persons of their own column until
    // LinkPersonColumns ties them to a name column.
    case ColumnDataKind::Email:
      text.email_style = EmailLocalStyle::Learn(views);
      text.persons_of = profile.ColumnName();
      text.avoid_persons = texts;
      text.distinct = true;
      break;
    case ColumnDataKind::Phone:
      // Phones are kept only as distinct codes; repeating phones or phones with no learnable code
      // leave the profile unchanged.
      if (!distinct) return profile;
      if (std::optional<CodeTemplate> code = CodeTemplate::Learn(views)) {
        text.code = WithFreeDigits(*code);
        text.distinct = true;
        break;
      }
      return profile;
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName:
      text.persons_of = profile.ColumnName();
      text.avoid_persons = texts;
      break;
    default: return profile;
  }
  auto patterns = CopyPatterns(profile);
  patterns->text = std::move(text);
  return profile.With([&](ColumnProfile::Members& m) {
    m.kind = kind;
    m.kind_reason = std::move(reason);
    m.text_samples = std::move(samples);
    m.patterns = std::move(patterns);
  });
}

// Only columns whose patterns set persons_of take part; each ends with persons_of naming its group
// leader's column and with the group's shared list of sample persons to avoid.
std::vector<ColumnProfile> LinkPersonColumns(const ExcelTableData& table,
                                             std::vector<ColumnProfile> profiles) {
  auto shows_persons = [&](std::size_t i, ColumnDataKind kind) {
    const LearnedPatterns* patterns = profiles[i].Patterns();
    return profiles[i].Kind() == kind && patterns != nullptr && patterns->text &&
           patterns->text->persons_of;
  };
  std::vector<std::size_t> full;
  std::vector<std::size_t> firsts;
  std::vector<std::size_t> lasts;
  std::vector<std::size_t> emails;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (shows_persons(i, ColumnDataKind::PersonName)) full.push_back(i);
    if (shows_persons(i, ColumnDataKind::FirstName)) firsts.push_back(i);
    if (shows_persons(i, ColumnDataKind::LastName)) lasts.push_back(i);
    if (shows_persons(i, ColumnDataKind::Email)) emails.push_back(i);
  }
  // Each column's group leader: whose persons it shows.
  std::vector<std::size_t> leader(profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) leader[i] = i;
  // Pairing is by position within each kind: with full names at [0], first names at [2, 5] and
  // last names at [3], columns 2 and 3 follow 0 while 5 leads itself; a last name with no nth
  // first name leads itself.
  for (std::size_t n = 0; n < firsts.size(); ++n) {
    if (n < full.size()) leader[firsts[n]] = full[n];
    if (n < lasts.size()) leader[lasts[n]] = leader[firsts[n]];
  }
  // A profile index past the table's columns reads as an empty column.
  const SampleColumn no_cells;
  auto cells = [&](std::size_t i) -> const SampleColumn& {
    return i < table.columns.size() ? table.columns[i] : no_cells;
  };
  // The name of row `row` as the group led by `lead` shows it.
  auto row_names = [&](std::size_t lead, std::size_t row) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
      // Email columns and words under three letters are left out, so an initial or "Al" never
      // counts as spelled in an address.
      if (leader[i] != lead || profiles[i].Kind() == ColumnDataKind::Email) continue;
      const std::string cell = CellText(cells(i), row);
      for (const std::string_view word : Words(cell)) {
        std::string lower = Lower(word);
        if (lower.size() >= 3) names.push_back(std::move(lower));
      }
    }
    return names;
  };
  // Each email column joins the first candidate, full names before self-led first names, whose
  // names appear in the address's local part.
  for (const std::size_t email : emails) {
    std::vector<std::size_t> leads;
    for (const std::size_t i : full) leads.push_back(i);
    for (const std::size_t i : firsts) {
      if (leader[i] == i) leads.push_back(i);
    }
    for (const std::size_t lead : leads) {
      std::size_t compared = 0;
      std::size_t spelled = 0;
      for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const std::string address = CellText(cells(email), row);
        // With no '@' the whole address is the local part; non-letters are dropped before
        // matching, so "ann.lee99" compares as "annlee".
        const std::string local = Lower(std::string_view(address).substr(0, address.find('@')));
        const std::vector<std::string> names = row_names(lead, row);
        if (local.empty() || names.empty()) continue;
        ++compared;
        if (std::any_of(names.begin(), names.end(), [&](const std::string& name) {
              return local.find(name) != std::string::npos;
            })) {
          ++spelled;
        }
      }
      // Needs at least two compared rows and 80% of them spelled: 4 of 5 links, 3 of 4 does not.
      if (compared >= 2 && static_cast<double>(spelled) >= 0.8 * static_cast<double>(compared)) {
        leader[email] = lead;
        break;
      }
    }
  }
  // Every group shows its leader's persons and leaves out what any member's
  // samples name; first and last names of one row name one person.
  std::map<std::size_t, std::vector<std::string>> avoid;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const LearnedPatterns* patterns = profiles[i].Patterns();
    if (patterns == nullptr || !patterns->text || !patterns->text->persons_of) continue;
    std::vector<std::string>& group = avoid[leader[i]];
    // Last names add nothing on their own; their cells are joined to the matching first names
    // below.
    if (profiles[i].Kind() == ColumnDataKind::LastName) continue;
    if (profiles[i].Kind() != ColumnDataKind::FirstName) {
      group.insert(group.end(), patterns->text->avoid_persons.begin(),
                   patterns->text->avoid_persons.end());
      continue;
    }
    // The first last-name column sharing this first name's leader supplies the surname, so a row
    // of Ann and Lee is avoided as "Ann Lee".
    const auto last = std::find_if(lasts.begin(), lasts.end(),
                                   [&](std::size_t j) { return leader[j] == leader[i]; });
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
      std::string name = CellText(cells(i), row);
      if (last != lasts.end()) name += " " + CellText(cells(*last), row);
      group.push_back(std::move(name));
    }
  }
  // A second pass, run once every group's list is complete, since a leader may come after its
  // members in column order.
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const LearnedPatterns* patterns = profiles[i].Patterns();
    if (patterns == nullptr || !patterns->text || !patterns->text->persons_of) continue;
    auto linked = CopyPatterns(profiles[i]);
    linked->text->persons_of = profiles[leader[i]].ColumnName();
    linked->text->avoid_persons = avoid[leader[i]];
    profiles[i] =
        profiles[i].With([&](ColumnProfile::Members& m) { m.patterns = std::move(linked); });
  }
  return profiles;
}

// Only distinct code templates are checked; each one WidenedFor reports as too small for `rows` is
// replaced, keeps its old template in widened_from and adds one note, in profile order.
std::vector<ColumnProfile> WidenCodesForRows(std::vector<ColumnProfile> profiles, std::int64_t rows,
                                             std::vector<std::string>& notes) {
  for (ColumnProfile& profile : profiles) {
    const LearnedPatterns* patterns = profile.Patterns();
    if (patterns == nullptr || !patterns->text || !patterns->text->code ||
        !patterns->text->distinct) {
      continue;
    }
    std::optional<CodeTemplate> wider = patterns->text->code->WidenedFor(rows);
    if (!wider) continue;
    notes.push_back("Column '" + profile.ColumnName() + "': its codes cannot hold " +
                    std::to_string(rows) + " distinct rows, so its template widens to " +
                    wider->ToText() + ".");
    auto widened = CopyPatterns(profile);
    // Moves the old template out before the wider one takes its place.
    widened->text->widened_from = std::move(widened->text->code);
    widened->text->code = std::move(wider);
    profile = profile.With([&](ColumnProfile::Members& m) { m.patterns = std::move(widened); });
  }
  return profiles;
}

// Names at most one generator, code first, then email style, then words; persons and distinctness
// follow, so a linked first-name column reads "persons from the built-in lists as in 'FullName',
// sample persons left out".
std::string DescribeTextPatterns(const TextPatterns& patterns, const ColumnProfile& profile) {
  std::string text;
  if (patterns.code) {
    text = "code " + patterns.code->ToText();
    if (patterns.widened_from) text += " (widened from " + patterns.widened_from->ToText() + ")";
  } else if (patterns.email_style) {
    text = "addresses " + *patterns.email_style + "@ the sample's domains";
  } else if (patterns.words) {
    text = "words of " + std::to_string(profile.TextSamples().size()) + " samples";
  }
  if (patterns.persons_of) {
    if (!text.empty()) text += ", ";
    text += "persons from the built-in lists";
    if (*patterns.persons_of != profile.ColumnName())
      text += " as in '" + *patterns.persons_of + "'";
    if (!patterns.avoid_persons.empty()) text += ", sample persons left out";
  }
  if (patterns.distinct) text += "; distinct";
  return text;
}

}  // namespace tabloom
