// Runs the program over small business samples whose columns hang together
// and checks that every generated row keeps what ties them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "table/testing/files_and_processes.h"
#include "table/testing/table_test_support.h"
#include "xlsx/reader/excel_workbook_reader.h"
#include "xlsx/writer/excel_workbook_writer.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// The helpers build one cell of each kind that the samples use.
TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }
TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
// Day counts from 1 January 2024, so Day(0) is that date and Day(31) is 1 February 2024.
TableCellValue Day(int days_after_new_year) {
  return TableCellValue::FromDate(DateTime::FromParts(2024, 1, 1).AddDays(days_after_new_year));
}

// Integers and doubles come back as they are. A date comes back as its tick count divided by the
// ticks per day, so subtracting two date columns gives the gap in days. An order placed at Day(4)
// and shipped at Day(7) gives 3. Any other kind records a non-fatal failure and returns 0, so the
// test goes on and reports every bad cell.
double NumberAt(const TableRow& row, std::size_t column) {
  if (const auto* whole = row[column].IfInteger()) return static_cast<double>(*whole);
  if (const auto* real = row[column].IfDouble()) return *real;
  if (const auto* date = row[column].IfDate()) {
    return static_cast<double>(date->Ticks()) / static_cast<double>(DateTime::kTicksPerDay);
  }
  ADD_FAILURE() << "column " << column << " holds no number";
  return 0;
}

class RelationsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place with a new folder's name. A failed assertion here
    // stops the test before it can write anywhere.
    char pattern[] = "/tmp/tabloom-relations-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  // Removing the whole folder removes the workbooks and profiles that every test writes into it.
  void TearDown() override { fs::remove_all(directory_); }

  std::string Path(const std::string& name) const { return (directory_ / name).string(); }

  // Writes the sample; columns whose first cell is a date get the date format.
  void WriteSample(const std::vector<std::string>& headers, const std::vector<TableRow>& rows) {
    std::vector<ExcelWorkbookWriter::OutputColumn> columns;
    for (std::size_t c = 0; c < headers.size(); ++c) {
      // The format is read from the first row alone, so every sample needs at least one row and a
      // consistent kind down each column.
      columns.push_back({headers[c], rows[0][c].IfDate() != nullptr
                                         ? NumberDisplayFormat::Date
                                         : NumberDisplayFormat::General});
    }
    const test_support::VectorBlockSource source(headers, rows);
    ExcelWorkbookWriter::Write(Path("in.xlsx"), "Sample", columns, source);
    // The sample is kept so that Generate can check that no generated row copies a sample row
    // whole.
    sample_ = rows;
  }

  // Runs the program; returns standard output, failing on a non-zero exit.
  std::string Run(std::vector<std::string> args) {
    std::ostringstream out, err;
    StreamConsole console(out, false, err, false);
    const int code = Program::Main(args, console);
    // EXPECT rather than ASSERT lets the caller still get the output; the error stream is printed
    // only when the code is not zero.
    EXPECT_EQ(code, 0) << err.str();
    return out.str();
  }

  // Generates 3000 rows from the sample with --keep-patterns and reads them.
  std::vector<TableRow> Generate(std::vector<std::string> extra = {}) {
    // The seed is fixed, so the same sample yields the same rows on every run. Any extra arguments
    // go after the output path.
    std::vector<std::string> args = {
        Path("in.xlsx"), "--keep-patterns", "--rows", "3000", "--seed", "5", "-o",
        Path("out.xlsx")};
    args.insert(args.end(), extra.begin(), extra.end());
    Run(args);
    std::vector<TableRow> rows = RowsOf(ExcelWorkbookReader::Read(Path("out.xlsx"), std::nullopt));
    EXPECT_EQ(rows.size(), 3000u);
    for (const TableRow& row : rows) {
      EXPECT_EQ(std::count(sample_.begin(), sample_.end(), row), 0) << "a sample row is repeated";
    }
    return rows;
  }

  // The explanation run writes no workbook. Its standard output is the text that the tests search
  // for the "Relations:" section.
  std::string Explain() { return Run({Path("in.xlsx"), "--keep-patterns", "--explain"}); }

  fs::path directory_;
  std::vector<TableRow> sample_;
};

