/*
 * Turns the sample table's columns into the plain per-row forms that relation finders compare.
 * ReadRelationColumns picks each column's family from the profile at the same position. It gives
 * every column outside Other a code per row for its text form, through ReadCodes, and number and
 * date columns also a double per row, through ReadValues, which records decimal places and whether
 * dates stay at midnight. The remaining functions are numeric helpers: decimal places and rounding
 * through a power-of-ten table, cutting sorted values to evenly ranked quantiles, and converting
 * dates to fractional days and back to the millisecond.
 */
#include "profiling/relation_columns.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace tabloom {
namespace {

// Rounding runs for every generated cell of a relation; a table beats pow.
constexpr double kPowersOfTen[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The text form of a cell, by which category values are told apart.
std::string KeyOf(const TableCellValue& value) { return value.AsString().value_or(""); }

// Codes index into column.distinct, so both grow together. A cell whose text form was seen before
// reuses that code, and only a new text form appends to distinct.
void ReadCodes(const SampleColumn& cells, RelationColumn& column) {
  std::unordered_map<std::string, std::int32_t> code_of;
  column.codes.reserve(cells.size());
  for (std::size_t row = 0; row < cells.size(); ++row) {
    if (cells.IsBlankAt(row)) {
      column.codes.push_back(-1);
      continue;
    }
    const TableCellValue value = cells.ValueAt(row);
    // The candidate code is the next free index. emplace keeps the existing code when the text
    // form is already mapped, and `added` tells whether the candidate was taken.
    const auto [found, added] =
        code_of.emplace(KeyOf(value), static_cast<std::int32_t>(column.distinct.size()));
    if (added) column.distinct.push_back(value);
    column.codes.push_back(found->second);
  }
}

// For Number, only int64 cells and finite doubles give a value; text, non-finite doubles and
// blanks stay absent. For Date, only DateTime cells give a value, as fractional days.
void ReadValues(const SampleColumn& cells, RelationColumn& column) {
  column.values.reserve(cells.size());
  for (std::size_t row = 0; row < cells.size(); ++row) {
    const SampleCell& cell = cells[row];
    std::optional<double> value;
    if (column.family == RelationFamily::Number) {
      if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
        value = static_cast<double>(*whole);
      } else if (const auto* real = std::get_if<double>(&cell); real && std::isfinite(*real)) {
        value = *real;
      }
      // decimals only grows, so it ends as the largest count of places over the column: 1.25 and 3
      // give max(2, 0) = 2.
      if (value) column.decimals = std::max(column.decimals, DecimalPlaces(*value));
    } else if (const auto* date = std::get_if<DateTime>(&cell)) {
      value = DaysOf(*date);
      // A single cell with a time of day clears whole_days for the whole column.
      if (date->TicksOfDay() != 0) column.whole_days = false;
    }
    column.values.push_back(value);
  }
}

}  // namespace

// Counts codes rather than values, so it is 0 for an Other column, whose codes stay empty, and it
// counts cells of any type that are not blank.
std::size_t RelationColumn::PresentCount() const {
  return static_cast<std::size_t>(
      std::count_if(codes.begin(), codes.end(), [](std::int32_t code) { return code >= 0; }));
}

// Kinds not listed in the switch fall through to Other.
RelationFamily FamilyOf(const ColumnProfile& profile) {
  switch (profile.Kind()) {
    case ColumnDataKind::Integer:
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency: return RelationFamily::Number;
    case ColumnDataKind::DateTime: return RelationFamily::Date;
    // Persons and their contact details are made up per row (and agree
    // with each other there); drawing sample values for them would copy the
    // sample's people.
    case ColumnDataKind::SequentialInteger:
    case ColumnDataKind::Guid:
    case ColumnDataKind::Email:
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName:
    case ColumnDataKind::Phone:
    case ColumnDataKind::Address: return RelationFamily::Other;
    case ColumnDataKind::Boolean:
    case ColumnDataKind::Categorical:
    case ColumnDataKind::UsState:
    case ColumnDataKind::Text: return RelationFamily::Category;
  }
  return RelationFamily::Other;
}

