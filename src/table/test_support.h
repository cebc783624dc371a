// Test-only helpers for the table model: a fixed machine time zone, so that
// local offsets and conversions do not depend on where the tests run, and
// readable failure output for date-times and cell values.
#ifndef TABLOOM_TABLE_TEST_SUPPORT_H_
#define TABLOOM_TABLE_TEST_SUPPORT_H_

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "table/date_time.h"
#include "table/excel_table_data.h"
#include "table/table_cell_value.h"

namespace tabloom {

/// Prints the round-trip form and the zone marker in test failures.
inline void PrintTo(const DateTime& value, std::ostream* os) {
  *os << value.ToRoundTripString()
      << (value.Kind() == DateTimeKind::Local ? " (local)" : " (unspecified)");
}

/// Prints the kind and the text form in test failures.
inline void PrintTo(const TableCellValue& value, std::ostream* os) {
  *os << "kind " << static_cast<int>(value.Kind()) << ": "
      << value.AsString().value_or("(no text)");
}

/// The table's rows, each value copied out of its column.
inline std::vector<TableRow> RowsOf(const ExcelTableData& table) {
  std::vector<TableRow> rows(table.RowCount());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (const SampleColumn& column : table.columns) rows[row].push_back(column.ValueAt(row));
  }
  return rows;
}

/// A table of `rows`, a row too short to reach a header holding `Empty`
/// there.
inline ExcelTableData MakeTable(std::string sheet_name, std::vector<std::string> headers,
                                const std::vector<TableRow>& rows) {
  ExcelTableData table{std::move(sheet_name), std::move(headers), {}, {}};
  for (std::size_t column = 0; column < table.headers.size(); ++column) {
    std::vector<TableCellValue> values;
    for (const TableRow& row : rows)
      values.push_back(column < row.size() ? row[column] : TableCellValue());
    table.columns.push_back(SampleColumn::FromValues(values));
  }
  return table;
}

/// Sets the TZ variable to `zone` (an Olson name such as "Europe/Amsterdam"
/// or a POSIX rule such as "UTC") and restores the previous setting when it
/// goes out of scope. Guards nest.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* previous = std::getenv("TZ")) previous_ = previous;
    Set(zone);
  }
  ~ScopedTimeZone() { Set(previous_ ? previous_->c_str() : nullptr); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  static void Set(const char* zone) {
    if (zone != nullptr) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  std::optional<std::string> previous_;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_TEST_SUPPORT_H_