// Orders shipped 1 to 5 days after they were placed.
std::vector<TableRow> Orders() {
  std::vector<TableRow> rows;
  for (int i = 0; i < 12; ++i) {
    // Order days follow (i*37)%90. For example, i = 3 gives 111 % 90 = 21. Gaps follow 1+(i*3)%5,
    // which for i = 0 to 4 gives 1, 4, 2, 5, 3, so every gap from 1 to 5 is in the sample.
    const int ordered = (i * 37) % 90;
    rows.push_back(
        {Text("ORD-" + std::to_string(1001 + i)), Day(ordered), Day(ordered + 1 + (i * 3) % 5)});
  }
  return rows;
}

TEST_F(RelationsEndToEndTest, ShipDatesFollowOrderDatesByTheSamplesGaps) {
  WriteSample({"OrderNo", "OrderDate", "ShipDate"}, Orders());
  EXPECT_THAT(Explain(), HasSubstr("\n  Relations:\n    ShipDate >= OrderDate, 1-5 days later\n"));
  std::set<double> gaps;
  for (const TableRow& row : Generate()) gaps.insert(NumberAt(row, 2) - NumberAt(row, 1));
  // The generated gaps must be exactly the sample's set of gaps, with none missing and none
  // outside 1 to 5.
  EXPECT_EQ(gaps, (std::set<double>{1, 2, 3, 4, 5}));
}

TEST_F(RelationsEndToEndTest, EditedProfileIsFollowedAndOrdinaryRunsFindNothing) {
  WriteSample({"OrderNo", "OrderDate", "ShipDate"}, Orders());
  Run({Path("in.xlsx"), "--keep-patterns", "--explain", "--save-profile", Path("p.json")});
  std::stringstream text;
  text << std::ifstream(Path("p.json")).rdbuf();
  std::string json = text.str();
  ASSERT_THAT(json, HasSubstr("\"relations\""));
  // A user widens the gap to exactly 30 days.
  const std::size_t gaps = json.find("\"gaps\": [");
  ASSERT_NE(gaps, std::string::npos);
  // The replaced span runs from the key to the first ']' after it, so the whole list becomes the
  // single gap 30.
  json.replace(gaps, json.find(']', gaps) + 1 - gaps, "\"gaps\": [30]");
  std::ofstream(Path("p.json")) << json;
  // This run has no sample, only the edited profile, so the 30-day gap can come only from the
  // profile.
  Run({"--profile", Path("p.json"), "--rows", "200", "--seed", "1", "-o", Path("out.xlsx")});
  for (const TableRow& row : RowsOf(ExcelWorkbookReader::Read(Path("out.xlsx"), std::nullopt))) {
    ASSERT_EQ(NumberAt(row, 2) - NumberAt(row, 1), 30);
  }

  // Without --keep-patterns, neither the saved profile nor the explanation may mention relations.
  Run({Path("in.xlsx"), "--explain", "--save-profile", Path("plain.json")});
  std::stringstream plain;
  plain << std::ifstream(Path("plain.json")).rdbuf();
  EXPECT_THAT(plain.str(), Not(HasSubstr("relations")));
  EXPECT_THAT(Run({Path("in.xlsx"), "--explain"}), Not(HasSubstr("Relations:")));
}

TEST_F(RelationsEndToEndTest, InvoiceTotalsAreQuantityTimesPrice) {
  std::vector<TableRow> rows;
  for (int i = 0; i < 10; ++i) {
    // For i = 1, quantity is 1+7%6 = 2 and the price is 1.25+0.5*(5%9) = 3.75, so the total is
    // 7.5. For i = 2, the values are 3, 1.75 and 5.25.
    const int quantity = 1 + (i * 7) % 6;
    const double price = 1.25 + 0.5 * ((i * 5) % 9);
    rows.push_back({Text("INV-" + std::to_string(500 + i)), Int(quantity), Real(price),
                    Real(quantity * price)});
  }
  WriteSample({"Invoice", "Quantity", "UnitPrice", "Total"}, rows);
  EXPECT_THAT(Explain(), HasSubstr("    Total = Quantity x UnitPrice\n"));
  for (const TableRow& row : Generate()) {
    // To the cent, halves rounded away from zero.
    ASSERT_NEAR(NumberAt(row, 3), NumberAt(row, 1) * NumberAt(row, 2), 0.005 + 1e-9);
  }
}

