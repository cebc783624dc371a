#include "app/output_look.h"

#include "app/column_width_rule.h"
#include "profiling/learned_patterns.h"
#include "xlsx/reader/cell_format_table.h"
#include "xlsx/writer/output_stylesheet.h"

namespace tabloom::OutputLookBuilder {
namespace {

NumberFormatKind KindOf(const NumberFormatCode& format) {
  return format.custom_code.empty() ? GetBuiltInFormatKind(format.builtin_id)
                                    : GetFormatCodeKind(format.custom_code);
}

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

}  // namespace

std::vector<ExcelWorkbookWriter::OutputColumn> Build(
    const std::vector<std::string>& headers, const std::vector<ColumnProfile>& profiles,
    const std::vector<SampleColumnLook>& column_looks, std::int64_t row_count, bool keep_formats) {
  const std::vector<double> widths = ColumnWidthRule::Widths(headers, profiles, row_count);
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
        const NumberFormatKind kind = KindOf(kept);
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

}  // namespace tabloom::OutputLookBuilder
