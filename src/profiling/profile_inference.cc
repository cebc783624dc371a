#include "profiling/profile_inference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "profiling/column_header_hints.h"
#include "profiling/column_value_heuristics.h"
#include "profiling/email_and_guid_patterns.h"
#include "profiling/profile_refinement.h"
#include "table/cell_value_parsing.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

using ColumnValueHeuristics::kMaxCategoryUnits;

// A share of the present cells that decides a kind: count >= 0.9 * n, in
// double precision (9 of 10, 18 of 20, 1 of 1).
bool IsNinetyPercent(std::size_t count, std::size_t n) {
  return static_cast<double>(count) >= 0.9 * static_cast<double>(n);
}

// A whole double as a 64-bit integer, cut toward zero and saturated at both
// ends of the range.
std::int64_t WholeToInt64(double x) { return CellValueParsing::TruncateSaturating(x); }

std::int64_t WrappingIncrement(std::int64_t value) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) + 1U);
}

// "9 of 10 cells are numbers": the share that decided a kind.
std::string CellShare(std::size_t count, std::size_t n, std::string_view what) {
  return std::to_string(count) + " of " + std::to_string(n) + " cells are " + std::string(what);
}

KindReason ByCellTypes(std::string detail) {
  return KindReason{KindReason::Basis::CellTypes, std::move(detail)};
}

ColumnProfile TextProfile(const std::string& column_name, TextList texts, KindReason reason) {
  return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
    m.kind = ColumnDataKind::Text;
    m.text_samples = std::move(texts);
    m.kind_reason = std::move(reason);
  });
}

// The texts with `ids`, in order, as views of the column's pool.
TextList TextsOf(const SampleColumn& cells, std::span<const TextId> ids) {
  TextListBuilder builder(cells.texts());
  builder.Reserve(ids.size());
  for (TextId id : ids) builder.Add(cells.Text(id));
  return builder.Build();
}

// `text_ids` are the ids of the column's text cells, in order; `n` is the
// number of present cells.
ColumnProfile InferTextColumn(const std::string& column_name, const SampleColumn& cells,
                              const std::vector<TextId>& text_ids, std::size_t n) {
  // Distinct texts compare exactly ("Yes" and "yes" are two values), in order
  // of first appearance.
  std::vector<TextId> distinct;
  std::vector<std::int32_t> weights;
  {
    // Ids are dense in the pool: a flat table finds each text's place in
    // `distinct` (plus one; 0 for none yet) without a node per text.
    std::vector<std::uint32_t> place_of(cells.texts()->size(), 0);
    for (TextId id : text_ids) {
      std::uint32_t& place = place_of[static_cast<std::size_t>(id)];
      if (place == 0) {
        distinct.push_back(id);
        weights.push_back(1);
        place = static_cast<std::uint32_t>(distinct.size());
      } else {
        ++weights[place - 1];
      }
    }
  }
  const auto all = [&](bool (*matches)(std::string_view)) {
    return std::all_of(distinct.begin(), distinct.end(),
                       [&](TextId id) { return matches(cells.Text(id)); });
  };
  const std::string share = CellShare(text_ids.size(), n, "texts");
  if (all(MatchesGuidPattern)) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Guid;
      m.kind_reason = ByCellTypes(share + ", all GUIDs");
    });
  }
  if (all(MatchesEmailPattern)) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Email;
      m.text_samples = TextsOf(cells, text_ids);
      m.kind_reason = ByCellTypes(share + ", all e-mail addresses");
    });
  }
  const std::size_t cap = std::max<std::size_t>(10, n / 2);
  const bool all_short = std::all_of(distinct.begin(), distinct.end(), [&](TextId id) {
    const std::string_view text = cells.Text(id);
    // A text has no more UTF-16 units than UTF-8 bytes: short ones skip the count.
    return text.size() <= kMaxCategoryUnits || Utf16Length(text) <= kMaxCategoryUnits;
  });
  if (distinct.size() >= 2 && distinct.size() <= cap && all_short) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Categorical;
      m.categories = TextsOf(cells, distinct);
      m.category_weights = ColumnProfile::MakeWeightList(std::move(weights));
      m.kind_reason = ByCellTypes(share + ", " + std::to_string(distinct.size()) +
                                  " distinct (2 to " + std::to_string(cap) + " make categories)");
    });
  }
  std::string why = share + ", one value throughout";
  if (distinct.size() > cap) {
    why = share + ", " + std::to_string(distinct.size()) + " distinct (over " +
          std::to_string(cap) + " are free text)";
  } else if (distinct.size() >= 2) {
    why = share + ", texts over " + std::to_string(kMaxCategoryUnits) + " characters are free text";
  }
  return TextProfile(column_name, TextsOf(cells, text_ids), ByCellTypes(std::move(why)));
}