TEST_F(RelationsEndToEndTest, ContactsKeepTheirCityStateAndZip) {
  const std::vector<std::vector<std::string>> places = {{"Austin", "TX", "73301"},
                                                        {"Dallas", "TX", "75201"},
                                                        {"Boston", "MA", "02108"},
                                                        {"Denver", "CO", "80202"}};
  std::vector<TableRow> rows;
  std::set<std::vector<std::string>> known;
  for (int i = 0; i < 12; ++i) {
    // The index i*3%4 cycles 0, 3, 2, 1, so each of the four places appears three times in the 12
    // rows.
    const std::vector<std::string>& place = places[static_cast<std::size_t>(i * 3 % 4)];
    rows.push_back(
        {Text("Person " + std::to_string(i)), Text(place[0]), Text(place[1]), Text(place[2])});
    known.insert(place);
  }
  WriteSample({"Contact", "City", "State", "Zip"}, rows);
  EXPECT_THAT(Explain(), HasSubstr("    City, State, Zip drawn together (4 combinations)\n"));
  for (const TableRow& row : Generate()) {
    // Each generated City, State and Zip must together be one of the sample's combinations. Mixing
    // Austin with MA, for example, fails.
    ASSERT_EQ(known.count({*row[1].IfText(), *row[2].IfText(), *row[3].IfText()}), 1u);
  }
}

TEST_F(RelationsEndToEndTest, OpenTicketsHaveNoResolutionDate) {
  const char* statuses[] = {"Open", "Closed", "Pending", "Closed", "Open", "Closed"};
  std::vector<TableRow> rows;
  for (int i = 0; i < 12; ++i) {
    const std::string status = statuses[i % 6];
    // Only closed tickets get a resolution date, 1 to 4 days after creation (1+i%4). Open and
    // pending tickets get a blank cell.
    const bool done = status == "Closed";
    rows.push_back({Text("TCK-" + std::to_string(7000 + i)), Text(status), Day(i * 3),
                    done ? Day(i * 3 + 1 + i % 4) : TableCellValue()});
  }
  WriteSample({"Ticket", "Status", "CreatedAt", "ResolvedAt"}, rows);
  EXPECT_THAT(Explain(), HasSubstr("    ResolvedAt blank when Status is Open or Pending\n"));
  std::size_t resolved = 0;
  for (const TableRow& row : Generate()) {
    const std::string& status = *row[1].IfText();
    const bool open = status == "Open" || status == "Pending";
    // The cell must be blank exactly when the status is Open or Pending. A closed row with a blank
    // cell fails, and so does an open row with a date.
    ASSERT_EQ(row[3].IsBlank(), open) << status;
    if (!open) {
      ++resolved;
      // The sample's smallest resolution gap is one day, so no generated resolution may come
      // sooner.
      ASSERT_GE(NumberAt(row, 3), NumberAt(row, 2) + 1);
    }
  }
  // Without this check, a run that made only open tickets would pass untested.
  EXPECT_GT(resolved, 0u);
}

TEST_F(RelationsEndToEndTest, ATrendOverTimeSurvives) {
  std::vector<TableRow> rows;
  for (int i = 0; i < 30; ++i) {
    // Readings rise 0.5 per week, with a wobble of ((i*7)%5)*0.3, at most 1.2. The first three
    // weeks read 400, 401.1 and 402.2.
    rows.push_back({Day(7 * i), Real(400 + 0.5 * i + ((i * 7) % 5) * 0.3)});
  }
  WriteSample({"Week", "Reading"}, rows);
  EXPECT_THAT(Explain(), HasSubstr("    Rank correlations kept among Week, Reading"));
  const std::vector<TableRow> generated = Generate();
  // Later weeks read higher: of pairs of rows a month apart or more, nearly
  // all keep the order.
  std::size_t pairs = 0, rising = 0;
  // Rows are taken in disjoint pairs: 0 with 1, 2 with 3, and so on.
  for (std::size_t i = 0; i + 1 < generated.size(); i += 2) {
    const double weeks = NumberAt(generated[i + 1], 0) - NumberAt(generated[i], 0);
    // The dates are in days, so this keeps only pairs at least 30 days apart. Over such spans the
    // trend outweighs the wobble.
    if (std::abs(weeks) < 30) continue;
    ++pairs;
    const double change = NumberAt(generated[i + 1], 1) - NumberAt(generated[i], 1);
    // A pair counts when the later row reads higher or the earlier row reads lower. A change of
    // zero counts only when the weeks run backwards.
    if ((weeks > 0) == (change > 0)) ++rising;
  }
  EXPECT_GT(static_cast<double>(rising) / static_cast<double>(pairs), 0.85);
}

}  // namespace
}  // namespace tabloom
