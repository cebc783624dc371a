/*
 * Checks that the report page escapes every text taken from the run or workbook, that it reports
 * scores, charts and checks as expected for a small sample, and that ScoreWord's thresholds are
 * inclusive. Sample, Measures and Page build a two-column sample, its measures and a page around a
 * RunStatistics fed by Observe.
 */
#include "report/report_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tabloom {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }

// Carries markup, a quote, an ampersand and a control byte, and is used as sheet name, header and
// column name at once.
constexpr const char* kHostile = "<script>alert(\"&\")</script>\x01";

// Three rows: a text column with one value twice, and amounts 1, 2 and 3.
ExcelTableData Sample() {
  ExcelTableData table;
  table.sheet_name = kHostile;
  table.headers = {kHostile, "Amount"};
  table.columns = {
      SampleColumn::FromValues({{Text("<b>bold</b>"), Text("a'b"), Text("<b>bold</b>")}}),
      SampleColumn::FromValues({{TableCellValue::FromDouble(1), TableCellValue::FromDouble(2),
                                 TableCellValue::FromDouble(3)}})};
  return table;
}

std::vector<ColumnMeasure> Measures(const ExcelTableData& table) {
  const ColumnProfile category = ColumnProfile(kHostile).With(
      [](ColumnProfile::Members& m) { m.kind = ColumnDataKind::Categorical; });
  const ColumnProfile amount = ColumnProfile("Amount").With([](ColumnProfile::Members& m) {
    m.kind = ColumnDataKind::Currency;
    m.decimal_min = 1;
    m.decimal_max = 3;
  });
  return {ColumnMeasure::FromSample(category, table.columns[0], 2),
          ColumnMeasure::FromSample(amount, table.columns[1], 2)};
}

// Every run text that reaches the page is filled in, including a source path with angle brackets.
std::string Page(const RunStatistics& statistics, bool keep_patterns = false) {
  ReportRun run;
  run.source_path = "in<put>.xlsx";
  run.sheet_name = kHostile;
  run.sample_rows = 3;
  run.rows_written = 2;
  run.seed = 7;
  run.today = "2026-01-02";
  run.options = {"--keep-formats"};
  run.version = "1.0.0";
  run.wall_time = "0.01 s";
  run.keep_patterns = keep_patterns;
  const std::vector<ReportColumn> columns = {{kHostile, "Categorical", "2 of 3 & more", "<i>a</i>"},
                                             {"Amount", "Currency", "money header", "1 to 3"}};
  return RenderReportPage(run, columns, statistics);
}

// A page containing no raw "<script", "<b>", "<i>" or control byte shows that none of the inputs
// became markup.
TEST(ReportPageTest, TextsFromTheWorkbookNeverBecomeMarkup) {
  const ExcelTableData table = Sample();
  RunStatistics statistics(Measures(table), &table);
  statistics.Observe(0, {{Text("<b>bold</b>"), TableCellValue::FromDouble(9)},
                         {Text("x\"y"), TableCellValue::FromDouble(2)}});
  const std::string page = Page(statistics);
  EXPECT_THAT(page, Not(HasSubstr("<script")));
  EXPECT_THAT(page, Not(HasSubstr("<b>")));
  EXPECT_THAT(page, Not(HasSubstr("<i>")));
  EXPECT_THAT(page, Not(HasSubstr("\x01")));
  // The control byte is expected as a literal backslash escape in the escaped title.
  EXPECT_THAT(page, HasSubstr("<title>Tabloom report: &lt;script&gt;alert(&quot;&amp;&quot;)"
                              "&lt;/script&gt;\\x01</title>"));
  EXPECT_THAT(page, HasSubstr("aria-label=\"&lt;script&gt;alert(&quot;&amp;&quot;)"));
  EXPECT_THAT(page, HasSubstr("<q>&lt;b&gt;bold&lt;/b&gt;</q>"));
  EXPECT_THAT(page, HasSubstr("<q>x&quot;y</q>"));
  EXPECT_THAT(page, HasSubstr("in&lt;put&gt;.xlsx"));
}

// Its second output row differs from every sample row in both cells, so exactly one of two rows
// matches.
TEST(ReportPageTest, ShowsScoresChartsAndChecks) {
  const ExcelTableData table = Sample();
  RunStatistics statistics(Measures(table), &table);
  // One output row equals a sample row; the amounts depart from the sample.
  statistics.Observe(0, {{Text("a'b"), TableCellValue::FromDouble(2)},
                         {Text("zz"), TableCellValue::FromDouble(9)}});
  const std::string page = Page(statistics, true);
  EXPECT_THAT(page, HasSubstr("<!DOCTYPE html>"));
  EXPECT_THAT(page, HasSubstr("<dt>Seed</dt><dd>7</dd>"));
  EXPECT_THAT(page, HasSubstr("<span id=\"wall-time\">0.01 s</span>"));
  EXPECT_THAT(page, HasSubstr("<li>1 of 2 rows equal a sample row.</li>"));
  EXPECT_THAT(page, HasSubstr("--keep-patterns found nothing"));
  // Amount: sample 1, 2, 3 against output 2, 9: KS 1/2.
  EXPECT_THAT(page, HasSubstr("<tr class=\"poor\"><td class=\"n\">2</td>"));
  EXPECT_THAT(page, HasSubstr("0.50 <span class=\"tag\">poor</span>"));
  // The output's 9 lies past the sample's largest amount, so a row past the range is expected.
  EXPECT_THAT(page, HasSubstr("above 3.0"));
  // Every column has a chart, the shares written beside the bars.
  std::size_t charts = 0;
  // Each search restarts one character past the last hit, so every chart is counted once.
  for (std::size_t at = page.find("<svg class=\"chart\""); at != std::string::npos;
       at = page.find("<svg class=\"chart\"", at + 1)) {
    ++charts;
  }
  EXPECT_EQ(charts, 2u);
  // A bar of one output row out of two is written as "50.0 %".
  EXPECT_THAT(page, HasSubstr(">50.0 %</text>"));
}

// Checks each bound and the values just under it.
TEST(ReportPageTest, ScoreWordsHaveFixedThresholds) {
  EXPECT_EQ(ScoreWord(1.0), "good");
  EXPECT_EQ(ScoreWord(0.9), "good");
  EXPECT_EQ(ScoreWord(0.89), "fair");
  EXPECT_EQ(ScoreWord(0.75), "fair");
  EXPECT_EQ(ScoreWord(0.74), "poor");
}

}  // namespace
}  // namespace tabloom
