#include "app/output_look.h"

#include <algorithm>
#include <cmath>

#include "app/column_width_rule.h"
#include "profiling/learned_patterns.h"
#include "table/number_format_code.h"

namespace tabloom::OutputLookBuilder {
namespace {

bool HoldsNumbers(ColumnDataKind kind) {
  return kind == ColumnDataKind::Integer || kind == ColumnDataKind::SequentialInteger ||
         kind == ColumnDataKind::Decimal || kind == ColumnDataKind::Currency;
}

// Times of day and durations are read as numbers of days, so a column of them
// is a number column that shows best in its sample's time format.
bool HoldsDays(ColumnDataKind kind) {
  return kind == ColumnDataKind::Integer || kind == ColumnDataKind::Decimal;
}

// A date column whose learned times of day must show: a date-time format
// to the minute, or to the second when the times need it.
std::optional<NumberFormatCode> LearnedTimeFormat(const ColumnProfile& profile) {
  const LearnedPatterns* patterns = profile.Patterns();
  if (profile.Kind() != ColumnDataKind::DateTime || patterns == nullptr || !patterns->dates ||
      patterns->dates->time_step_seconds == 0) {
    return std::nullopt;
  }
  return NumberFormatCode{
      0, patterns->dates->time_step_seconds % 60 == 0 ? "yyyy-mm-dd hh:mm" : "yyyy-mm-dd hh:mm:ss"};
}

bool IsFixedFormat(const NumberFormatCode& format) {
  return format == ExcelWorkbookWriter::IntegerNumberFormat() ||
         format == ExcelWorkbookWriter::CurrencyNumberFormat() ||
         format == ExcelWorkbookWriter::DateNumberFormat();
}

}  // namespace

std::vector<ExcelWorkbookWriter::OutputColumn> Build(
    const std::vector<std::string>& headers, const std::vector<ColumnProfile>& profiles,
    const std::vector<SampleColumnLook>& column_looks, std::int64_t row_count, bool keep_formats) {
  const std::vector<double> widths = ColumnWidthRule::Widths(headers, profiles, row_count);
  const std::int64_t largest_row_id = ColumnWidthRule::LargestRowId(profiles, row_count);
  const bool has_looks = column_looks.size() == headers.size();
  std::vector<ExcelWorkbookWriter::OutputColumn> columns;
  columns.reserve(profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const ColumnProfile& profile = profiles[i];
    ExcelWorkbookWriter::OutputColumn column;
    column.header = headers[i];
    column.format = profile.DisplayFormat();
    column.width = widths[i];
    if (keep_formats) {
      // The fixed formats, with dates only where the column makes them.
      NumberFormatCode number;
      if (column.format == NumberDisplayFormat::Integer) {
        number = ExcelWorkbookWriter::IntegerNumberFormat();
      } else if (column.format == NumberDisplayFormat::Currency) {
        number = ExcelWorkbookWriter::CurrencyNumberFormat();
      }
      NumberFormatCode date;
      if (profile.Kind() == ColumnDataKind::DateTime)
        date = ExcelWorkbookWriter::DateNumberFormat();
      if (has_looks) {
        const SampleColumnLook& sample = column_looks[i];
        if (sample.width) column.width = *sample.width;
        const NumberFormatCode& kept = sample.number_format;
        const NumberFormatKind kind = GetNumberFormatKind(kept);
        if (!kept.IsGeneral() &&
            ((HoldsNumbers(profile.Kind()) && kind == NumberFormatKind::kNumber) ||
             (HoldsDays(profile.Kind()) && kind == NumberFormatKind::kTime))) {
          number = kept;
        }
        if (!kept.IsGeneral() && profile.Kind() == ColumnDataKind::DateTime &&
            kind == NumberFormatKind::kDate) {
          date = kept;
        }
      }
      column.number_format = number;
      column.date_format = date;
      // A kept format may show more than the fixed one it replaces (a time
      // after the date, a currency name): LibreOffice and Excel show "###"
      // in a column too narrow for a number or a date.
      for (const NumberFormatCode* kept : {&number, &date}) {
        if (kept->IsGeneral() || IsFixedFormat(*kept)) continue;
        const std::size_t chars =
            ColumnWidthRule::KeptFormatChars(FormatCodeText(*kept), profile, largest_row_id);
        column.width = std::max(column.width, ColumnWidthRule::Width(column.header, chars));
      }
    }
    if (const std::optional<NumberFormatCode> time = LearnedTimeFormat(profile);
        time &&
        (!column.date_format || *column.date_format == ExcelWorkbookWriter::DateNumberFormat())) {
      column.date_format = time;
    }
    columns.push_back(std::move(column));
  }
  return columns;
}

std::string ShownFormat(const ExcelWorkbookWriter::OutputColumn& column,
                        const ColumnProfile& profile) {
  for (const std::optional<NumberFormatCode>& kept : {column.date_format, column.number_format}) {
    if (kept && !kept->IsGeneral() && !IsFixedFormat(*kept)) return FormatCodeText(*kept);
  }
  return std::string(DisplayFormatName(profile.DisplayFormat()));
}

std::vector<std::optional<double>> TimeSteps(const std::vector<ColumnProfile>& profiles,
                                             const std::vector<SampleColumnLook>& column_looks,
                                             bool keep_formats) {
  std::vector<std::optional<double>> steps(profiles.size());
  if (!keep_formats || column_looks.size() != profiles.size()) return steps;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    const SampleColumnLook& look = column_looks[i];
    // Whole-number columns of days need no rounding.
    if (profiles[i].Kind() != ColumnDataKind::Decimal || !look.time_step_seconds ||
        GetNumberFormatKind(look.number_format) != NumberFormatKind::kTime) {
      continue;
    }
    steps[i] = *look.time_step_seconds / 86400;
  }
  return steps;
}

void SteppedRows::FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const {
  rows_.FillBlock(block_index, rows);
  if (!any_) return;
  for (TableRow& row : rows) {
    for (std::size_t c = 0; c < steps_.size() && c < row.size(); ++c) {
      if (!steps_[c]) continue;
      if (const double* value = row[c].IfDouble()) {
        row[c] = TableCellValue::FromDouble(std::round(*value / *steps_[c]) * *steps_[c]);
      }
    }
  }
}

}  // namespace tabloom::OutputLookBuilder