std::vector<RelationColumn> ReadRelationColumns(const ExcelTableData& table,
                                                const std::vector<ColumnProfile>& profiles) {
  std::vector<RelationColumn> columns;
  columns.reserve(table.headers.size());
  // Bounded by both headers and columns, so a table with fewer data columns than headers yields
  // entries only for columns that exist.
  for (std::size_t i = 0; i < table.headers.size() && i < table.columns.size(); ++i) {
    RelationColumn& column = columns.emplace_back();
    column.name = table.headers[i];
    column.index = i;
    column.family = i < profiles.size() ? FamilyOf(profiles[i]) : RelationFamily::Other;
    // Other columns still take their name and position but keep empty codes and values, so column
    // i of the result stays table column i.
    if (column.family == RelationFamily::Other) continue;
    ReadCodes(table.columns[i], column);
    if (column.family != RelationFamily::Category) ReadValues(table.columns[i], column);
  }
  return columns;
}

// Scales the value by ten per step and stops at the first scale where it sits within 1e-9 of its
// size of a whole number; the tolerance grows with the same power of ten, so it stays relative to
// the unscaled value. For 1.25: 1.25 is off by 0.25, 12.5 by 0.5, and 125 is whole, giving 2. For
// 0.1 + 0.2 the error is far below the tolerance at one place, giving 1.
int DecimalPlaces(double value) {
  constexpr int kMaxPlaces = 9;
  const double size = std::max(std::fabs(value), 1.0);
  double scaled = value;
  for (int places = 0; places < kMaxPlaces; ++places, scaled *= 10) {
    if (std::fabs(scaled - std::round(scaled)) <= 1e-9 * size * kPowersOfTen[places]) {
      return places;
    }
  }
  return kMaxPlaces;
}

// When value * scale overflows, the result is not finite and the value comes back unrounded.
double RoundTo(double value, int places) {
  const double scale = kPowersOfTen[std::clamp(places, 0, 9)];
  const double rounded = std::round(value * scale) / scale;
  return std::isfinite(rounded) ? rounded : value;
}

// Takes `sorted` by value, so the caller's vector is untouched. Inputs of at most kMaxKeptValues
// come back whole.
std::vector<double> KeptQuantiles(std::vector<double> sorted) {
  if (sorted.size() <= kMaxKeptValues) return sorted;
  std::vector<double> kept;
  kept.reserve(kMaxKeptValues);
  const double last = static_cast<double>(sorted.size() - 1);
  for (std::size_t i = 0; i < kMaxKeptValues; ++i) {
    // Position i of the 201 kept maps to rank (size - 1) * i / 200, rounded half away from zero.
    // For 1000 values, i = 100 gives 499.5, which rounds to rank 500. i = 0 and i = 200 land
    // exactly on the first and last values.
    const double at = last * static_cast<double>(i) / static_cast<double>(kMaxKeptValues - 1);
    kept.push_back(sorted[static_cast<std::size_t>(std::llround(at))]);
  }
  return kept;
}

// Whole days come from integer division, so they are exact; only the remainder within the day
// becomes a fraction.
double DaysOf(DateTime value) {
  const std::int64_t ticks = value.Ticks();
  return static_cast<double>(ticks / DateTime::kTicksPerDay) +
         static_cast<double>(ticks % DateTime::kTicksPerDay) /
             static_cast<double>(DateTime::kTicksPerDay);
}

DateTime DateOfDays(double days) {
  constexpr double kLastDay = static_cast<double>(DateTime::kMaxTicks / DateTime::kTicksPerDay);
  // Values outside the representable range are clamped to the first and last day.
  days = std::clamp(days, 0.0, kLastDay);
  const double whole = std::floor(days);
  // To the millisecond: finer digits are only the rounding of the double.
  const std::int64_t of_day =
      std::llround((days - whole) * static_cast<double>(DateTime::kTicksPerDay) /
                   static_cast<double>(DateTime::kTicksPerMillisecond)) *
      DateTime::kTicksPerMillisecond;
  const std::int64_t ticks = static_cast<std::int64_t>(whole) * DateTime::kTicksPerDay + of_day;
  // Rounding up near the last day can pass kMaxTicks, so the ticks are capped.
  return DateTime(std::min(ticks, DateTime::kMaxTicks));
}

}  // namespace tabloom
