#include "xlsx/reader/excel_workbook_reader.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "table/errors.h"
#include "table/unicode_text.h"
#include "xlsx/package/package_relationships.h"
#include "xlsx/package/spreadsheet_ml.h"
#include "xlsx/package/xml_stream_parser.h"
#include "xlsx/package/zip_archive.h"
#include "xlsx/reader/cell_format_table.h"
#include "xlsx/reader/cell_typing.h"
#include "xlsx/reader/shared_string_table.h"
#include "xlsx/reader/worksheet_reader.h"

namespace tabloom::ExcelWorkbookReader {
namespace {

// Most `sheet` elements a workbook part may list. Each costs an entry in
// memory, and a few bytes of compressed XML can list millions.
constexpr std::size_t kMaxSheets = 65'536;
// Sheet names shown when a requested sheet is not found, the rest being
// counted, and the characters shown of each (real sheet names have at most
// 31), so that the message stays one readable line.
constexpr std::size_t kMaxListedSheets = 20;
constexpr std::size_t kMaxListedNameLength = 64;

struct SheetEntry {
  std::optional<std::string> name;
  std::optional<std::string> relationship_id;
  bool hidden = false;  ///< Hidden or very hidden: not shown as a tab.
};

struct WorkbookInfo {
  bool has_sheets = false;
  std::vector<SheetEntry> sheets;
  bool date1904 = false;
};

// What the reader needs of the `workbook` element: the sheets of its first
// `sheets` child and the date system.
class WorkbookHandler : public XmlHandler {
 public:
  WorkbookHandler(WorkbookInfo& info, std::string_view part_name)
      : info_(info), part_name_(part_name) {}

  void StartElement(const XmlName& name, const XmlAttributes& attributes) override {
    ++depth_;
    const bool main = SpreadsheetMl::IsMainNamespace(name.uri);
    if (depth_ == 1) {
      is_workbook_ = main && name.local == "workbook";
    } else if (depth_ == 2 && is_workbook_ && main) {
      if (name.local == "sheets" && !info_.has_sheets) {
        info_.has_sheets = true;
        in_sheets_ = true;
      } else if (name.local == "workbookPr") {
        const auto date1904 = attributes.Get("date1904");
        info_.date1904 = date1904 == "1" || date1904 == "true";
      }
    } else if (depth_ == 3 && in_sheets_ && main && name.local == "sheet") {
      if (info_.sheets.size() == kMaxSheets) {
        throw InvalidOperationError("The part '" + std::string(part_name_) + "' lists more than " +
                                    std::to_string(kMaxSheets) + " sheets.");
      }
      SheetEntry sheet;
      if (auto value = attributes.Get("name")) sheet.name = std::string(*value);
      if (auto value = attributes.GetNamespaced("id", SpreadsheetMl::IsRelationshipsNamespace)) {
        sheet.relationship_id = std::string(*value);
      }
      const auto state = attributes.Get("state");
      sheet.hidden = state == "hidden" || state == "veryHidden";
      info_.sheets.push_back(std::move(sheet));
    }
  }
  void EndElement() override {
    if (--depth_ == 1) in_sheets_ = false;
  }
  void Text(std::string_view) override {}

