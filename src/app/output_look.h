// The columns of a run's output workbook: each header with its display
// format, its width and, when the user asks to keep the sample's look, the
// sample sheet's number formats and widths.
#ifndef TABLOOM_APP_OUTPUT_LOOK_H_
#define TABLOOM_APP_OUTPUT_LOOK_H_

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profiling/column_profile.h"
#include "table/excel_table_data.h"
#include "table/row_block_source.h"
#include "xlsx/writer/excel_workbook_writer.h"

namespace tabloom::OutputLookBuilder {

/// Without `keep_formats`: each header with its profile's display format
/// and the width from `ColumnWidthRule::Widths` for `row_count` rows; the
/// workbook keeps the fixed stylesheet.
///
/// With `keep_formats`, column i keeps the sample sheet's width where it
/// gives one, and its cells take the number format that most of its sample
/// cells carried (`column_looks[i]`): the number cells of whole-number,
/// id, decimal and money columns when that format shows plain numbers, the
/// date cells of date columns when it shows dates (a time alone would hide
/// the day). Other columns, and columns whose samples carried only General,
/// keep the fixed formats of their display format; columns of other kinds
/// show dates as typed.
/// Without the sample's looks (`column_looks` empty, as for saved
/// profiles) the formats are the fixed ones and the widths computed.
/// REQUIRES: profiles.size() == headers.size(); `column_looks` empty or as
/// long.
/// A kept format is never narrower than the longest text it shows
/// (`ColumnWidthRule::KeptFormatChars`), even where the sample set a width.
std::vector<ExcelWorkbookWriter::OutputColumn> Build(
    const std::vector<std::string>& headers, const std::vector<ColumnProfile>& profiles,
    const std::vector<SampleColumnLook>& column_looks, std::int64_t row_count, bool keep_formats);

/// The format `column` (built for `profile`) writes, as `--explain` names
/// it: the code of a kept sample format ("0.0%", "#,##0.00 [$€-407]"), or
/// the profile's display format name where the fixed format stays.
std::string ShownFormat(const ExcelWorkbookWriter::OutputColumn& column,
                        const ColumnProfile& profile);

/// Per column, with `keep_formats`: the step, in days, that a column of
/// times or durations kept in their sample format is rounded to
/// (`SampleColumnLook::time_step_seconds`); none elsewhere.
std::vector<std::optional<double>> TimeSteps(const std::vector<ColumnProfile>& profiles,
                                             const std::vector<SampleColumnLook>& column_looks,
                                             bool keep_formats);

/// The rows of `rows` with each value of a column that has a step rounded to
/// the nearest whole number of steps. Blocks stay independent, so output
/// is the same at any thread count.
class SteppedRows final : public RowBlockSource {
 public:
  /// REQUIRES: `rows` outlives this; `steps` has one entry per column.
  SteppedRows(const RowBlockSource& rows, std::vector<std::optional<double>> steps)
      : rows_(rows),
        steps_(std::move(steps)),
        any_(std::any_of(steps_.begin(), steps_.end(),
                         [](const std::optional<double>& step) { return step.has_value(); })) {}

  const std::vector<std::string>& ColumnNames() const override { return rows_.ColumnNames(); }
  std::int64_t RowCount() const override { return rows_.RowCount(); }
  std::int32_t BlockRows() const override { return rows_.BlockRows(); }
  void FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const override;

 private:
  const RowBlockSource& rows_;
  std::vector<std::optional<double>> steps_;
  bool any_;
};

}  // namespace tabloom::OutputLookBuilder

#endif  // TABLOOM_APP_OUTPUT_LOOK_H_
