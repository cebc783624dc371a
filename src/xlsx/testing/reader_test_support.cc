/*
 * Builds small XLSX packages in memory for the reader's tests and gives short constructors of
 * expected cell values. BuildWorkbook wraps each field of a WorkbookSpec in its root element and
 * XML declaration, gathers the workbook's relationships as the optional parts are added, and hands
 * the part list to BuildZip. BuildZip writes the parts through libzip into a memory buffer and
 * copies the finished archive out. Failures are reported as gtest expectations, not thrown, so a
 * broken build shows up as a failed test.
 */
#include "xlsx/testing/reader_test_support.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace tabloom::test_support {
namespace {

constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A `kind` of "worksheet" gives a Type of the relationships namespace followed by "/worksheet".
std::string Relationship(const std::string& id, const std::string& kind,
                         const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRelationships + "/" + kind + "\" Target=\"" +
         target + "\"/>";
}

std::string RelationshipsPart(const std::string& items) {
  // Serves both the package's own `_rels/.rels` and the workbook's relationships part.
  return R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         items + "</Relationships>";
}

}  // namespace

std::string BuildZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  // An empty, growable buffer source; `zip_source_keep` adds a reference so that it survives
  // `zip_close`, and the bytes can be read back afterwards.
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto& [name, content] : entries) {
    // With freep 0 the source neither copies nor frees `content`. libzip reads it only at
    // `zip_close`, so `entries` must live until then, which it does for the whole call.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  // Writes the archive into `buffer`; only after this do the stat and read below see the finished
  // bytes.
  EXPECT_EQ(zip_close(archive), 0);
  std::string bytes;
  zip_stat_t stat;
  zip_stat_init(&stat);
  EXPECT_EQ(zip_source_stat(buffer, &stat), 0);
  EXPECT_EQ(zip_source_open(buffer), 0);
  bytes.resize(static_cast<std::size_t>(stat.size));
  EXPECT_EQ(zip_source_read(buffer, bytes.data(), bytes.size()),
            static_cast<zip_int64_t>(bytes.size()));
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

std::string BuildWorkbook(const WorkbookSpec& spec) {
  const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  // The ids are fixed: rId1 for the sheet, rId2 for shared strings and rId3 for styles, each added
  // only when its part exists.
  std::string relationships =
      spec.extra_relationships + Relationship("rId1", "worksheet", "worksheets/sheet1.xml");
  std::vector<std::pair<std::string, std::string>> parts = {
      {"_rels/.rels", RelationshipsPart(Relationship("rId1", "officeDocument", "xl/workbook.xml"))},
      {"xl/workbook.xml", declaration + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" +
                              kRelationships + "\">" + spec.workbook_properties + "<sheets>" +
                              spec.sheets + "</sheets></workbook>"},
      {"xl/worksheets/sheet1.xml",
       declaration + "<worksheet xmlns=\"" + kMain + "\">" +
           spec.worksheet.value_or("<sheetData>" + spec.sheet_data + "</sheetData>") +
           "</worksheet>"},
  };
  if (spec.shared_strings) {
    relationships += Relationship("rId2", "sharedStrings", "sharedStrings.xml");
    parts.emplace_back("xl/sharedStrings.xml", declaration + "<sst xmlns=\"" + kMain + "\">" +
                                                   *spec.shared_strings + "</sst>");
  }
  if (spec.styles) {
    relationships += Relationship("rId3", "styles", "styles.xml");
    parts.emplace_back("xl/styles.xml", declaration + "<styleSheet xmlns=\"" + kMain + "\">" +
                                            *spec.styles + "</styleSheet>");
  }
  // Added last, after the optional parts have appended their relationships.
  parts.emplace_back("xl/_rels/workbook.xml.rels", RelationshipsPart(relationships));
  return BuildZip(parts);
}

std::string ReaderFixture(const std::string& name) {
  return std::string(TABLOOM_TESTDATA_DIR) + "/reader/" + name;
}

TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
TableCellValue Text(std::string value) { return TableCellValue::FromText(std::move(value)); }
TableCellValue Bool(bool value) { return TableCellValue::FromBoolean(value); }

// Passes no kind, so the date keeps the default kind of `FromParts`.
TableCellValue Date(int year, int month, int day, int hour, int minute, int second) {
  return TableCellValue::FromDate(DateTime::FromParts(year, month, day, hour, minute, second));
}

TableCellValue LocalDate(int year, int month, int day) {
  return TableCellValue::FromDate(
      DateTime::FromParts(year, month, day, 0, 0, 0, 0, DateTimeKind::Local));
}

void ExpectSameValue(const TableCellValue& actual, const TableCellValue& expected) {
  EXPECT_EQ(actual, expected);
  // The kind is compared only when both values are dates; a date set against a non-date already
  // fails the equality above.
  if (actual.IfDate() != nullptr && expected.IfDate() != nullptr) {
    EXPECT_EQ(actual.IfDate()->Kind(), expected.IfDate()->Kind())
        << "zone marker of " << actual.AsString().value();
  }
}

}  // namespace tabloom::test_support