ColumnProfile InferNumberColumn(const std::string& column_name, std::vector<double> numbers,
                                std::size_t n) {
  const std::string share = CellShare(numbers.size(), n, "numbers");
  // Whole numbers beyond the 64-bit range (1e20, 6.02E+23) would all
  // saturate to one integer, and the generated values would overflow past
  // it; such a column keeps its real range as a decimal column.
  const bool all_whole = std::all_of(numbers.begin(), numbers.end(), [](double x) {
    return CellValueParsing::IsWholeNumber(x) && CellValueParsing::IsInInt64Range(x);
  });
  if (!all_whole) {
    const auto range = std::minmax_element(numbers.begin(), numbers.end());
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Decimal;
      m.decimal_min = *range.first;
      m.decimal_max = *range.second;
      m.kind_reason = ByCellTypes(share + ", not all whole");
    });
  }
  std::vector<std::int64_t> integers;
  integers.reserve(numbers.size());
  for (double x : numbers) integers.push_back(WholeToInt64(x));
  std::sort(integers.begin(), integers.end());
  const std::int64_t lo = integers.front();
  const std::int64_t hi = integers.back();
  const bool all_distinct = std::adjacent_find(integers.begin(), integers.end()) == integers.end();
  // hi - lo + 1 in wrapping 64-bit arithmetic; m is far below 2^64, so the
  // comparison holds only for a true gapless run.
  const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1U;
  const std::size_t m = integers.size();
  if (all_distinct && m >= 2 && span == m) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& p) {
      p.kind = ColumnDataKind::SequentialInteger;
      p.next_sequential_value = WrappingIncrement(hi);
      p.kind_reason = ByCellTypes(share + ", whole, distinct and gapless");
    });
  }
  return ColumnProfile(column_name).With([&](ColumnProfile::Members& p) {
    p.kind = ColumnDataKind::Integer;
    p.integer_min = lo;
    p.integer_max = hi;
    p.kind_reason = ByCellTypes(share + ", whole");
  });
}

// The profile the cell types suggest, before the header is looked at.
// REQUIRES: `present` is not empty and holds no blank cell.
ColumnProfile InferFromValues(const std::string& column_name, const SampleColumn& present) {
  const std::size_t n = present.size();
  std::size_t booleans = 0;
  std::size_t trues = 0;
  std::size_t dates = 0;
  std::vector<TextId> text_ids;
  for (const SampleCell& cell : present.cells()) {
    if (const bool* b = std::get_if<bool>(&cell)) {
      ++booleans;
      if (*b) ++trues;
    } else if (const TextId* id = std::get_if<TextId>(&cell)) {
      text_ids.push_back(*id);
    } else if (std::holds_alternative<DateTime>(cell)) {
      ++dates;
    }
  }

  if (IsNinetyPercent(booleans, n)) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Boolean;
      m.true_ratio = static_cast<double>(trues) / static_cast<double>(n);
      m.kind_reason = ByCellTypes(CellShare(booleans, n, "booleans"));
    });
  }

  if (IsNinetyPercent(text_ids.size(), n)) {
    return InferTextColumn(column_name, present, text_ids, n);
  }

  if (IsNinetyPercent(dates, n)) {
    DateTime lo;
    DateTime hi;
    bool first = true;
    for (const SampleCell& cell : present.cells()) {
      const DateTime* date = std::get_if<DateTime>(&cell);
      if (date == nullptr) continue;
      lo = first ? *date : std::min(lo, *date);
      hi = first ? *date : std::max(hi, *date);
      first = false;
    }
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::DateTime;
      m.display_format = NumberDisplayFormat::Date;
      m.date_min = lo;
      m.date_max = hi;
      m.kind_reason = ByCellTypes(CellShare(dates, n, "dates"));
    });
  }

  // A held NaN or infinity (a cell such as 1e400 overflows to infinity) is no
  // sample value: as a range bound it would make every generated number NaN
  // or infinite. Such cells count like cells of another kind.
  std::vector<double> numbers;
  for (const SampleCell& cell : present.cells()) {
    double x = std::numeric_limits<double>::quiet_NaN();
    if (const std::int64_t* integer = std::get_if<std::int64_t>(&cell)) {
      x = static_cast<double>(*integer);
    } else if (const double* real = std::get_if<double>(&cell)) {
      x = *real;
    }
    if (std::isfinite(x)) numbers.push_back(x);
  }
  // At least one number remains whenever the share holds, since n >= 1.
  if (IsNinetyPercent(numbers.size(), n))
    return InferNumberColumn(column_name, std::move(numbers), n);

  return TextProfile(column_name, ColumnValueHeuristics::CollectStringSamples(present),
                     ByCellTypes("no cell type reaches 90% of " + std::to_string(n) + " cells"));
}

}  // namespace

