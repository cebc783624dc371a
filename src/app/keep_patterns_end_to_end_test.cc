// --keep-patterns through the command line, on samples that openpyxl and
// LibreOffice wrote: the output keeps each column's learned pattern, the
// same seed gives the same bytes at any thread count, and a hand-edited
// saved profile is followed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "table/testing/files_and_processes.h"
#include "table/testing/table_test_support.h"
#include "xlsx/reader/excel_workbook_reader.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using test_support::ReadFile;

class KeepPatternsEndToEndTest : public test_support::TemporaryFolderTest {
 protected:
  void SetUp() override {
    for (const char* name : {"openpyxl-tickets.xlsx", "libreoffice-tickets.xlsx"}) {
      fs::copy_file(fs::path(TABLOOM_SOURCE_DIR) / "testdata" / "patterns" / name, folder() / name);
    }
  }
  // Runs the program in the test's folder; returns its exit code, with
  // standard output in `out_` and standard error in `err_`.
  int Run(const std::string& args) {
    const std::string command = "cd '" + folder().string() + "' && '" + TABLOOM_BINARY + "' " +
                                args + " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    out_ = ReadFile(folder() / "stdout.txt");
    err_ = ReadFile(folder() / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The output's columns by header.
  std::map<std::string, std::vector<TableCellValue>> Columns(const std::string& name) {
    const ExcelTableData table = ExcelWorkbookReader::Read((folder() / name).string(), {});
    std::map<std::string, std::vector<TableCellValue>> columns;
    for (std::size_t c = 0; c < table.headers.size(); ++c) {
      for (std::size_t row = 0; row < table.RowCount(); ++row) {
        columns[table.headers[c]].push_back(table.columns[c].ValueAt(row));
      }
    }
    return columns;
  }

  std::string out_;
  std::string err_;
};

double NumberOf(const TableCellValue& value) {
  if (const std::int64_t* integer = value.IfInteger()) return static_cast<double>(*integer);
  if (const double* real = value.IfDouble()) return *real;
  ADD_FAILURE() << "not a number";
  return std::nan("");
}

// The fixtures hold 40 tickets: customer_id 11/12/17/23/40, Status
// OK 30 / WARN 8 / ERR 2, Hours with one decimal from 0.5 to 12.5, whole
// Amounts in steps of 50, VAT 7 or 19, Opened at quarter hours on
// 2024-03-05 08:00 to 16:00, Resolved blank in 10 of 40, Currency EUR.
TEST_F(KeepPatternsEndToEndTest, OutputKeepsEachColumnsPattern) {
  constexpr int kRows = 10000;
  for (const std::string sample : {"openpyxl-tickets.xlsx", "libreoffice-tickets.xlsx"}) {
    SCOPED_TRACE(sample);
    ASSERT_EQ(Run(sample + " --keep-patterns --rows 10000 --seed 5 -o out.xlsx"), 0) << err_;
    auto columns = Columns("out.xlsx");
    ASSERT_EQ(columns["TicketId"].size(), static_cast<std::size_t>(kRows));

    std::map<std::string, int> statuses;
    int resolved_blank = 0;
    for (int i = 0; i < kRows; ++i) {
      SCOPED_TRACE(i);
      const auto at = [&](const char* header) -> const TableCellValue& {
        return columns[header][static_cast<std::size_t>(i)];
      };
      ASSERT_EQ(NumberOf(at("TicketId")), 1041 + i);
      ASSERT_THAT((std::set<double>{11, 12, 17, 23, 40}),
                  testing::Contains(NumberOf(at("customer_id"))));
      ASSERT_NE(at("Status").IfText(), nullptr);
      ++statuses[*at("Status").IfText()];
      const double hours = NumberOf(at("Hours"));
      ASSERT_GE(hours, 0.5);
      ASSERT_LE(hours, 12.5);
      ASSERT_DOUBLE_EQ(std::round(hours * 10) / 10, hours);
      const double amount = NumberOf(at("Amount"));
      ASSERT_EQ(std::fmod(amount, 50), 0) << amount;
      ASSERT_THAT((std::set<double>{7, 19}), testing::Contains(NumberOf(at("VAT"))));
      const DateTime* opened = at("Opened").IfDate();
      ASSERT_NE(opened, nullptr);
      ASSERT_GE(*opened, DateTime::FromParts(2024, 3, 5, 8));
      ASSERT_LE(*opened, DateTime::FromParts(2024, 3, 5, 16));
      ASSERT_EQ(opened->Minute() % 15, 0);
      if (at("Resolved").IsBlank()) {
        ++resolved_blank;
      } else {
        ASSERT_NE(at("Resolved").IfDate(), nullptr);
        ASSERT_EQ(at("Resolved").IfDate()->TicksOfDay(), 0);
      }
      ASSERT_NE(at("Currency").IfText(), nullptr);
      ASSERT_EQ(*at("Currency").IfText(), "EUR");
    }
    // The sample's mix within a few points, and no status it did not hold.
    EXPECT_EQ(statuses.size(), 3u);
    EXPECT_NEAR(statuses["OK"] / static_cast<double>(kRows), 0.75, 0.03);
    EXPECT_NEAR(statuses["WARN"] / static_cast<double>(kRows), 0.20, 0.03);
    EXPECT_EQ(resolved_blank, kRows / 4);
    // Booleans under a header that ends in "id" stay booleans.
    if (sample.starts_with("openpyxl")) {
      for (const TableCellValue& paid : columns["Paid"]) ASSERT_NE(paid.IfBoolean(), nullptr);
    }
  }
}

TEST_F(KeepPatternsEndToEndTest, TimesOfDayAreShownWithADateTimeFormat) {
  ASSERT_EQ(Run("openpyxl-tickets.xlsx --keep-patterns --rows 20 --seed 1 -o out.xlsx"), 0) << err_;
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) {
    GTEST_SKIP() << "openpyxl missing";
  }
  ASSERT_EQ(std::system(("cd '" + folder().string() +
                         "' && /usr/bin/python3 -c \"import openpyxl; s = "
                         "openpyxl.load_workbook('out.xlsx').worksheets[0]; "
                         "print(s['G2'].number_format, s['H2'].number_format)\" > formats.txt")
                            .c_str()),
            0);
  EXPECT_EQ(ReadFile(folder() / "formats.txt"), "yyyy-mm-dd hh:mm yyyy-mm-dd\n");
}

TEST_F(KeepPatternsEndToEndTest, SameSeedGivesTheSameBytesAtOneAndEightThreads) {
  for (const std::string sample : {"openpyxl-tickets.xlsx", "libreoffice-tickets.xlsx"}) {
    SCOPED_TRACE(sample);
    const std::string common = sample + " --keep-patterns --rows 30000 --seed 9 ";
    ASSERT_EQ(Run(common + "--threads 1 -o one.xlsx"), 0) << err_;
    ASSERT_EQ(Run(common + "--threads 8 -o eight.xlsx"), 0) << err_;
    const std::string one = ReadFile(folder() / "one.xlsx");
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(one == ReadFile(folder() / "eight.xlsx"));
  }
}

TEST_F(KeepPatternsEndToEndTest, ExplainSaysWhatWasLearned) {
  ASSERT_EQ(Run("libreoffice-tickets.xlsx --keep-patterns --explain"), 0) << err_;
  EXPECT_THAT(out_, HasSubstr("0 decimals, 5 values by weight"));
  EXPECT_THAT(out_, HasSubstr("OK 30, ERR 2, WARN 8"));
  EXPECT_THAT(out_, HasSubstr("1 decimal, spread of 40 samples, 0.5 to 12.5"));
  EXPECT_THAT(out_, HasSubstr("0 decimals, step 50"));
  EXPECT_THAT(out_, HasSubstr("times to 15 min"));
  EXPECT_THAT(out_, HasSubstr("25% blank"));
  EXPECT_THAT(out_, HasSubstr("one value throughout"));
}

// A saved profile keeps what was learned; a hand edit is followed, and a bad
// one is refused with one error line.
TEST_F(KeepPatternsEndToEndTest, EditedProfileIsFollowed) {
  ASSERT_EQ(Run("openpyxl-tickets.xlsx --keep-patterns --save-profile p.json --explain"), 0)
      << err_;
  const std::string saved = ReadFile(folder() / "p.json");
  const std::string quarter = "\"blank_share\": 0.25";
  const std::size_t at = saved.find(quarter);
  ASSERT_NE(at, std::string::npos) << saved;

  std::string edited = saved;
  edited.replace(at, quarter.size(), "\"blank_share\": 1.0");
  std::ofstream(folder() / "edited.json", std::ios::binary) << edited;
  ASSERT_EQ(Run("--profile edited.json --rows 200 --seed 3 -o out.xlsx"), 0) << err_;
  auto columns = Columns("out.xlsx");
  for (const TableCellValue& value : columns["Resolved"]) EXPECT_TRUE(value.IsBlank());
  // The columns around it are unchanged.
  EXPECT_EQ(*columns["Currency"].front().IfText(), "EUR");

  std::string bad = saved;
  bad.replace(at, quarter.size(), "\"blank_share\": 2");
  std::ofstream(folder() / "bad.json", std::ios::binary) << bad;
  EXPECT_EQ(Run("--profile bad.json -o bad.xlsx"), 1);
  EXPECT_EQ(err_,
            "Error: Profile 'bad.json', column 8 ('Resolved'), member 'patterns.blank_share': "
            "must lie from 0 to 1.\n");
}

}  // namespace
}  // namespace tabloom
