#include "profiling/profile_inference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <utility>

#include "profiling/column_header_hints.h"
#include "profiling/email_and_guid_patterns.h"
#include "profiling/profile_refinement.h"
#include "table/cell_value_parsing.h"
#include "table/date_value_parsing.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;

// A share of the present cells that decides a kind: count >= 0.9 * n, in
// double precision (9 of 10, 18 of 20, 1 of 1).
bool IsNinetyPercent(std::size_t count, std::size_t n) {
  return static_cast<double>(count) >= 0.9 * static_cast<double>(n);
}

std::string TextOf(const TableCellValue& cell) { return cell.AsString().value_or(std::string()); }

// A whole double as a 64-bit integer, cut toward zero and saturated at both
// ends of the range.
std::int64_t WholeToInt64(double x) {
  return CellValueParsing::TruncateSaturating(std::clamp(x, -kTwoTo63, kTwoTo63));
}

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

ColumnProfile TextProfile(const std::string& column_name, std::vector<std::string> texts,
                          KindReason reason) {
  return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
    m.kind = ColumnDataKind::Text;
    m.text_samples = ColumnProfile::MakeTextList(std::move(texts));
    m.kind_reason = std::move(reason);
  });
}

ColumnProfile InferTextColumn(const std::string& column_name, std::vector<std::string> texts,
                              std::size_t n) {
  const auto all = [&](bool (*matches)(std::string_view)) {
    return std::all_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return matches(text); });
  };
  const std::string share = CellShare(texts.size(), n, "texts");
  if (all(MatchesGuidPattern)) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Guid;
      m.kind_reason = ByCellTypes(share + ", all GUIDs");
    });
  }
  if (all(MatchesEmailPattern)) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Email;
      m.text_samples = ColumnProfile::MakeTextList(std::move(texts));
      m.kind_reason = ByCellTypes(share + ", all e-mail addresses");
    });
  }
  // Distinct texts compare exactly ("Yes" and "yes" are two values), in order
  // of first appearance.
  std::vector<std::string> categories;
  std::vector<std::int32_t> weights;
  std::unordered_map<std::string_view, std::size_t> index_of;
  for (const std::string& text : texts) {
    const auto [it, inserted] = index_of.try_emplace(text, categories.size());
    if (inserted) {
      categories.push_back(text);
      weights.push_back(1);
    } else {
      ++weights[it->second];
    }
  }
  const std::size_t cap = std::max<std::size_t>(10, n / 2);
  const std::size_t distinct = categories.size();
  if (distinct >= 2 && distinct <= cap) {
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Categorical;
      m.categories = ColumnProfile::MakeTextList(std::move(categories));
      m.category_weights = ColumnProfile::MakeWeightList(std::move(weights));
      m.kind_reason = ByCellTypes(share + ", " + std::to_string(distinct) + " distinct (2 to " +
                                  std::to_string(cap) + " make categories)");
    });
  }
  std::string why = distinct < 2 ? share + ", one value throughout"
                                 : share + ", " + std::to_string(distinct) + " distinct (over " +
                                       std::to_string(cap) + " are free text)";
  return TextProfile(column_name, std::move(texts), ByCellTypes(std::move(why)));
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
// REQUIRES: `present` is not empty.
ColumnProfile InferFromValues(const std::string& column_name,
                              std::span<const TableCellValue> present) {
  const std::size_t n = present.size();
  const auto count_kind = [&](TableCellKind kind) {
    return static_cast<std::size_t>(std::count_if(
        present.begin(), present.end(), [&](const TableCellValue& c) { return c.Kind() == kind; }));
  };

  if (const std::size_t booleans = count_kind(TableCellKind::Boolean);
      IsNinetyPercent(booleans, n)) {
    const auto trues = std::count_if(present.begin(), present.end(), [](const TableCellValue& c) {
      const bool* b = c.IfBoolean();
      return b != nullptr && *b;
    });
    return ColumnProfile(column_name).With([&](ColumnProfile::Members& m) {
      m.kind = ColumnDataKind::Boolean;
      m.true_ratio = static_cast<double>(trues) / static_cast<double>(n);
      m.kind_reason = ByCellTypes(CellShare(booleans, n, "booleans"));
    });
  }

  std::vector<std::string> texts;
  for (const TableCellValue& cell : present) {
    if (cell.Kind() == TableCellKind::Text) texts.push_back(TextOf(cell));
  }
  if (IsNinetyPercent(texts.size(), n)) return InferTextColumn(column_name, std::move(texts), n);

  if (const std::size_t dates = count_kind(TableCellKind::Date); IsNinetyPercent(dates, n)) {
    DateTime lo;
    DateTime hi;
    bool first = true;
    for (const TableCellValue& cell : present) {
      const DateTime* date = cell.IfDate();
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
  for (const TableCellValue& cell : present) {
    if (cell.Kind() != TableCellKind::Number) continue;
    double x = std::numeric_limits<double>::quiet_NaN();
    if (const std::int64_t* integer = cell.IfInteger()) x = static_cast<double>(*integer);
    if (const double* real = cell.IfDouble()) x = *real;
    if (std::isfinite(x)) numbers.push_back(x);
  }
  // At least one number remains whenever the share holds, since n >= 1.
  if (IsNinetyPercent(numbers.size(), n))
    return InferNumberColumn(column_name, std::move(numbers), n);

  std::vector<std::string> all_texts;
  all_texts.reserve(n);
  for (const TableCellValue& cell : present) all_texts.push_back(TextOf(cell));
  return TextProfile(column_name, std::move(all_texts),
                     ByCellTypes("no cell type reaches 90% of " + std::to_string(n) + " cells"));
}

}  // namespace

std::vector<ColumnProfile> BuildProfiles(const ExcelTableData& table) {
  std::vector<ColumnProfile> profiles;
  profiles.reserve(table.headers.size());
  std::vector<TableCellValue> column_cells;
  for (std::size_t column = 0; column < table.headers.size(); ++column) {
    column_cells.clear();
    for (const TableRow& row : table.rows) {
      column_cells.push_back(column < row.size() ? row[column] : TableCellValue());
    }
    profiles.push_back(BuildColumnProfile(table.headers[column], column_cells));
  }
  return profiles;
}

ColumnProfile BuildColumnProfile(const std::string& column_name,
                                 std::span<const TableCellValue> column_cells) {
  std::vector<TableCellValue> present;
  for (const TableCellValue& cell : column_cells) {
    if (!cell.IsBlank()) present.push_back(cell);
  }
  if (present.empty()) {
    // An id header needs a present cell to be recognised; an empty column
    // still gets one sample text to imitate.
    return ApplyHeaderHints(
        column_name, present,
        TextProfile(column_name, {"Sample"},
                    KindReason{KindReason::Basis::NoPresentCell, "empty column"}));
  }
  if (ColumnHeaderHints::IsIdColumn(column_name)) return BuildIdColumnProfile(column_name, present);
  return ApplyHeaderHints(column_name, present, InferFromValues(column_name, present));
}

ColumnProfile BuildIdColumnProfile(const std::string& column_name,
                                   std::span<const TableCellValue> present_cells) {
  const std::vector<std::int64_t> ids = ExtractIntegers(present_cells);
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

std::vector<std::int64_t> ExtractIntegers(std::span<const TableCellValue> cells) {
  std::vector<std::int64_t> integers;
  for (const TableCellValue& cell : cells) {
    if (cell.IsBlank()) continue;
    if (const std::int64_t* integer = cell.IfInteger()) {
      integers.push_back(*integer);
      continue;
    }
    if (const double* real = cell.IfDouble()) {
      if (CellValueParsing::IsWholeNumber(*real) && CellValueParsing::IsInInt64Range(*real)) {
        integers.push_back(WholeToInt64(*real));
        continue;
      }
    }
    std::int64_t parsed = 0;
    if (TryParseInt64(TextOf(cell), parsed) ||
        CellValueParsing::TryParseWholeNumber(cell, parsed)) {
      integers.push_back(parsed);
    }
  }
  return integers;
}

std::vector<double> ExtractNumbers(std::span<const TableCellValue> cells) {
  std::vector<double> numbers;
  for (const TableCellValue& cell : cells) {
    if (cell.IsBlank()) continue;
    double x = 0;
    if (const std::int64_t* integer = cell.IfInteger()) {
      x = static_cast<double>(*integer);
    } else if (const double* real = cell.IfDouble()) {
      x = *real;
    } else if (!TryParseInvariantDouble(TextOf(cell), x)) {
      continue;
    }
    // NaN, and the infinities that held values or texts beyond the double
    // range ("1e400") give, would turn a money range into NaN or infinity.
    if (std::isfinite(x)) numbers.push_back(x);
  }
  return numbers;
}

std::vector<DateTime> ExtractDates(std::span<const TableCellValue> cells) {
  std::vector<DateTime> dates;
  for (const TableCellValue& cell : cells) {
    if (cell.IsBlank()) continue;
    if (const DateTime* date = cell.IfDate()) {
      dates.push_back(*date);
    } else if (DateTime parsed; DateValueParsing::TryParseDate(TextOf(cell), parsed)) {
      dates.push_back(parsed);
    }
  }
  return dates;
}

}  // namespace tabloom