 private:
  WorkbookInfo& info_;
  std::string_view part_name_;
  int depth_ = 0;
  bool is_workbook_ = false;
  bool in_sheets_ = false;
};

void StreamPart(ZipArchive& archive, const std::string& entry, XmlHandler& handler) {
  XmlStreamParser parser(entry, handler);
  archive.StreamEntry(entry, [&parser](std::string_view chunk) { parser.Feed(chunk); });
  parser.Finish();
}

const SheetEntry& ResolveSheet(const WorkbookInfo& workbook,
                               const std::optional<std::string>& sheet_name) {
  if (!workbook.has_sheets || workbook.sheets.empty())
    throw InvalidOperationError("The workbook has no sheets.");
  // The first sheet a user sees: a hidden first sheet (lookup lists,
  // settings) is not the data. When every sheet is hidden, the first.
  if (!sheet_name || IsBlank(*sheet_name)) {
    const auto visible = std::find_if(workbook.sheets.begin(), workbook.sheets.end(),
                                      [](const SheetEntry& sheet) { return !sheet.hidden; });
    return visible != workbook.sheets.end() ? *visible : workbook.sheets.front();
  }
  for (const SheetEntry& sheet : workbook.sheets) {
    if (sheet.name && EqualsIgnoreCase(*sheet.name, *sheet_name)) return sheet;
  }
  std::string available;
  const std::size_t listed = std::min(workbook.sheets.size(), kMaxListedSheets);
  for (std::size_t i = 0; i < listed; ++i) {
    if (i > 0) available += ", ";
    const std::optional<std::string>& listed_name = workbook.sheets[i].name;
    const std::string_view name = listed_name ? std::string_view(*listed_name) : "?";
    const std::string_view shown = TruncateUtf16(name, kMaxListedNameLength);
    available += shown;
    if (shown.size() < name.size()) available += "...";
  }
  if (workbook.sheets.size() > listed) {
    available += " and " + std::to_string(workbook.sheets.size() - listed) + " more";
  }
  throw InvalidOperationError("Worksheet '" + *sheet_name +
                              "' was not found. Available: " + available);
}

// The stored entry of the part that an internal relationship of
// `source_part` leads to. Throws when it leads outside the package or to a
// part the package does not hold.
std::string FindTargetEntry(ZipArchive& archive, std::string_view source_part,
                            const Relationship& relationship) {
  if (relationship.external) {
    throw InvalidOperationError("The relationship '" + relationship.id + "' of '" +
                                std::string(source_part) + "' points outside the package.");
  }
  const std::string part = PackageRelationships::ResolveTarget(source_part, relationship.target);
  std::optional<std::string> entry = archive.FindEntry(part);
  if (!entry) {
    throw InvalidOperationError("The part '" + part + "' that '" + std::string(source_part) +
                                "' refers to is missing from the package.");
  }
  return *entry;
}

// The first relationship of type `kind` that leads to a part of the package;
// an external one names no part.
const Relationship* FindByType(const std::vector<Relationship>& relationships,
                               std::string_view kind) {
  for (const Relationship& relationship : relationships) {
    if (!relationship.external && SpreadsheetMl::IsRelationshipType(relationship.type, kind))
      return &relationship;
  }
  return nullptr;
}

ExcelTableData ReadPackage(ZipArchive& archive, const std::optional<std::string>& sheet_name,
                           const WorksheetReader::ReadSettings& settings) {
  // The workbook part is the package's officeDocument relationship target.
  const std::vector<Relationship> package_relationships = PackageRelationships::Read(archive, "");
  const Relationship* office_document = FindByType(package_relationships, "officeDocument");
  if (office_document == nullptr) {
    throw InvalidOperationError("The workbook does not contain a workbook part.");
  }
  const std::string workbook_part =
      PackageRelationships::ResolveTarget("", office_document->target);
  const std::optional<std::string> workbook_entry = archive.FindEntry(workbook_part);
  if (!workbook_entry)
    throw InvalidOperationError("The workbook does not contain a workbook part.");

  WorkbookInfo workbook;
  WorkbookHandler workbook_handler(workbook, *workbook_entry);
  StreamPart(archive, *workbook_entry, workbook_handler);

  const SheetEntry& sheet = ResolveSheet(workbook, sheet_name);
  if (!sheet.relationship_id || sheet.relationship_id->empty()) {
    throw InvalidOperationError("Could not resolve a worksheet to read.");
  }
  const std::vector<Relationship> relationships =
      PackageRelationships::Read(archive, *workbook_entry);
  const auto found =
      std::find_if(relationships.begin(), relationships.end(),
                   [&sheet](const Relationship& r) { return r.id == *sheet.relationship_id; });
  const std::string shown_name = sheet.name.value_or("?");
  if (found == relationships.end()) {
    throw InvalidOperationError("The relationship '" + *sheet.relationship_id + "' of sheet '" +
                                shown_name + "' does not exist in '" + *workbook_entry + "'.");
  }
  if (!SpreadsheetMl::IsRelationshipType(found->type, "worksheet")) {
    throw InvalidOperationError("Sheet '" + shown_name +
                                "' is not a worksheet (its relationship type is '" + found->type +
                                "').");
  }
  const std::string worksheet_entry = FindTargetEntry(archive, *workbook_entry, *found);

  CellTyping::CellContext context;
  context.date1904 = workbook.date1904;
  TextBudget budget;
  std::optional<SharedStringTable> shared_strings;
  std::optional<CellFormatTable> cell_formats;
  // Read while the worksheet streams, once it is known to hold row data.
  const auto load_cell_parts = [&] {
    if (const Relationship* relationship = FindByType(relationships, "sharedStrings")) {
      shared_strings = SharedStringTable::Read(
          archive, FindTargetEntry(archive, *workbook_entry, *relationship));
      budget.Add(shared_strings->TextBytes());
      context.shared_strings = &*shared_strings;
    }
    if (const Relationship* relationship = FindByType(relationships, "styles")) {
      cell_formats =
          CellFormatTable::Read(archive, FindTargetEntry(archive, *workbook_entry, *relationship));
      context.cell_formats = &*cell_formats;
    }
  };

  // A blank requested name still names the table of a sheet without a name.
  std::string table_name = sheet.name ? *sheet.name : sheet_name.value_or("Sheet1");
  return WorksheetReader::Read(archive, worksheet_entry, context, budget, load_cell_parts,
                               std::move(table_name), settings);
}

}  // namespace

ExcelTableData Read(const std::string& path, const std::optional<std::string>& sheet_name,
                    const WorksheetReader::ReadSettings& settings) {
  ZipArchive archive = ZipArchive::OpenFile(path);
  return ReadPackage(archive, sheet_name, settings);
}

ExcelTableData ReadFromBuffer(std::string_view bytes, const std::optional<std::string>& sheet_name,
                              const WorksheetReader::ReadSettings& settings) {
  ZipArchive archive = ZipArchive::OpenBuffer(bytes);
  return ReadPackage(archive, sheet_name, settings);
}

}  // namespace tabloom::ExcelWorkbookReader