ColumnProfile InferFromCellTypes(const std::string& column_name,
                                 const SampleColumn& present_cells) {
  return InferFromValues(column_name, present_cells);
}

ColumnProfile BuildColumnProfile(const std::string& column_name,
                                 std::span<const TableCellValue> column_cells) {
  return BuildColumnProfile(column_name, SampleColumn::FromValues(column_cells));
}

namespace {

ColumnProfile BuildWithoutRole(const std::string& column_name, const SampleColumn& column_cells) {
  const SampleColumn present = column_cells.Present();
  if (present.empty()) {
    // An id header needs a present cell to be recognised; an empty column
    // still gets one sample text to imitate.
    return ApplyHeaderHints(
        column_name, present,
        TextProfile(column_name, ColumnProfile::MakeTextList({"Sample"}),
                    KindReason{KindReason::Basis::NoPresentCell, "empty column"}));
  }
  if (ColumnHeaderHints::IsIdColumn(column_name)) return BuildIdColumnProfile(column_name, present);
  return ApplyHeaderHints(column_name, present, InferFromValues(column_name, present));
}

}  // namespace

ColumnProfile BuildColumnProfile(const std::string& column_name, const SampleColumn& column_cells) {
  // The role is judged here once; generation and output read it from the
  // profile, never from the header again.
  const ColumnRole role = ColumnHeaderHints::HeaderRole(column_name);
  const ColumnProfile profile = BuildWithoutRole(column_name, column_cells);
  if (role == ColumnRole::None) return profile;
  return profile.With([role](ColumnProfile::Members& m) { m.role = role; });
}

ColumnProfile BuildIdColumnProfile(const std::string& column_name,
                                   const SampleColumn& present_cells) {
  const std::vector<std::int64_t> ids = ColumnValueHeuristics::ExtractIntegers(present_cells);
  std::int64_t lo = 0;
  std::int64_t hi = 0;
  if (!ids.empty()) {
    const auto [min_it, max_it] = std::minmax_element(ids.begin(), ids.end());
    lo = *min_it;
    hi = *max_it;
  }
  // Negative ids, no ids, and a largest id at the top of the range (whose
  // successor wraps around) all continue at 1.
  const std::int64_t next = WrappingIncrement(hi);
  const ColumnProfile profile = ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
    m.kind = ColumnDataKind::SequentialInteger;
    m.display_format = NumberDisplayFormat::Integer;
    m.integer_min = lo;
    m.integer_max = hi;
    m.next_sequential_value = next > 0 ? next : 1;
    m.kind_reason = KindReason{KindReason::Basis::HeaderHint, "id header"};
  });
  return FinalizeProfile(column_name, profile);
}

}  // namespace tabloom
