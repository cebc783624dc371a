// Writes a customers-like workbook of N rows through the workbook writer's
// block pipeline, the way a run writes its synthetic rows: blocks of rows are
// made, formatted and deflated on worker threads and written in order.
//
//   writer_bench ROWS OUTPUT.xlsx [THREADS]
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/date_time.h"
#include "table/row_block_source.h"
#include "xlsx/package/byte_sink.h"
#include "xlsx/writer/excel_workbook_writer.h"

namespace {

using tabloom::DateTime;
using tabloom::NumberDisplayFormat;
using tabloom::TableCellValue;
using tabloom::TableRow;

// Ten columns as a generated customer table has them. Each row's values come
// from a hash of its index, so blocks can be made in any order.
class CustomerRows : public tabloom::RowBlockSource {
 public:
  // `count` is the total row count. It is not checked here; main passes only positive values.
  explicit CustomerRows(std::int64_t count) : count_(count) {}

  const std::vector<std::string>& ColumnNames() const override { return names_; }
  std::int64_t RowCount() const override { return count_; }
  // A fixed 4,096 rows per block; FillBlock multiplies by it to find a block's first row.
  std::int32_t BlockRows() const override { return 4096; }

  void FillBlock(std::int64_t block, std::vector<TableRow>& rows) const override {
    static constexpr std::string_view kStates[] = {"CA", "NY", "TX", "WA", "FL", "IL"};
    static constexpr std::string_view kStatuses[] = {"Active", "Inactive", "Pending", "Closed"};
    static constexpr std::string_view kStreets[] = {"Main St", "Oak Ave", "Pine Rd", "Elm St"};
    // Block b covers rows from b*4096 up to the row count. With 10,000 rows, block 2 is rows 8,192
    // to 9,999, a short block of 1,808.
    const std::int64_t first = block * BlockRows();
    const std::int64_t end = std::min(count_, first + BlockRows());
    // Resizing rather than clearing lets the row vectors already in `rows` be reused between
    // calls.
    rows.resize(static_cast<std::size_t>(end - first));
    for (std::int64_t i = first; i < end; ++i) {
      TableRow& row = rows[static_cast<std::size_t>(i - first)];
      row.resize(10);
      // Seeding the draws with the row index makes each row depend only on i, not on which block
      // or thread fills it, or in what order.
      std::uint64_t state = static_cast<std::uint64_t>(i);
      // Each draw advances `state` by a fixed step, mixes it with shifts and multiplications, and
      // returns the result modulo `below`, a value in [0, below).
      const auto draw = [&state](std::uint64_t below) {
        state += 0x9E3779B97F4A7C15u;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return (z ^ (z >> 31)) % below;
      };
      // Ids and names use i + 13, so row 0 has id 13 and the name "test 13".
      row[0] = TableCellValue::FromInteger(i + 13);
      row[1] = TableCellValue::FromText("test " + std::to_string(i + 13));
      row[2] =
          TableCellValue::FromText("ava.thompson" + std::to_string(draw(100000)) + "@example.com");
      row[3] = TableCellValue::FromText(std::string(kStates[draw(6)]));
      // Amounts run 10.00 to 2509.99 in cent steps; dates fall 0 to 364 days after first_day_.
      row[4] = TableCellValue::FromDouble(static_cast<double>(draw(250000)) / 100.0 + 10.0);
      row[5] = TableCellValue::FromDate(first_day_.AddDays(static_cast<std::int64_t>(draw(365))));
      row[6] = TableCellValue::FromText(std::string(kStatuses[draw(4)]));
      std::string phone = "(";
      phone += std::to_string(200 + draw(800));
      phone += ") ";
      phone += std::to_string(200 + draw(800));
      phone += '-';
      phone += std::to_string(1000 + draw(9000));
      row[7] = TableCellValue::FromText(std::move(phone));
      row[8] = TableCellValue::FromText(std::to_string(1 + draw(9999)) + " " +
                                        std::string(kStreets[draw(4)]));
      // draw(10) < 7 holds for seven of its ten outcomes.
      row[9] = TableCellValue::FromBoolean(draw(10) < 7);
    }
  }

 private:
  // The header order must match the cells FillBlock writes and the formats main pairs with them.
  std::vector<std::string> names_ = {"CustomerId", "Name",   "Email", "State",   "Amount",
                                     "SignupDate", "Status", "Phone", "Address", "IsActive"};
  std::int64_t count_;
  DateTime first_day_ = DateTime::FromParts(2023, 1, 1);
};

class FileSink : public tabloom::ByteSink {
 public:
  // Opens the file for binary writing; a failed open throws, so a constructed sink always holds an
  // open file.
  explicit FileSink(const char* path) : file_(std::fopen(path, "wb")) {
    if (file_ == nullptr) throw std::runtime_error(std::string("cannot create ") + path);
  }
  ~FileSink() override { std::fclose(file_); }
  // Copying is deleted because two copies would both fclose the same file.
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  void Write(std::string_view bytes) override {
    // A short write is reported as an exception rather than dropping bytes silently.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
      throw std::runtime_error("write failed");
    }
  }

 private:
  std::FILE* file_;
};

// True only when a number can be read from the start of `text` and it is above zero, so "0" and
// "-3" are refused.
bool ParseCount(std::string_view text, std::int64_t& value) {
  return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc() &&
         value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t rows = 0;
  std::int64_t threads = 1;
  // Two or three arguments are accepted. ROWS and the optional THREADS must both parse as positive
  // counts; otherwise the usage is printed and the exit code is 2.
  if ((argc != 3 && argc != 4) || !ParseCount(argv[1], rows) ||
      (argc == 4 && !ParseCount(argv[3], threads))) {
    std::fprintf(stderr, "usage: writer_bench ROWS OUTPUT.xlsx [THREADS]\n");
    return 2;
  }
  try {
    const CustomerRows source(rows);
    // One format per column of CustomerRows, in header order; the loop below indexes it by column.
    const NumberDisplayFormat formats[] = {
        NumberDisplayFormat::Integer, NumberDisplayFormat::General,  NumberDisplayFormat::General,
        NumberDisplayFormat::General, NumberDisplayFormat::Currency, NumberDisplayFormat::Date,
        NumberDisplayFormat::General, NumberDisplayFormat::General,  NumberDisplayFormat::General,
        NumberDisplayFormat::General};
    std::vector<tabloom::ExcelWorkbookWriter::OutputColumn> columns;
    for (std::size_t i = 0; i < source.ColumnNames().size(); ++i) {
      columns.push_back({source.ColumnNames()[i], formats[i]});
    }
    // The sink is declared inside the try, so if writing throws it is destroyed, closing the file,
    // before the error is printed.
    FileSink sink(argv[2]);
    tabloom::ExcelWorkbookWriter::WriteOptions options;
    options.threads = static_cast<int>(threads);
    // Writes every row of `source` into a sheet named "Customers" with the requested thread count.
    tabloom::ExcelWorkbookWriter::Write(sink, "Customers", columns, source, options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Error: %s\n", error.what());
    // Any thrown error, from the sink or from the writer, ends the run with exit code 1.
    return 1;
  }
  return 0;
}
