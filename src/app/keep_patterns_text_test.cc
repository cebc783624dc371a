// End-to-end checks of the text patterns of `--keep-patterns`, through the
// command line on business-style workbooks from two producers: codes keep
// their template, distinct columns stay distinct, no sample name, address
// or text comes back, and the output is the same at any thread count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/program.h"
#include "profiling/learned_patterns.h"
#include "profiling/table_profiling.h"
#include "table/testing/files_and_processes.h"
#include "xlsx/reader/excel_workbook_reader.h"

namespace tabloom {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class LinesConsole : public Console {
 public:
  void WriteLine(std::string_view line, ConsoleColor) override { out.emplace_back(line); }
  void WriteErrorLine(std::string_view line) override { err.emplace_back(line); }
  void WriteWarningLine(std::string_view line) override { err.emplace_back(line); }
  std::vector<std::string> out;
  std::vector<std::string> err;
};

std::string Fixture(const std::string& name) {
  return (fs::path(TABLOOM_TESTDATA_DIR) / "patterns" / name).string();
}

class KeepPatternsTextTest : public test_support::TemporaryFolderTest {
 protected:
  // Runs the program; returns its exit code.
  int Run(std::vector<std::string> args) {
    console_ = LinesConsole();
    return Program::Main(args, console_);
  }

  std::string Out(const std::string& name) const { return (folder() / name).string(); }

