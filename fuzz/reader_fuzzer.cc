// Fuzz target for the workbook reader: any bytes must either read as a table
// or fail with a `tabloom::Error`; anything else (a crash, a sanitizer report,
// another exception type) is a bug. A table that reads is also profiled and
// one small block of rows is generated from it, so that whatever odd values a
// workbook holds reach the profiling and generation code too. The worksheet
// is also read in pieces on two threads, which must give the same table or
// fail as well.
//
// Input that starts like a ZIP archive ("PK") is read as a package. Any
// other input is split at 0xFF bytes (which never occur in UTF-8 XML) into
// the worksheet, shared-string, styles and workbook parts of a package built
// around them, so that mutations reach the XML handlers instead of dying at
// the ZIP layer's CRC checks.
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/table_profiling.h"
#include "synthesis/synthetic_row_generator.h"
#include "table/errors.h"
#include "xlsx/reader/excel_workbook_reader.h"

namespace {

// Rows generated per table: enough to exercise every column's generator.
constexpr std::int64_t kGeneratedRows = 8;

constexpr std::string_view kDefaultWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)";
constexpr std::string_view kRootRelationships =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
constexpr std::string_view kWorkbookRelationships =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// A stored (uncompressed) ZIP archive of `parts`, built with libzip.
std::string BuildPackage(const std::vector<std::pair<const char*, std::string_view>>& parts) {
  std::string bytes;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  if (zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error)) {
    for (const auto& [name, content] : parts) {
      zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
      const zip_int64_t index = zip_file_add(archive, name, source, 0);
      if (index >= 0)
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
      bytes.resize(static_cast<std::size_t>(stat.size));
      if (zip_source_read(buffer, bytes.data(), bytes.size()) !=
          static_cast<zip_int64_t>(bytes.size()))
        bytes.clear();
      zip_source_close(buffer);
    }
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

std::string PackageAround(std::string_view input) {
  std::array<std::string_view, 4> pieces{};
  std::size_t count = 0;
  while (count < pieces.size() - 1) {
    const std::size_t cut = input.find('\xFF');
    if (cut == std::string_view::npos) break;
    pieces[count++] = input.substr(0, cut);
    input.remove_prefix(cut + 1);
  }
  pieces[count++] = input;
  return BuildPackage({{"_rels/.rels", kRootRelationships},
                       {"xl/workbook.xml", count > 3 ? pieces[3] : kDefaultWorkbook},
                       {"xl/_rels/workbook.xml.rels", kWorkbookRelationships},
                       {"xl/worksheets/sheet1.xml", pieces[0]},
                       {"xl/sharedStrings.xml", pieces[1]},
                       {"xl/styles.xml", pieces[2]}});
}

// Whether two tables hold the same headers, looks and cells, text ids
// included.
bool SameTable(const tabloom::ExcelTableData& a, const tabloom::ExcelTableData& b) {
  if (a.sheet_name != b.sheet_name || a.headers != b.headers ||
      a.columns.size() != b.columns.size() || a.column_looks.size() != b.column_looks.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.column_looks.size(); ++i) {
    const auto& x = a.column_looks[i];
    const auto& y = b.column_looks[i];
    if (x.number_format.builtin_id != y.number_format.builtin_id ||
        x.number_format.custom_code != y.number_format.custom_code || x.width != y.width) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.columns.size(); ++i) {
    const tabloom::SampleColumn& x = a.columns[i];
    const tabloom::SampleColumn& y = b.columns[i];
    if (!std::ranges::equal(x.cells(), y.cells())) return false;
    for (std::size_t row = 0; row < x.size(); ++row) {
      if (x.ValueAt(row).AsString() != y.ValueAt(row).AsString()) return false;
    }
  }
  return true;
}

// Reads the worksheet again in small pieces on two threads: what the
// pieces give alone, when they give a table, and what the reader gives
// in the end must both be what one parse gave.
void CheckPieces(const std::string& package, const tabloom::ExcelTableData* whole) {
  tabloom::WorksheetReader::ReadSettings settings;
  settings.threads = 2;
  settings.piece_bytes = 1024;
  for (const bool read_whole_on_failure : {false, true}) {
    settings.read_whole_on_failure = read_whole_on_failure;
    try {
      const tabloom::ExcelTableData pieces =
          tabloom::ExcelWorkbookReader::ReadFromBuffer(package, std::nullopt, settings);
      if (whole == nullptr || !SameTable(pieces, *whole)) __builtin_trap();
    } catch (const tabloom::Error&) {
      if (read_whole_on_failure && whole != nullptr) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool is_package = input.starts_with("PK") || input.starts_with("\xD0\xCF\x11\xE0");
  const std::string package = is_package ? std::string(input) : PackageAround(input);
  std::optional<tabloom::ExcelTableData> table;
  try {
    table = tabloom::ExcelWorkbookReader::ReadFromBuffer(package, std::nullopt);
  } catch (const tabloom::Error&) {
    // Refusing the input with a message is the expected way to fail.
  }
  CheckPieces(package, table ? &*table : nullptr);
  if (!table) return 0;
  try {
    const tabloom::SyntheticRowGenerator generator(tabloom::BuildProfiles(*table), 1,
                                                   tabloom::NameStyle::Realistic, kGeneratedRows);
    std::vector<tabloom::TableRow> rows;
    generator.FillBlock(0, rows);
  } catch (const tabloom::Error&) {
  }
  return 0;
}
