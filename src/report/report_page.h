// The report page: one self-contained HTML file (inline CSS and SVG, nothing
// fetched) that shows, column by column, the sample beside the output.
#ifndef TABLOOM_REPORT_REPORT_PAGE_H_
#define TABLOOM_REPORT_REPORT_PAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/run_statistics.h"

namespace tabloom {

/// What the head of the page tells about the run. Texts are shown as given
/// (escaped); none needs to be HTML.
struct ReportRun {
  /// The sample workbook's path, or the saved profile's.
  std::string source_path;
  bool from_profile = false;
  std::string sheet_name;
  /// Sample rows read; nothing for a saved profile.
  std::optional<std::int64_t> sample_rows;
  std::int64_t rows_written = 0;
  std::optional<std::int32_t> seed;
  /// The date ranges measured from today start from, as yyyy-mm-dd, and
  /// whether it was fixed on the command line.
  std::string today;
  bool today_fixed = false;
  /// The options that change what is made, such as "--keep-formats".
  std::vector<std::string> options;
  std::string version;
  /// The run's wall time, as text (such as "0.42 s").
  std::string wall_time;
  bool keep_patterns = false;
  /// What --keep-patterns learned, one finding a line.
  std::vector<std::string> pattern_findings;
};

/// What `--explain` tells of a column.
struct ReportColumn {
  std::string name;
  std::string kind;
  std::string reason;
  std::string learned;
};

/// A score's word: "good" from 0.9, "fair" from 0.75, else "poor".
std::string_view ScoreWord(double score);

/// The page. `columns` and `statistics.Measures()` are parallel.
std::string RenderReportPage(const ReportRun& run, const std::vector<ReportColumn>& columns,
                             const RunStatistics& statistics);

}  // namespace tabloom

#endif  // TABLOOM_REPORT_REPORT_PAGE_H_