  LinesConsole console_;
};

struct ColumnValues {
  std::string header;
  std::vector<std::string> texts;  // Present cells, as text.
};

std::vector<ColumnValues> ReadColumns(const std::string& path) {
  const ExcelTableData table = ExcelWorkbookReader::Read(path, std::nullopt);
  std::vector<ColumnValues> columns;
  for (std::size_t c = 0; c < table.headers.size(); ++c) {
    ColumnValues column{table.headers[c], {}};
    for (std::size_t row = 0; row < table.columns[c].size(); ++row) {
      if (table.columns[c].IsBlankAt(row)) continue;
      column.texts.push_back(table.columns[c].ValueAt(row).AsString().value_or(""));
    }
    columns.push_back(std::move(column));
  }
  return columns;
}

// Every fixture, from either producer: each code column's values fill its
// template, distinct columns hold no repeat and no sample value, and names
// and addresses never show a sample person; 1 and 8 threads write the same
// bytes.
TEST_F(KeepPatternsTextTest, BusinessWorkbooksKeepShapesAndSecrets) {
  for (const char* name : {"openpyxl-invoices.xlsx", "xlsxwriter-invoices.xlsx",
                           "openpyxl-contacts.xlsx", "xlsxwriter-contacts.xlsx"}) {
    SCOPED_TRACE(name);
    const std::string input = Fixture(name);
    const ExcelTableData sample = ExcelWorkbookReader::Read(input, std::nullopt);
    const std::vector<ColumnProfile> profiles =
        BuildProfiles(sample, nullptr, ProfilingOptions{true});
    const std::vector<ColumnValues> samples = ReadColumns(input);
    for (const char* threads : {"1", "8"}) {
      ASSERT_EQ(Run({input, "--keep-patterns", "--seed", "11", "-r", "20000", "--threads", threads,
                     "-o", Out(std::string("t") + threads + ".xlsx")}),
                0);
    }
    // Compared as a flag: a byte dump of two workbooks would bury the report.
    ASSERT_TRUE(test_support::ReadFile(Out("t1.xlsx")) == test_support::ReadFile(Out("t8.xlsx")));
    const std::vector<ColumnValues> output = ReadColumns(Out("t1.xlsx"));
    ASSERT_EQ(output.size(), profiles.size());
    std::size_t codes = 0;
    for (std::size_t c = 0; c < profiles.size(); ++c) {
      SCOPED_TRACE(profiles[c].ColumnName());
      const LearnedPatterns* patterns = profiles[c].Patterns();
      ASSERT_NE(patterns, nullptr);
      ASSERT_TRUE(patterns->text.has_value());
      const TextPatterns& text = *patterns->text;
      const std::vector<std::string>& values = output[c].texts;
      ASSERT_EQ(values.size(), 20000u);
      if (text.code) {
        ++codes;
        const CodeTemplate code = text.code->WidenedFor(20000).value_or(*text.code);
        for (const std::string& value : values) ASSERT_TRUE(code.Matches(value)) << value;
      }
      const std::set<std::string> distinct(values.begin(), values.end());
      if (text.distinct) {
        EXPECT_EQ(distinct.size(), values.size());
      }
      // A given or family name alone is no person; their pairs are below.
      const bool part_of_name = profiles[c].Kind() == ColumnDataKind::FirstName ||
                                profiles[c].Kind() == ColumnDataKind::LastName;
      if ((text.distinct || text.persons_of) && !part_of_name) {
        for (const std::string& sample_text : samples[c].texts) {
          EXPECT_EQ(distinct.count(sample_text), 0u) << sample_text;
        }
      }
    }
    EXPECT_GE(codes, 2u);
    if (output[1].header == "first_name") {
      std::set<std::string> sample_persons;
      for (std::size_t row = 0; row < samples[1].texts.size(); ++row) {
        sample_persons.insert(samples[1].texts[row] + " " + samples[2].texts[row]);
      }
      for (std::size_t row = 0; row < output[1].texts.size(); ++row) {
        ASSERT_EQ(sample_persons.count(output[1].texts[row] + " " + output[2].texts[row]), 0u);
      }
    }
  }
}

// Full names, addresses and the row's name: an address that followed the
// sample's name column spells the generated name of its own row.
TEST_F(KeepPatternsTextTest, AddressesFollowTheRowsName) {
  ASSERT_EQ(Run({Fixture("xlsxwriter-invoices.xlsx"), "--keep-patterns", "-r", "300", "-o",
                 Out("n.xlsx")}),
            0);
  const std::vector<ColumnValues> output = ReadColumns(Out("n.xlsx"));
  const auto column = [&](const std::string& header) {
    return std::find_if(output.begin(), output.end(),
                        [&](const ColumnValues& c) { return c.header == header; })
        ->texts;
  };
  const std::vector<std::string> names = column("Name");
  const std::vector<std::string> emails = column("Email");
  std::set<std::string> distinct_names(names.begin(), names.end());
  EXPECT_EQ(distinct_names.size(), names.size());
  for (std::size_t row = 0; row < names.size(); ++row) {
    std::string local;
    for (const char ch : names[row]) {
      local += ch == ' ' ? '.' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(emails[row].substr(0, emails[row].find('@')), local);
  }
}

// Row counts beyond what a template holds widen it, saying so once per
// column; a hand-edited template in a saved profile is followed, and a
// broken one refused.
TEST_F(KeepPatternsTextTest, WideningWarningsAndEditedProfiles) {
  const std::string input = Fixture("openpyxl-invoices.xlsx");
  ASSERT_EQ(Run({input, "--keep-patterns", "-r", "100000", "--seed", "3", "-o", Out("w.xlsx")}), 0);
  EXPECT_THAT(console_.err,
              ::testing::Contains("Warning: Column 'Card': its codes cannot hold 100000 distinct "
                                  "rows, so its template widens to ****{digits width=6 padded "
                                  "range=113..999999}."));
  const std::vector<ColumnValues> output = ReadColumns(Out("w.xlsx"));
  for (const ColumnValues& column : output) {
    if (column.header != "InvoiceNo" && column.header != "Card" && column.header != "Email" &&
        column.header != "Comment") {
      continue;
    }
    SCOPED_TRACE(column.header);
    const std::set<std::string> distinct(column.texts.begin(), column.texts.end());
    EXPECT_EQ(distinct.size(), 100000u);
  }

  ASSERT_EQ(Run({input, "--keep-patterns", "--save-profile", Out("p.json"), "--explain"}), 0);
  std::string json = test_support::ReadFile(Out("p.json"));
  const std::string learned =
      "SKU-{chars width=2 alphabet=A-Z}-{digits width=4 padded range=3..310}";
  const std::size_t at = json.find(learned);
  ASSERT_NE(at, std::string::npos);
  json.replace(at, learned.size(), "PART/{chars width=3 alphabet=XYZ}/{digits width=2 range=5..9}");
  std::ofstream(Out("edited.json"), std::ios::binary) << json;
  ASSERT_EQ(Run({"--profile", Out("edited.json"), "-r", "50", "-o", Out("e.xlsx")}), 0);
  for (const ColumnValues& column : ReadColumns(Out("e.xlsx"))) {
    if (column.header != "SKU") continue;
    for (const std::string& value : column.texts) {
      EXPECT_THAT(value, ::testing::MatchesRegex("PART/[XYZ][XYZ][XYZ]/[5-9]")) << value;
    }
  }
  json.replace(json.find("width=3 alphabet=XYZ"), 20, "width=3 alphabet=X-?");
  std::ofstream(Out("broken.json"), std::ios::binary) << json;
  EXPECT_EQ(Run({"--profile", Out("broken.json"), "-o", Out("b.xlsx")}), 1);
  ASSERT_FALSE(console_.err.empty());
  EXPECT_THAT(console_.err.back(),
              HasSubstr("member 'patterns.text.code': is no code template: unknown or unusable "
                        "field setting 'alphabet=X-?'."));
}

}  // namespace
}  // namespace tabloom
