/*
 * Builds the whole report page as one HTML string: a head of run facts, a summary table ranking
 * column scores, one section per column with an inline SVG bar chart and example values, and a
 * list of checks. RenderReportPage reads the measures and merged output tallies from RunStatistics
 * and scores each column once. It turns each column's tallies into ChartRow counts through
 * HistogramRows or CategoryRows and draws them with AppendChart. Texts from the run or workbook
 * pass through HtmlText before they are appended, and the Append helpers write what they are given
 * as it is. Summary links point at the ids "c1", "c2", … carried by the column sections.
 */
#include "report/report_page.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string_view>

#include "report/html_text.h"

namespace tabloom {
namespace {

// Lower bounds, inclusive, used by ScoreWord; a scored column below kFairScore also gets the
// tinted "poor" row in the summary table.
constexpr double kGoodScore = 0.9;
constexpr double kFairScore = 0.75;
// Categories beyond this many, taken in CategoryRows' sorted order, are folded into the "(other)"
// row.
constexpr std::size_t kTopCategories = 8;
// How many of the lowest-scoring columns the summary sentence names and links.
constexpr std::size_t kLowestNamed = 3;
// Longest texts shown in cells and chart labels, in characters.
constexpr std::size_t kShownText = 60;
// Limits chart labels and the column links in the summary sentence; cells use kShownText, or twice
// that for the reason and learned texts.
constexpr std::size_t kShownLabel = 22;

// Chart geometry, in pixels.
constexpr int kChartWidth = 620;
// Bars start at x = kLabelWidth and the largest share spans kBarSpace, so 170 + 330 leaves 120 of
// the 620 pixels for the share text written after a bar.
constexpr int kLabelWidth = 170;
constexpr int kBarSpace = 330;
// Each row holds two 10-pixel bars, at offsets 2 and 13, under the legend strip of kLegendHeight.
constexpr int kRowHeight = 26;
constexpr int kLegendHeight = 22;

// Inlined so the page needs no other file; classes "s" and "o" fill the sample's and output's
// bars, the latter with the "hatch" pattern the body defines once.
constexpr std::string_view kStyle = R"(
body{font:14px/1.45 system-ui,sans-serif;color:#111;background:#fff;max-width:72em;margin:1.5em auto;padding:0 1em}
h1{font-size:1.45em;margin:.2em 0 .6em}h2{font-size:1.2em;margin:1.4em 0 .5em;border-bottom:2px solid #333}
h3{font-size:1.05em;margin:0 0 .3em}
dl.head{display:grid;grid-template-columns:max-content 1fr;gap:.15em 1em;margin:0}dl.head dt{font-weight:bold}dl.head dd{margin:0}
table{border-collapse:collapse;width:100%;font-size:13px}th,td{border-bottom:1px solid #bbb;padding:.25em .45em;text-align:left;vertical-align:top}
th{background:#eee}td.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}
tr.poor td{background:#fde8e8}.tag{font-weight:bold;white-space:nowrap}
section.column{border-top:1px solid #999;padding:.6em 0;break-inside:avoid}
p.note{margin:.2em 0;color:#333}ul.checks li{margin:.2em 0}
svg.chart{display:block;max-width:100%;height:auto}svg.chart text{font:12px sans-serif;fill:#111}
.s{fill:#2b4f7a}.o{fill:url(#hatch);stroke:#8a3b00;stroke-width:1}
@media print{body{margin:0;max-width:none}section.column{page-break-inside:avoid}}
)";

// Inserts a comma whenever the digits still to come are a multiple of three, e.g. -1234567 gives
// digits "1234567", commas before the 2 and the 5, then "-1,234,567".
std::string Grouped(std::int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

// Writes into a 64-character stack buffer and takes the text up to the end pointer to_chars
// returns, e.g. Fixed(0.5, 2) is "0.50".
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// A zero or negative whole gives an em dash instead of a division, so an empty tally shows no
// number; Percent(1, 2) is "50.0 %".
std::string Percent(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return "\u2014";
  return Fixed(100.0 * static_cast<double>(part) / static_cast<double>(whole), 1) + " %";
}

// Two decimals for a scored column, an em dash for a column without a score.
std::string ScoreText(const std::optional<double>& score) {
  return score ? Fixed(*score, 2) : std::string("\u2014");
}

// The share of present cells that are distinct.
std::string DistinctShare(const ColumnTally& tally) {
  const std::int64_t present = tally.Present();
  if (present <= 0) return "\u2014";
  // The ratio is capped at 1, so the share never reads above 100 %; e.g. 30 distinct of 40 present
  // cells gives "75.0 %".
  const double share = std::min(1.0, tally.distinct.Estimate() / static_cast<double>(present));
  // An inexact distinct estimate is marked with "≈ " in front.
  return (tally.distinct.IsExact() ? "" : "\u2248 ") + Fixed(100.0 * share, 1) + " %";
}

// The count all of a tally's shares are taken of: its cells, or, for a
// reference taken from a profile, what it counted.
std::int64_t Whole(const ColumnTally& tally) {
  if (tally.cells > 0) return tally.cells;
  return std::accumulate(tally.buckets.begin(), tally.buckets.end(), std::int64_t{0});
}

// Counts, not shares: AppendChart divides each side by its own Whole.
struct ChartRow {
  std::string label;
  std::int64_t sample = 0;
  std::int64_t output = 0;
};

// Every regular bin gets a row, even at zero on both sides, so bins line up between columns; the
// below- and above-range counts sit just after them, at kBins and kBins + 1, and only show when
// either side has some.
std::vector<ChartRow> HistogramRows(const ColumnMeasure& measure, const ColumnTally& sample,
                                    const ColumnTally& output) {
  std::vector<ChartRow> rows;
  auto optional_row = [&](std::string label, std::size_t bin) {
    if (sample.bins[bin] > 0 || output.bins[bin] > 0) {
      rows.push_back({std::move(label), sample.bins[bin], output.bins[bin]});
    }
  };
  // Must come first so the out-of-range rows bracket the regular bins in value order.
  optional_row(measure.BelowLabel(), ColumnMeasure::kBins);
  for (std::size_t bin = 0; bin < measure.BinCount(); ++bin) {
    rows.push_back({measure.BinLabel(bin), sample.bins[bin], output.bins[bin]});
  }
  optional_row(measure.AboveLabel(), ColumnMeasure::kBins + 1);
  return rows;
}

// Orders the category indexes by sample count, largest first, breaking ties by output count; the
// stable sort keeps the categories' own order on full ties.
std::vector<ChartRow> CategoryRows(const ColumnMeasure& measure, const ColumnTally& sample,
                                   const ColumnTally& output) {
  const std::size_t count = measure.Categories().size();
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (sample.buckets[a] != sample.buckets[b]) return sample.buckets[a] > sample.buckets[b];
    return output.buckets[a] > output.buckets[b];
  });
  std::vector<ChartRow> rows;
  // "(other)" starts from the tally's bucket at index `count`, past the named categories, and
  // gains every category ranked past kTopCategories, e.g. with 11 categories the last 3 are added
  // here.
  ChartRow other{"(other)", sample.buckets[count], output.buckets[count]};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t category = order[i];
    if (i < kTopCategories) {
      rows.push_back(
          {measure.Categories()[category], sample.buckets[category], output.buckets[category]});
    } else {
      other.sample += sample.buckets[category];
      other.output += output.buckets[category];
    }
  }
  // Shown only when it holds a count on either side.
  if (other.sample > 0 || other.output > 0) rows.push_back(other);
  return rows;
}

// `escaped` must already be markup-safe; an anchor such as "end" right-aligns the text at x.
void AppendText(std::string& out, int x, int y, std::string_view escaped,
                std::string_view anchor = "") {
  out += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"";
  if (!anchor.empty()) out += " text-anchor=\"" + std::string(anchor) + "\"";
  out += ">";
  out += escaped;
  out += "</text>";
}

// A negative length is drawn as zero width; every bar starts at the label column's edge.
void AppendBar(std::string& out, std::string_view css, int y, double length) {
  out += "<rect class=\"" + std::string(css) + "\" x=\"" + std::to_string(kLabelWidth) + "\" y=\"" +
         std::to_string(y) + "\" width=\"" + Fixed(std::max(length, 0.0), 1) + "\" height=\"10\"/>";
}

// Two bars per row, the sample's solid above the output's hatched, each with
// its share written after it: readable in print and without colour.
void AppendChart(std::string& out, const std::string& column_name, std::vector<ChartRow> rows,
                 const ColumnTally& sample, const ColumnTally& output, bool from_profile) {
  // Each side's shares are taken of its own whole, so a 3-row sample and a 2-row output compare by
  // proportion.
  const std::int64_t sample_whole = Whole(sample);
  const std::int64_t output_whole = Whole(output);
  // The blank and not-measured rows come after the value rows and only when either side has such
  // cells.
  const auto blank_row = ChartRow{"(blank)", sample.blanks, output.blanks};
  if (blank_row.sample > 0 || blank_row.output > 0) rows.push_back(blank_row);
  const auto unmeasured_row = ChartRow{"(not measured)", sample.unmeasured, output.unmeasured};
  if (unmeasured_row.sample > 0 || unmeasured_row.output > 0) rows.push_back(unmeasured_row);

  // The largest share of either side is drawn kBarSpace long and every other bar in proportion,
  // e.g. largest 0.5 and a share of 0.25 gives 165 pixels.
  double largest = 0;
  auto share = [](std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
  };
  for (const ChartRow& row : rows) {
    largest = std::max({largest, share(row.sample, sample_whole), share(row.output, output_whole)});
  }
  // Legend strip, then 26 pixels a row, plus 4 below: 5 rows give 22 + 130 + 4 = 156.
  const int height = kLegendHeight + kRowHeight * static_cast<int>(rows.size()) + 4;
  const std::string sample_name = from_profile ? "profile" : "sample";
  out += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         std::to_string(kChartWidth) + "\" height=\"" + std::to_string(height) +
         "\" viewBox=\"0 0 " + std::to_string(kChartWidth) + " " + std::to_string(height) +
         "\" role=\"img\" aria-label=\"";
  // The column name is escaped here too, since it lands inside an attribute value.
  out += HtmlText(column_name, kShownText);
  out += ": " + sample_name + " beside output\">";
  // Legend: a solid swatch for the sample or profile, then a hatched one for the output.
  out += "<rect class=\"s\" x=\"" + std::to_string(kLabelWidth) +
         "\" y=\"4\" width=\"14\" height=\"10\"/>";
  AppendText(out, kLabelWidth + 20, 14, sample_name + " (upper bar)");
  out += "<rect class=\"o\" x=\"" + std::to_string(kLabelWidth + 170) +
         "\" y=\"4\" width=\"14\" height=\"10\"/>";
  AppendText(out, kLabelWidth + 190, 14, "output (lower bar)");
  int y = kLegendHeight;
  for (const ChartRow& row : rows) {
    // Labels end 6 pixels left of the bars, cut to kShownLabel characters.
    AppendText(out, kLabelWidth - 6, y + 16, HtmlText(row.label, kShownLabel), "end");
    const double sample_length =
        largest > 0 ? share(row.sample, sample_whole) / largest * kBarSpace : 0;
    const double output_length =
        largest > 0 ? share(row.output, output_whole) / largest * kBarSpace : 0;
    AppendBar(out, "s", y + 2, sample_length);
    AppendBar(out, "o", y + 13, output_length);
    // Each share is written 5 pixels past its own bar's end, the length truncated to whole pixels.
    AppendText(out, kLabelWidth + static_cast<int>(sample_length) + 5, y + 11,
               Percent(row.sample, sample_whole));
    AppendText(out, kLabelWidth + static_cast<int>(output_length) + 5, y + 22,
               Percent(row.output, output_whole));
    y += kRowHeight;
  }
  out += "</svg>";
}

// A value outside the three cases falls through to an empty text.
std::string_view BasisText(ComparisonBasis basis) {
  switch (basis) {
    case ComparisonBasis::Values: return "values";
    case ComparisonBasis::Lengths: return "text lengths";
    case ComparisonBasis::Categories: return "categories";
  }
  return "";
}

// `escaped` is written as it is; callers pass HtmlText results or text they generated.
void AppendHeadItem(std::string& out, std::string_view term, std::string_view escaped) {
  out += "<dt>";
  out += term;
  out += "</dt><dd>";
  out += escaped;
  out += "</dd>";
}

void AppendExamples(std::string& out, std::string_view title,
                    const std::vector<std::string>& examples) {
  // A tally without examples adds nothing, not even an empty paragraph.
  if (examples.empty()) return;
  out += "<p class=\"note\">";
  out += title;
  out += ": ";
  for (std::size_t i = 0; i < examples.size(); ++i) {
    if (i > 0) out += " \u00b7 ";
    out += "<q>" + HtmlText(examples[i], kShownText) + "</q>";
  }
  out += "</p>";
}

}  // namespace

// Bounds are inclusive: 0.9 is "good", 0.75 is "fair", 0.74 is "poor".
std::string_view ScoreWord(double score) {
  if (score >= kGoodScore) return "good";
  if (score >= kFairScore) return "fair";
  return "poor";
}

// Relies on columns, Measures() and Output() having the same length and order; indexes are not
// checked. Output() merges idle counts, so the page belongs after observing has ended.
std::string RenderReportPage(const ReportRun& run, const std::vector<ReportColumn>& columns,
                             const RunStatistics& statistics) {
  const std::vector<ColumnMeasure>& measures = statistics.Measures();
  const std::vector<ColumnTally>& output = statistics.Output();
  std::vector<std::optional<double>> scores;
  // Scored once here and reused by the summary, table and column sections; an empty optional marks
  // an unscored column.
  for (std::size_t i = 0; i < measures.size(); ++i) scores.push_back(measures[i].Score(output[i]));
  const std::string sample_name = run.from_profile ? "profile" : "sample";

  std::string out;
  // A rough size guess, so most pages grow the string few times or not at all.
  out.reserve(4096 + columns.size() * 6000);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>Tabloom report: " + HtmlText(run.sheet_name, kShownText) + "</title>\n";
  out += "<style>";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n";
  // The hatching of the output's bars, defined once for every chart.
  out +=
      "<svg width=\"0\" height=\"0\" style=\"position:absolute\" aria-hidden=\"true\"><defs>"
      "<pattern id=\"hatch\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\" "
      "patternTransform=\"rotate(45)\"><rect width=\"4\" height=\"4\" fill=\"#f6d2b5\"/>"
      "<rect width=\"2\" height=\"4\" fill=\"#8a3b00\"/></pattern></defs></svg>\n";

  out += "<header>\n<h1>Tabloom report: " + HtmlText(run.sheet_name, kShownText) + "</h1>\n";
  out += "<dl class=\"head\">";
  AppendHeadItem(out, run.from_profile ? "Profile" : "Input", HtmlText(run.source_path));
  AppendHeadItem(out, "Sheet", HtmlText(run.sheet_name));
  if (run.sample_rows) AppendHeadItem(out, "Sample rows", Grouped(*run.sample_rows));
  AppendHeadItem(out, "Rows written", Grouped(run.rows_written));
  // A run without a seed says so instead of showing a number.
  AppendHeadItem(out, "Seed", run.seed ? std::to_string(*run.seed) : "none (unrepeatable)");
  AppendHeadItem(out, "Today",
                 HtmlText(run.today) + (run.today_fixed ? " (fixed)" : " (from the clock)"));
  // Options are escaped one by one and joined with commas; an empty list reads "none".
  std::string options;
  for (const std::string& option : run.options) {
    if (!options.empty()) options += ", ";
    options += HtmlText(option);
  }
  AppendHeadItem(out, "Options", options.empty() ? "none" : options);
  AppendHeadItem(out, "Version", HtmlText(run.version));
  AppendHeadItem(out, "Wall time", "<span id=\"wall-time\">" + HtmlText(run.wall_time) + "</span>");
  out += "</dl>\n</header>\n";

  // Summary, with the lowest scores named first.
  out += "<section>\n<h2>Summary</h2>\n";
  // Only scored columns are ranked, lowest first; the stable sort keeps column order among equal
  // scores.
  std::vector<std::size_t> scored;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (scores[i]) scored.push_back(i);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [&](std::size_t a, std::size_t b) { return *scores[a] < *scores[b]; });
  out += "<p class=\"note\">Scores run from 0 to 1: 1 means the output is distributed as the " +
         sample_name +
         " is (1 &#8722; the Kolmogorov-Smirnov statistic for numbers, dates and text lengths; "
         "1 &#8722; the total variation distance for categories). From 0.90 good, from 0.75 "
         "fair, below poor.";
  if (!scored.empty()) {
    out += " Lowest: ";
    for (std::size_t i = 0; i < scored.size() && i < kLowestNamed; ++i) {
      if (i > 0) out += ", ";
      // Links use the 1-based section id, so column index 0 links to "#c1".
      out += "<a href=\"#c" + std::to_string(scored[i] + 1) + "\">" +
             HtmlText(columns[scored[i]].name, kShownLabel) + "</a> " +
             ScoreText(scores[scored[i]]);
    }
    out += ".";
  }
  out +=
      "</p>\n<table>\n<thead><tr><th>#</th><th>Column</th><th>Kind</th><th>Why</th>"
      "<th>Learned</th><th>Score</th><th>Blank<br>" +
      sample_name + " \u2192 output</th><th>Distinct<br>" + sample_name +
      " \u2192 output</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The sample side is the measure's reference tally; for one taken from a profile its cell
    // count can be zero, and Percent then shows a dash for blanks.
    const ColumnTally& reference = measures[i].Reference();
    // Only a scored column below kFairScore is tinted; unscored ones never are.
    const bool poor = scores[i] && *scores[i] < kFairScore;
    out += poor ? "<tr class=\"poor\">" : "<tr>";
    out += "<td class=\"n\">" + std::to_string(i + 1) + "</td>";
    out += "<td><a href=\"#c" + std::to_string(i + 1) + "\">" +
           HtmlText(columns[i].name, kShownText) + "</a></td>";
    out += "<td>" + HtmlText(columns[i].kind) + "</td>";
    out += "<td>" + HtmlText(columns[i].reason, kShownText * 2) + "</td>";
    out += "<td>" + HtmlText(columns[i].learned, kShownText * 2) + "</td>";
    out += "<td class=\"n\">" + ScoreText(scores[i]);
    if (scores[i]) out += " <span class=\"tag\">" + std::string(ScoreWord(*scores[i])) + "</span>";
    out += "</td>";
    out += "<td class=\"n\">" + Percent(reference.blanks, reference.cells) + "<br>\u2192 " +
           Percent(output[i].blanks, output[i].cells) + "</td>";
    out += "<td class=\"n\">" + DistinctShare(reference) + "<br>\u2192 " +
           DistinctShare(output[i]) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";

  out += "<section>\n<h2>Columns</h2>\n";
  // Each section's id matches the summary's links, again 1-based.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ColumnMeasure& measure = measures[i];
    out += "<section class=\"column\" id=\"c" + std::to_string(i + 1) + "\">\n<h3>" +
           std::to_string(i + 1) + ". " + HtmlText(columns[i].name) + "</h3>\n";
    out += "<p class=\"note\">" + HtmlText(columns[i].kind) + ", compared by " +
           std::string(BasisText(measure.Basis())) + ". Score: " + ScoreText(scores[i]);
    if (scores[i]) out += " (" + std::string(ScoreWord(*scores[i])) + ")";
    // Added next to the score text, which is already a dash when there is no score.
    if (!measure.Scored()) out += " (identifiers continue after the sample; not scored)";
    out += ".</p>\n";
    // Category columns get the ranked category rows; values, dates and text lengths get the
    // histogram rows.
    const std::vector<ChartRow> rows = measure.Basis() == ComparisonBasis::Categories
                                           ? CategoryRows(measure, measure.Reference(), output[i])
                                           : HistogramRows(measure, measure.Reference(), output[i]);
    AppendChart(out, columns[i].name, rows, measure.Reference(), output[i], run.from_profile);
    out += "\n";
    AppendExamples(out, "Sample", measure.Reference().examples);
    AppendExamples(out, "Output", output[i].examples);
    out += "</section>\n";
  }
  out += "</section>\n";

  out += "<section>\n<h2>Checks</h2>\n<ul class=\"checks\">\n";
  // The equality count exists only when RunStatistics kept a sample; runs from a saved profile get
  // the explanation instead.
  if (statistics.ComparesRows()) {
    out += "<li>" + Grouped(statistics.RowsEqualToSample()) + " of " + Grouped(statistics.Rows()) +
           " rows equal a sample row.</li>\n";
  } else {
    out +=
        "<li>No sample rows to compare the output rows with (generated from a saved "
        "profile).</li>\n";
  }
  out += "<li>" + Grouped(statistics.Rows()) + " rows counted of " + Grouped(run.rows_written) +
         " written.</li>\n";
  std::int64_t unmeasured = 0;
  // Summed over every column's output tally.
  for (const ColumnTally& tally : output) unmeasured += tally.unmeasured;
  out += "<li>" + Grouped(unmeasured) +
         " output cells hold something other than their column's kind.</li>\n";
  // Said only when the option was on, with an explicit line when it found nothing.
  if (run.keep_patterns) {
    if (run.pattern_findings.empty()) {
      out += "<li>--keep-patterns found nothing beyond what the default rules learn.</li>\n";
    } else {
      out += "<li>--keep-patterns found:<ul>\n";
      for (const std::string& finding : run.pattern_findings) {
        out += "<li>" + HtmlText(finding) + "</li>\n";
      }
      out += "</ul></li>\n";
    }
  }
  out += "</ul>\n</section>\n</body>\n</html>\n";
  return out;
}

}  // namespace tabloom
