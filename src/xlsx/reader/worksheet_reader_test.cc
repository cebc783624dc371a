#include "xlsx/reader/worksheet_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "table/errors.h"
#include "xlsx/reader/excel_workbook_reader.h"
#include "xlsx/testing/reader_test_support.h"

namespace tabloom {
namespace {

using test_support::BuildWorkbook;
using test_support::WorkbookSpec;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Everything a read gives, as text: the table cell by cell (with the ids of
// its texts, which follow the order texts first appear) or the error.
// With `read_whole_on_failure` off, what the pieces gave is seen as such.
std::string ReadAll(const std::string& package, int threads, std::size_t piece_bytes,
                    bool read_whole_on_failure = true) {
  WorksheetReader::ReadSettings settings;
  settings.threads = threads;
  settings.piece_bytes = piece_bytes;
  settings.read_whole_on_failure = read_whole_on_failure;
  std::ostringstream out;
  try {
    const ExcelTableData table = ExcelWorkbookReader::ReadFromBuffer(package, {}, settings);
    out << table.sheet_name << '\n';
    for (std::size_t i = 0; i < table.headers.size(); ++i) {
      out << table.headers[i];
      if (i < table.column_looks.size()) {
        const SampleColumnLook& look = table.column_looks[i];
        out << " [" << look.number_format.builtin_id << ' ' << look.number_format.custom_code << ' '
            << look.width.value_or(-1) << ']';
      }
      out << ':';
      const SampleColumn& column = table.columns[i];
      for (std::size_t row = 0; row < column.size(); ++row) {
        const SampleCell& cell = column[row];
        out << ' ' << cell.index();
        if (const TextId* id = std::get_if<TextId>(&cell)) out << '#' << static_cast<unsigned>(*id);
        if (const DateTime* date = std::get_if<DateTime>(&cell))
          out << (date->Kind() == DateTimeKind::Local ? 'L' : 'U');
        out << '=' << column.ValueAt(row).AsString().value_or("");
      }
      out << '\n';
    }
  } catch (const Error& error) {
    out << "error: " << error.what();
  }
  return out.str();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Rows that use every kind of cell, with blank rows before the header row
// and between data rows, and texts that repeat across rows. With `traps`,
// markup in odd places too: a comment and an instruction between rows that
// hold row tags, and a row tag inside a CDATA section, where a cut between
// rows would fall inside them.
std::string MixedRows(int rows, bool traps = false) {
  std::string xml = R"(<row r="1"/><row r="2"><c r="A2" t="inlineStr"><is><t> </t></is></c></row>)";
  xml += R"(<row r="3"><c r="A3" t="s"><v>0</v></c><c r="B3" t="inlineStr"><is><t>When</t></is>)"
         R"(</c><c r="C3" t="inlineStr"><is><t>Amount</t></is></c><c r="D3" t="inlineStr"><is>)"
         R"(<t>Flag</t></is></c><c r="E3" t="inlineStr"><is><t>Note</t></is></c></row>)";
  for (int i = 0; i < rows; ++i) {
    const std::string r = std::to_string(i + 4);
    if (i % 7 == 3) {
      xml += "<row r=\"" + r + "\"><c r=\"F" + r + "\"><v>5</v></c></row>";
      continue;
    }
    if (traps && i % 11 == 5) xml += "<!-- <row r=\"99\"><c><v>1</v></c></row> --><?keep <row>?>";
    xml += "<row r=\"" + r + "\">";
    xml += "<c r=\"A" + r + "\" t=\"s\"><v>" + std::to_string(1 + i % 3) + "</v></c>";
    xml += "<c r=\"B" + r + "\" s=\"1\"><v>" + std::to_string(45000 + i) + "</v></c>";
    xml += i % 5 == 0 ? "<c><v>" + std::to_string(i) + ".25</v></c>"
                      : "<c r=\"C" + r + "\" s=\"2\"><v>" + std::to_string(i * 3) + "</v></c>";
    xml += "<c r=\"D" + r + "\" t=\"b\"><v>" + std::to_string(i % 2) + "</v></c>";
    xml += "<c r=\"E" + r + "\" t=\"inlineStr\"><is><t>";
    xml += i % 4 == 0 ? "2024-03-0" + std::to_string(1 + i % 9)
                      : (traps && i % 9 == 2 ? "<![CDATA[<row r=\"1\">]]>"
                                             : "note " + std::to_string(i % 6));
    xml += "</t></is></c></row>";
  }
  return xml;
}

WorkbookSpec MixedSpec(int rows, bool traps = false) {
  WorkbookSpec spec;
  spec.sheet_data = MixedRows(rows, traps);
  spec.shared_strings =
      "<si><t>Id</t></si><si><t>alpha</t></si><si><t>beta</t></si>"
      "<si><r><t>ga</t></r><r><t>mma</t></r><rPh><t>x</t></rPh></si>";
  spec.styles = R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>)"
                R"(<cellXfs count="3"><xf numFmtId="0"/><xf numFmtId="14"/>)"
                R"(<xf numFmtId="164"/></cellXfs>)";
  return spec;
}

TEST(WorksheetReaderTest, ReadsTheSameInPiecesAsInOneParse) {
  std::vector<std::pair<std::string, std::string>> packages = {
      {"mixed rows", BuildWorkbook(MixedSpec(120))},
  };
  // Pieces are never cut inside a comment, an instruction or a CDATA section.
  const std::string traps = BuildWorkbook(MixedSpec(120, true));
  packages.emplace_back("markup that holds row tags", traps);
  // Prefixed names whose namespace is declared on sheetData itself.
  WorkbookSpec prefixed;
  prefixed.worksheet = std::string("<x:sheetData xmlns:x=\"") + kMain + "\">" +
                       R"(<x:row><x:c t="inlineStr"><x:is><x:t>Id</x:t></x:is></x:c></x:row>)" +
                       R"(<x:row><x:c><x:v>1</x:v></x:c></x:row><x:row><x:c><x:v>2</x:v>)" +
                       R"(</x:c></x:row><x:row><x:c t="inlineStr"><x:is><x:t>x &amp; y</x:t>)" +
                       R"(</x:is></x:c></x:row></x:sheetData>)";
  packages.emplace_back("prefixed", BuildWorkbook(prefixed));
  // The reader's fixtures, and workbooks of other producers kept outside
  // the project when they are at hand.
  const std::filesystem::path real =
      std::filesystem::path(TABLOOM_SOURCE_DIR) / "../shared/real-workbooks";
  for (const std::filesystem::path& folder :
       {std::filesystem::path(TABLOOM_TESTDATA_DIR "/reader"), real}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".xlsx")
        packages.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
    }
  }
  for (const auto& [name, package] : packages) {
    SCOPED_TRACE(name);
    const std::string whole = ReadAll(package, 1, 1);
    for (const int threads : {2, 3, 8}) {
      for (const std::size_t piece_bytes : {std::size_t{1}, std::size_t{300}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " +
                     std::to_string(piece_bytes) + " bytes");
        EXPECT_EQ(ReadAll(package, threads, piece_bytes, whole.starts_with("error: ")), whole);
      }
    }
  }
  const std::string mixed = ReadAll(traps, 1, 1);
  EXPECT_EQ(mixed.rfind("Data\nId [0  -1]: 1#0=alpha 1#2=beta 1#4=gamma", 0), 0u) << mixed;
  EXPECT_NE(mixed.find("\nNote [0  -1]: 3L=2024-03-01"), std::string::npos) << mixed;
}

// `count` texts of `bytes` letters that do not compress far, so that the
// part is no ZIP bomb.
std::vector<std::string> RandomTexts(int count, std::size_t bytes) {
  std::vector<std::string> texts;
  std::uint32_t state = 1;
  for (int i = 0; i < count; ++i) {
    std::string text(bytes, ' ');
    for (char& c : text) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>('a' + (state >> 16) % 26);
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

// The pieces and the table file their texts in one store, against the
// budget of the whole table: pieces held at once may keep far more text
// than an even share of it each, as one parse may.
TEST(WorksheetReaderTest, PiecesKeepTheirTextsAgainstOneBudget) {
  // With 64 threads, 32 pieces may be held at once; pieces of three rows
  // of two 1 MiB texts each keep more than 1/32 of the budget.
  const std::vector<std::string> texts = RandomTexts(18, std::size_t{1} << 20);
  WorkbookSpec spec;
  spec.sheet_data =
      "<row><c t=\"inlineStr\"><is><t>Notes</t></is></c><c t=\"inlineStr\"><is><t>Memo</t></is>"
      "</c></row>";
  for (std::size_t row = 0; row < texts.size() / 2; ++row) {
    spec.sheet_data += "<row><c t=\"inlineStr\"><is><t>" + texts[2 * row] +
                       "</t></is></c><c t=\"inlineStr\"><is><t>" + texts[2 * row + 1] +
                       "</t></is></c></row>";
  }
  const std::string package = BuildWorkbook(spec);
  const std::size_t piece_bytes = std::size_t{5} << 20;
  const std::string whole = ReadAll(package, 1, piece_bytes);
  EXPECT_EQ(whole.rfind("Data\nNotes", 0), 0u) << whole.substr(0, 200);
  EXPECT_EQ(ReadAll(package, 64, piece_bytes, false), whole);
}

// A shared string is kept once for the sheet, however many pieces cite it:
// pieces hold its index, not a copy that counts against their share.
TEST(WorksheetReaderTest, PiecesCiteSharedStringsWithoutACopy) {
  const std::vector<std::string> texts = RandomTexts(9, std::size_t{1} << 20);
  WorkbookSpec spec;
  spec.shared_strings.emplace();
  std::string header = "<row>";
  std::string data = "<row>";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    *spec.shared_strings += "<si><t>" + texts[i] + "</t></si>";
    header += "<c t=\"inlineStr\"><is><t>H" + std::to_string(i) + "</t></is></c>";
    data += "<c t=\"s\"><v>" + std::to_string(i) + "</v></c>";
  }
  spec.sheet_data = header + "</row>";
  for (int row = 0; row < 3; ++row) spec.sheet_data += data + "</row>";
  const std::string package = BuildWorkbook(spec);
  const std::string whole = ReadAll(package, 1, 1);
  EXPECT_EQ(whole.rfind("Data\nH0", 0), 0u) << whole.substr(0, 200);
  EXPECT_EQ(ReadAll(package, 8, 1, false), whole);
}

// However the work is spread, at most twice the threads (and never more
// than 32) pieces wait or are parsed at once, and at most the threads are
// parsed at once: memory follows those, not the size of the sheet.
TEST(WorksheetReaderTest, HoldsAtMostTheDocumentedNumberOfPieces) {
  const std::string package = BuildWorkbook(MixedSpec(3000));
  const std::string whole = ReadAll(package, 1, 1);
  for (const int threads : {2, 3, 8, 64}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    WorksheetReader::PieceCounts counts;
    WorksheetReader::ReadSettings settings;
    settings.threads = threads;
    settings.piece_bytes = 512;
    settings.read_whole_on_failure = false;
    settings.counts = &counts;
    const ExcelTableData table = ExcelWorkbookReader::ReadFromBuffer(package, {}, settings);
    // Every seventh row holds no header column.
    EXPECT_EQ(table.RowCount(), 2571u);
    EXPECT_GT(counts.pieces, 200u);
    EXPECT_GE(counts.most_held, 1u);
    EXPECT_LE(counts.most_held, std::min<std::size_t>(3 * static_cast<std::size_t>(threads), 32));
    EXPECT_GE(counts.most_parsing, 1u);
    EXPECT_LE(counts.most_parsing, static_cast<std::size_t>(threads));
  }
  // The same work on a pool the caller keeps.
  WorkerPool pool(4);
  WorksheetReader::PieceCounts counts;
  WorksheetReader::ReadSettings settings;
  settings.threads = 4;
  settings.piece_bytes = 512;
  settings.pool = &pool;
  settings.counts = &counts;
  (void)ExcelWorkbookReader::ReadFromBuffer(package, {}, settings);
  EXPECT_LE(counts.most_held, 12u);
  EXPECT_LE(counts.most_parsing, 4u);
}

// The cell limit holds for all pieces together: a wide header row over
// many short rows fails once the table and the pieces hold the limit, not
// once per piece.
TEST(WorksheetReaderTest, KeepsTheCellLimitForAllPiecesTogether) {
  constexpr int kHeaders = 16384;
  WorkbookSpec spec;
  spec.sheet_data = "<row>";
  for (int i = 0; i < kHeaders; ++i) spec.sheet_data += "<c><v>1</v></c>";
  spec.sheet_data += "</row>";
  // Rows of one cell each, 5,000,000 / 16384 = 305 of them fit.
  for (int row = 0; row < 2000; ++row) spec.sheet_data += "<row><c><v>2</v></c></row>";
  const std::string package = BuildWorkbook(spec);
  const std::string message =
      "The worksheet holds more than 5000000 cells under its headers, more than a sample table "
      "may have.";
  EXPECT_EQ(ReadAll(package, 1, 1), "error: " + message);
  for (const int threads : {2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    WorksheetReader::PieceCounts counts;
    WorksheetReader::ReadSettings settings;
    settings.threads = threads;
    settings.piece_bytes = 200;
    settings.read_whole_on_failure = false;
    settings.counts = &counts;
    EXPECT_THAT([&] { (void)ExcelWorkbookReader::ReadFromBuffer(package, {}, settings); },
                ThrowsMessage<InvalidOperationError>(StrEq(message)));
    EXPECT_GT(counts.pieces, 2u);
    // The pieces failed because the cells of all of them reached the
    // limit, and never held more.
    EXPECT_GT(counts.most_cells, 5'000'000u - kHeaders);
    EXPECT_LE(counts.most_cells, 5'000'000u);
  }
}

TEST(WorksheetReaderTest, AnErrorInALaterPieceIsTheOneParseReports) {
  const std::string big_text(std::size_t{1} << 20, 'x');
  struct Case {
    std::string name;
    std::string bad_row;
  };
  std::vector<Case> cases = {
      {"mismatched tag", "<row><c><v>1</x></c></row>"},
      {"undeclared prefix", "<row><q:c/></row>"},
      {"invalid UTF-8", "<row><c t=\"inlineStr\"><is><t>\xC3</t></is></c></row>"},
      {"cell over 1 MiB", "<row><c t=\"inlineStr\"><is><t>" + big_text + "y</t></is></c></row>"},
  };
  // Two bad rows in pieces of their own: the first in the sheet stands.
  std::string two_errors = "<row><c><v>1</x></c></row>";
  for (int row = 0; row < 200; ++row) two_errors += "<row><c><v>2</v></c></row>";
  two_errors += "<row><q:c/></row>";
  cases.push_back({"two errors", two_errors});
  WorkbookSpec two_errors_spec = MixedSpec(60);
  two_errors_spec.sheet_data += "\n" + two_errors;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WorkbookSpec spec = MixedSpec(60);
    spec.sheet_data += "\n" + test.bad_row;
    const std::string package = BuildWorkbook(spec);
    const std::string whole = ReadAll(package, 1, 1);
    EXPECT_EQ(whole.rfind("error: ", 0), 0u) << whole;
    EXPECT_EQ(ReadAll(package, 4, 1), whole);
  }
  // Without reading again in one parse, the first bad piece in the sheet
  // still gives the error, whichever fails first.
  EXPECT_THAT(ReadAll(BuildWorkbook(two_errors_spec), 4, 1, false), HasSubstr("mismatched tag"));
}

}  // namespace
}  // namespace tabloom
