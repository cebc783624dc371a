// Test-only helpers for the table model: a fixed machine time zone, so that
// local offsets and conversions do not depend on where the tests run, tables
// built from rows, and readable failure output for date-times and cell values.
#ifndef TABLOOM_TABLE_TESTING_TABLE_TEST_SUPPORT_H_
#define TABLOOM_TABLE_TESTING_TABLE_TEST_SUPPORT_H_

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "table/date_time.h"
#include "table/excel_table_data.h"
#include "table/table_cell_value.h"

namespace tabloom {

// Beside the types they print, so that GoogleTest finds them by argument
// lookup.

/// Prints the round-trip form and the zone marker in test failures.
void PrintTo(const DateTime& value, std::ostream* os);

/// Prints the kind and the text form in test failures.
void PrintTo(const TableCellValue& value, std::ostream* os);

/// The table's rows, each value copied out of its column.
std::vector<TableRow> RowsOf(const ExcelTableData& table);

/// A table of `rows`, a row too short to reach a header holding `Empty`
/// there.
ExcelTableData MakeTable(std::string sheet_name, std::vector<std::string> headers,
                         const std::vector<TableRow>& rows);

/// Sets the TZ variable to `zone` (an Olson name such as "Europe/Amsterdam"
/// or a POSIX rule such as "UTC") and restores the previous setting when it
/// goes out of scope. Guards nest.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_TESTING_TABLE_TEST_SUPPORT_H_
