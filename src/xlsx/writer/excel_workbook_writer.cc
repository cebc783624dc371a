#include "xlsx/writer/excel_workbook_writer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "table/errors.h"
#include "xlsx/package/xml_text_escaping.h"
#include "xlsx/package/zip_writer.h"
#include "xlsx/writer/atomic_output_file.h"
#include "xlsx/writer/block_pipeline.h"
#include "xlsx/writer/output_stylesheet.h"
#include "xlsx/writer/worksheet_xml.h"

namespace tabloom::ExcelWorkbookWriter {
namespace {

constexpr std::string_view kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

constexpr std::string_view kContentTypesXml =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(</Types>)";

constexpr std::string_view kPackageRelationshipsXml =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// The styles part is related first, as it is added first; the worksheet's id
// is the one written into the workbook's `sheet` element.
constexpr std::string_view kWorksheetRelationshipId = "rId2";
constexpr std::string_view kWorkbookRelationshipsXml =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(</Relationships>)";

constexpr std::string_view kWorksheetStart =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
constexpr std::string_view kWorksheetEnd = "</sheetData></worksheet>";

// The worksheet text is handed to the compressor in pieces of about this
// size, so memory stays the same however many rows there are.
constexpr std::size_t kFlushThreshold = 64 * 1024;

// Memory the row blocks in flight may take together: the rows a worker
// holds, its text and compressor buffers, and deflated blocks waiting for
// their turn. Fewer workers run when their blocks would not fit.
constexpr std::size_t kBlockMemoryBudget = 48u << 20;
// A generous estimate of one generated cell in memory: the value and a text
// of its own.
constexpr std::size_t kBytesPerCell = 96;
// A worker's fixed buffers: the compressor's and the text piece.
constexpr std::size_t kWorkerFixedBytes = 1u << 20;

// The most data rows one worksheet holds below its header row with 32-bit
// row numbers.
constexpr std::int64_t kMaxDataRows = std::numeric_limits<std::uint32_t>::max() - 1;

std::string PartXml(std::string_view root) {
  std::string xml(kXmlDeclaration);
  xml += root;
  return xml;
}

std::string WorkbookXml(std::string_view sheet_name) {
  std::string xml(kXmlDeclaration);
  xml += R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name=")";
  AppendEscapedXmlAttribute(xml, TruncateSheetName(sheet_name));
  xml += R"(" sheetId="1" r:id=")";
  xml += kWorksheetRelationshipId;
  xml += R"("/></sheets></workbook>)";
  return xml;
}

void CheckColumns(const std::vector<OutputColumn>& columns) {
  if (columns.empty()) {
    throw InvalidOperationError("Cannot write a workbook without column headers.");
  }
}

// The stylesheet the columns need and each column's styles in it: the
// fixed one when no column names a number format of its own.
OutputStylesheet StylesheetFor(const std::vector<OutputColumn>& columns,
                               std::vector<ColumnStyles>& styles) {
  const bool own_formats = std::any_of(columns.begin(), columns.end(), [](const auto& column) {
    return column.number_format.has_value() || column.date_format.has_value();
  });
  if (!own_formats) return OutputStylesheet::Fixed();
  OutputStylesheet stylesheet;
  for (const OutputColumn& column : columns) {
    NumberFormatCode number;
    if (column.format == NumberDisplayFormat::Integer) number = IntegerNumberFormat();
    if (column.format == NumberDisplayFormat::Currency) number = CurrencyNumberFormat();
    const int number_style = stylesheet.Add(column.number_format.value_or(number));
    styles.push_back(
        {number_style, stylesheet.Add(column.date_format.value_or(DateNumberFormat()))});
  }
  return stylesheet;
}

// Writes every part, with `write_rows` appending the data rows to the open
// worksheet entry after its header row. Marks the columns whose header was
// cut in `cut`.
void WritePackage(ByteSink& sink, std::string_view sheet_name,
                  const std::vector<OutputColumn>& columns, const OutputStylesheet& stylesheet,
                  const WorksheetRows& worksheet, CutColumns& cut,
                  const std::function<void(ZipWriter&)>& write_rows) {
  ZipWriter package([&sink](std::string_view bytes) { sink.Write(bytes); });
  package.AddEntry("[Content_Types].xml", PartXml(kContentTypesXml));
  package.AddEntry("_rels/.rels", PartXml(kPackageRelationshipsXml));
  package.AddEntry("xl/workbook.xml", WorkbookXml(sheet_name));
  package.AddEntry("xl/_rels/workbook.xml.rels", PartXml(kWorkbookRelationshipsXml));
  AddStylesheet(package, stylesheet);
  package.BeginEntry("xl/worksheets/sheet1.xml");
  std::string start(kXmlDeclaration);
  start += kWorksheetStart;
  start += ColsXml(columns);
  start += "<sheetData>";
  worksheet.CreateHeaderRow(start, 1, cut);
  package.Append(start);
  write_rows(package);
  package.Append(kWorksheetEnd);
  package.EndEntry();
  package.Finish();
}

// What one worker reuses from block to block.
struct WorkerScratch {
  std::vector<TableRow> rows;
  std::string text;
  BlockDeflater deflater;
  CutColumns cut;
};

// Formats block `block` of `rows` as worksheet rows and deflates them.
DeflatedBlock MakeRowBlock(const RowBlockSource& rows, const WorksheetRows& worksheet,
                           std::int64_t block, WorkerScratch& scratch) {
  const std::int64_t first_row = block * rows.BlockRows();
  const std::int64_t expected =
      std::min<std::int64_t>(rows.BlockRows(), rows.RowCount() - first_row);
  rows.FillBlock(block, scratch.rows);
  if (static_cast<std::int64_t>(scratch.rows.size()) != expected) {
    throw InvalidOperationError("Row block " + std::to_string(block) + " holds " +
                                std::to_string(scratch.rows.size()) + " rows instead of " +
                                std::to_string(expected) + ".");
  }
  // Data rows start below the header row.
  auto row_number = static_cast<std::uint32_t>(first_row + 2);
  scratch.deflater.Begin();
  scratch.text.clear();
  for (const TableRow& row : scratch.rows) {
    worksheet.CreateDataRow(scratch.text, row, row_number++, scratch.cut);
    if (scratch.text.size() >= kFlushThreshold) {
      scratch.deflater.Feed(scratch.text);
      scratch.text.clear();
    }
  }
  scratch.deflater.Feed(scratch.text);
  scratch.text.clear();
  return scratch.deflater.Finish();
}

// How many workers run: no more than asked for or than there are blocks, and
// no more than fit in the memory budget with their blocks.
int WorkerCount(const RowBlockSource& rows, std::int64_t blocks, int threads) {
  const std::size_t cells = static_cast<std::size_t>(rows.BlockRows()) *
                            std::max<std::size_t>(rows.ColumnNames().size(), 1);
  const std::size_t per_worker = cells * kBytesPerCell + kWorkerFixedBytes;
  const auto fit =
      static_cast<std::int64_t>(std::max<std::size_t>(kBlockMemoryBudget / per_worker, 1));
  return static_cast<int>(
      std::max<std::int64_t>(1, std::min({static_cast<std::int64_t>(threads), blocks, fit})));
}

WriteSummary Summary(const std::vector<OutputColumn>& columns, const CutColumns& cut) {
  WriteSummary summary;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (cut[i]) summary.cut_columns.push_back(columns[i].header);
  }
  return summary;
}

}  // namespace

