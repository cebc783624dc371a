// Reads the worksheet part of the chosen sheet into the sample table. The
// first `row` element that holds a non-blank cell gives the headers (renamed
// where they repeat without regard to case), each keeping the column it
// stands in; rows above it without text are skipped. Every later row is a
// data row in which each header takes the cell of its own column. Cells in
// columns without a header are left out, and a row whose header columns are
// all blank is dropped. Only kept rows are held, column by column, each
// distinct text once.
#ifndef TABLOOM_XLSX_WORKSHEET_READER_H_
#define TABLOOM_XLSX_WORKSHEET_READER_H_

#include <cstddef>
#include <functional>
#include <string>

#include "table/excel_table_data.h"
#include "table/worker_pool.h"
#include "xlsx/package/zip_archive.h"
#include "xlsx/reader/cell_typing.h"
#include "xlsx/reader/read_settings.h"

namespace tabloom {

/// Counts the text a read keeps (shared strings, headers, the table's
/// distinct texts) against one limit, so that no input can make the run
/// keep more text than that, however its cells refer to it.
class TextBudget {
 public:
  static constexpr std::size_t kMaxKeptTextBytes = std::size_t{128} * 1024 * 1024;

  /// A budget of `limit` bytes; the message always names the run's limit.
  explicit TextBudget(std::size_t limit = kMaxKeptTextBytes) : limit_(limit) {}

  /// Counts `bytes` more. Throws `InvalidOperationError` ("The workbook
  /// holds more than 128 MiB of text to keep, the limit for all text of a
  /// sample table.") when the total passes the limit.
  void Add(std::size_t bytes);

  /// Throws the error of `Add` past the limit.
  [[noreturn]] static void ThrowOverLimit();

  /// The bytes counted so far.
  std::size_t used() const { return used_; }

 private:
  std::size_t limit_;
  std::size_t used_ = 0;
};

namespace WorksheetReader {

/// Streams the worksheet stored as `entry` into a table named `sheet_name`.
/// `load_cell_parts` runs when the first `sheetData` starts, before any
/// cell is typed (it fills the parts `context` refers to), so a worksheet
/// without one fails as such whatever the state of those parts. Throws
/// `InvalidOperationError` with the reader's messages: no row data, an
/// empty worksheet, no headers, no data rows, a cell over 1 MiB of text,
/// more than 16384 header columns or 5,000,000 table cells, and the text
/// budget. When a read in pieces fails, the worksheet is read again in one
/// parse (running `load_cell_parts` again) and that reading's error stands.
ExcelTableData Read(ZipArchive& archive, const std::string& entry,
                    const CellTyping::CellContext& context, TextBudget& budget,
                    const std::function<void()>& load_cell_parts, std::string sheet_name,
                    const ReadSettings& settings = {});

}  // namespace WorksheetReader
}  // namespace tabloom

#endif  // TABLOOM_XLSX_WORKSHEET_READER_H_
