// The columns of a run's output workbook: each header with its display
// format, its width and, when the user asks to keep the sample's look, the
// sample sheet's number formats and widths.
#ifndef TABLOOM_APP_OUTPUT_LOOK_H_
#define TABLOOM_APP_OUTPUT_LOOK_H_

#include <cstdint>
#include <vector>

#include "profiling/column_profile.h"
#include "table/excel_table_data.h"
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
std::vector<ExcelWorkbookWriter::OutputColumn> Build(
    const std::vector<std::string>& headers, const std::vector<ColumnProfile>& profiles,
    const std::vector<SampleColumnLook>& column_looks, std::int64_t row_count, bool keep_formats);

}  // namespace tabloom::OutputLookBuilder

#endif  // TABLOOM_APP_OUTPUT_LOOK_H_
