#include "xlsx/reader/worksheet_reader.h"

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
  for (const auto& entry : std::filesystem::directory_iterator(TABLOOM_TESTDATA_DIR "/reader")) {
    if (entry.path().extension() == ".xlsx")
      packages.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
  }
  for (const auto& [name, package] : packages) {
    SCOPED_TRACE(name);
    const std::string whole = ReadAll(package, 1, 1);
    for (const std::size_t piece_bytes : {std::size_t{1}, std::size_t{300}}) {
      SCOPED_TRACE(piece_bytes);
      EXPECT_EQ(ReadAll(package, 3, piece_bytes, whole.starts_with("error: ")), whole);
    }
  }
  const std::string mixed = ReadAll(traps, 1, 1);
  EXPECT_EQ(mixed.rfind("Data\nId [0  -1]: 1#0=alpha 1#2=beta 1#4=gamma", 0), 0u) << mixed;
  EXPECT_NE(mixed.find("\nNote [0  -1]: 3L=2024-03-01"), std::string::npos) << mixed;
}

// Each piece may keep only its share of the text a table may keep; pieces
// that need more fail, and one parse reads the table.
TEST(WorksheetReaderTest, ReadsInOneParseWhatThePiecesCannotHold) {
  constexpr int kStrings = 9;
  WorkbookSpec spec;
  spec.shared_strings.emplace();
  std::string header = "<row>";
  std::string data = "<row>";
  // Letters that do not compress far, so that the part is no ZIP bomb.
  std::uint32_t state = 1;
  for (int i = 0; i < kStrings; ++i) {
    std::string text(std::size_t{1} << 20, ' ');
    for (char& c : text) {
      state = state * 1103515245u + 12345u;
      c = static_cast<char>('a' + (state >> 16) % 26);
    }
    *spec.shared_strings += "<si><t>" + text + "</t></si>";
    header += "<c t=\"inlineStr\"><is><t>H" + std::to_string(i) + "</t></is></c>";
    data += "<c t=\"s\"><v>" + std::to_string(i) + "</v></c>";
  }
  spec.sheet_data = header + "</row>" + data + "</row>" + data + "</row>";
  const std::string package = BuildWorkbook(spec);
  const std::string whole = ReadAll(package, 1, 1);
  EXPECT_EQ(whole.rfind("Data\nH0", 0), 0u) << whole.substr(0, 200);
  EXPECT_EQ(ReadAll(package, 8, 1, false).rfind("error: ", 0), 0u);
  EXPECT_EQ(ReadAll(package, 8, 1), whole);
}

TEST(WorksheetReaderTest, AnErrorInALaterPieceIsTheOneParseReports) {
  const std::string big_text(std::size_t{1} << 20, 'x');
  const struct Case {
    std::string name;
    std::string bad_row;
  } cases[] = {
      {"mismatched tag", "<row><c><v>1</x></c></row>"},
      {"undeclared prefix", "<row><q:c/></row>"},
      {"invalid UTF-8", "<row><c t=\"inlineStr\"><is><t>\xC3</t></is></c></row>"},
      {"cell over 1 MiB", "<row><c t=\"inlineStr\"><is><t>" + big_text + "y</t></is></c></row>"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    WorkbookSpec spec = MixedSpec(60);
    spec.sheet_data += "\n" + test.bad_row;
    const std::string package = BuildWorkbook(spec);
    const std::string whole = ReadAll(package, 1, 1);
    EXPECT_EQ(whole.rfind("error: ", 0), 0u) << whole;
    EXPECT_EQ(ReadAll(package, 4, 1), whole);
  }
}

}  // namespace
}  // namespace tabloom
