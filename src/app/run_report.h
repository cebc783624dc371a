// The `--report` page of a run: the statistics it gathers while the rows are
// made, and the page written once the workbook is.
#ifndef TABLOOM_APP_RUN_REPORT_H_
#define TABLOOM_APP_RUN_REPORT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "profiling/column_profile.h"
#include "report/report_page.h"
#include "report/run_statistics.h"
#include "table/excel_table_data.h"

namespace tabloom::RunReport {

/// One measure per profile: on the sample's column of the same position
/// when `sample` is given, else on the profile alone.
std::vector<ColumnMeasure> Measures(const std::vector<ColumnProfile>& profiles,
                                    const ExcelTableData* sample, std::int64_t output_rows);

/// The page's columns: name, kind, the reason for the kind and what was
/// learned, as `--explain` gives them.
std::vector<ReportColumn> Columns(const std::vector<ColumnProfile>& profiles);

/// Writes the page to `path` through a temporary file moved into place when
/// complete. Throws `InvalidOperationError` as `AtomicOutputFile` does.
void Write(const std::string& path, const ReportRun& run, const std::vector<ReportColumn>& columns,
           const RunStatistics& statistics);

}  // namespace tabloom::RunReport

#endif  // TABLOOM_APP_RUN_REPORT_H_
