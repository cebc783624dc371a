// Writes a customers-like workbook of N rows through
// `ExcelWorkbookWriter::Write`, the way a run writes its synthetic rows: the
// rows are made one at a time and streamed, never held together.
//
//   writer_bench ROWS OUTPUT.xlsx
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "table/date_time.h"
#include "table/row_source.h"
#include "xlsx/excel_workbook_writer.h"

namespace {

using tabloom::ColumnProfile;
using tabloom::DateTime;
using tabloom::NumberDisplayFormat;
using tabloom::TableCellValue;
using tabloom::TableRow;

// Seven columns as a generated customer table has them: an id, a person
// name, an e-mail address, a state code, an amount, a signup date and a
// status. Values come from a fixed-seed generator so runs compare.
class CustomerRows : public tabloom::RowSource {
 public:
  explicit CustomerRows(std::uint64_t count) : count_(count), row_(7) {}

  const std::vector<std::string>& ColumnNames() const override { return names_; }

  const TableRow* Next() override {
    if (made_ == count_) return nullptr;
    ++made_;
    const auto id = static_cast<std::int64_t>(made_ + 4);
    static constexpr std::string_view kStates[] = {"CA", "NY", "TX", "WA", "FL", "IL"};
    static constexpr std::string_view kStatuses[] = {"Active", "Inactive", "Pending", "Suspended"};
    row_[0] = TableCellValue::FromInteger(id);
    row_[1] = TableCellValue::FromText("test " + std::to_string(id));
    row_[2] = TableCellValue::FromText("ann.smith" + std::to_string(Draw(100000)) + "@example.com");
    row_[3] = TableCellValue::FromText(std::string(kStates[Draw(6)]));
    row_[4] = TableCellValue::FromDouble(static_cast<double>(Draw(500000)) / 100.0 + 10.0);
    row_[5] = TableCellValue::FromDate(first_day_.AddDays(static_cast<std::int64_t>(Draw(1461))));
    row_[6] = TableCellValue::FromText(std::string(kStatuses[Draw(4)]));
    return &row_;
  }

 private:
  std::uint64_t Draw(std::uint64_t below) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return (state_ >> 33) % below;
  }

  std::vector<std::string> names_ = {"CustomerId", "Name",       "Email", "State",
                                     "Amount",     "SignupDate", "Status"};
  std::uint64_t count_;
  std::uint64_t made_ = 0;
  std::uint64_t state_ = 42;
  DateTime first_day_ = DateTime::FromParts(2020, 1, 1);
  TableRow row_;
};

std::vector<ColumnProfile> Profiles(const std::vector<std::string>& names) {
  const NumberDisplayFormat formats[] = {
      NumberDisplayFormat::Integer, NumberDisplayFormat::General,  NumberDisplayFormat::General,
      NumberDisplayFormat::General, NumberDisplayFormat::Currency, NumberDisplayFormat::Date,
      NumberDisplayFormat::General};
  std::vector<ColumnProfile> profiles;
  for (std::size_t i = 0; i < names.size(); ++i) {
    profiles.push_back(ColumnProfile(names[i]).With(
        [&](ColumnProfile::Members& m) { m.display_format = formats[i]; }));
  }
  return profiles;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t rows = 0;
  const std::string_view count = argc == 3 ? argv[1] : "";
  if (std::from_chars(count.data(), count.data() + count.size(), rows).ec != std::errc() ||
      rows == 0) {
    std::fprintf(stderr, "usage: writer_bench ROWS OUTPUT.xlsx\n");
    return 2;
  }
  try {
    CustomerRows source(rows);
    const std::vector<std::string> headers = source.ColumnNames();
    tabloom::ExcelWorkbookWriter::Write(argv[2], "Customers", headers, Profiles(headers), source);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Error: %s\n", error.what());
    return 1;
  }
  return 0;
}
