/*
 * Builds the parts of the `--report` page and writes it. Measures pairs each profile with the
 * sample column at the same position, when there is one. Columns turns each profile into one of
 * the page's rows. Write renders the page from those columns and the run statistics, then commits
 * it through an atomic output file.
 */
#include "app/run_report.h"

#include "app/profile_explanation.h"
#include "xlsx/writer/atomic_output_file.h"

namespace tabloom::RunReport {

std::vector<ColumnMeasure> Measures(const std::vector<ColumnProfile>& profiles,
                                    const ExcelTableData* sample, std::int64_t output_rows) {
  std::vector<ColumnMeasure> measures;
  measures.reserve(profiles.size());
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    // Profiles past the sample's last column, or every profile when there is no sample, are
    // measured from the profile alone.
    if (sample != nullptr && i < sample->columns.size()) {
      measures.push_back(ColumnMeasure::FromSample(profiles[i], sample->columns[i], output_rows));
    } else {
      measures.push_back(ColumnMeasure::FromProfile(profiles[i], output_rows));
    }
  }
  return measures;
}

std::vector<ReportColumn> Columns(const std::vector<ColumnProfile>& profiles) {
  std::vector<ReportColumn> columns;
  columns.reserve(profiles.size());
  for (const ColumnProfile& profile : profiles) {
    columns.push_back({profile.ColumnName(), std::string(KindName(profile.Kind())),
                       profile.Reason().detail.empty() ? "not recorded" : profile.Reason().detail,
                       LearnedSummary(profile)});
  }
  return columns;
}

void Write(const std::string& path, const ReportRun& run, const std::vector<ReportColumn>& columns,
           const RunStatistics& statistics) {
  const std::string page = RenderReportPage(run, columns, statistics);
  AtomicOutputFile file(path);
  file.Write(page);
  // The page is written and then committed as a separate step.
  file.Commit();
}

}  // namespace tabloom::RunReport