WriteSummary Write(ByteSink& sink, std::string_view sheet_name,
                   const std::vector<OutputColumn>& columns, const RowBlockSource& rows,
                   const WriteOptions& options) {
  CheckColumns(columns);
  if (rows.RowCount() > kMaxDataRows) {
    throw InvalidOperationError("Too many rows for one worksheet.");
  }
  std::vector<ColumnStyles> styles;
  const OutputStylesheet stylesheet = StylesheetFor(columns, styles);
  const WorksheetRows worksheet(columns, rows.ColumnNames(), styles);
  CutColumns cut(columns.size(), false);
  const std::int64_t block_rows = std::max<std::int64_t>(rows.BlockRows(), 1);
  const std::int64_t blocks = (rows.RowCount() + block_rows - 1) / block_rows;
  const int workers = WorkerCount(rows, blocks, std::max(options.threads, 1));
  std::vector<WorkerScratch> scratch(static_cast<std::size_t>(workers));
  for (WorkerScratch& worker : scratch) worker.cut.assign(columns.size(), false);
  WritePackage(sink, sheet_name, columns, stylesheet, worksheet, cut, [&](ZipWriter& package) {
    RunBlockPipeline(
        blocks, workers, 2 * static_cast<std::size_t>(workers),
        [&](std::int64_t block, int worker) {
          return MakeRowBlock(rows, worksheet, block, scratch[static_cast<std::size_t>(worker)]);
        },
        [&](std::int64_t block, DeflatedBlock&& bytes) {
          package.AppendDeflated(bytes);
          if (options.on_rows_written) {
            options.on_rows_written(std::min(rows.RowCount(), (block + 1) * block_rows));
          }
        });
  });
  for (const WorkerScratch& worker : scratch) {
    for (std::size_t i = 0; i < cut.size(); ++i) {
      if (worker.cut[i]) cut[i] = true;
    }
  }
  return Summary(columns, cut);
}

WriteSummary Write(const std::string& output_path, std::string_view sheet_name,
                   const std::vector<OutputColumn>& columns, const RowBlockSource& rows,
                   const WriteOptions& options) {
  CheckColumns(columns);
  AtomicOutputFile file(output_path);
  WriteSummary summary = Write(file, sheet_name, columns, rows, options);
  file.Commit();
  return summary;
}

}  // namespace tabloom::ExcelWorkbookWriter
