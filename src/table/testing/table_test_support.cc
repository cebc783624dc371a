/*
 * Implements the table test helpers: printers GoogleTest uses for dates and cell values,
 * conversion between tables and row vectors, and a guard that sets TZ for a scope and puts back
 * the earlier setting.
 */
#include "table/testing/table_test_support.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace tabloom {
namespace {

// tzset makes the C library reread TZ, so the new zone applies to later local-time conversions.
void SetTimeZone(const char* zone) {
  if (zone != nullptr) {
    setenv("TZ", zone, 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace

void PrintTo(const DateTime& value, std::ostream* os) {
  *os << value.ToRoundTripString()
      << (value.Kind() == DateTimeKind::Local ? " (local)" : " (unspecified)");
}

void PrintTo(const TableCellValue& value, std::ostream* os) {
  *os << "kind " << static_cast<int>(value.Kind()) << ": "
      << value.AsString().value_or("(no text)");
}

std::vector<TableRow> RowsOf(const ExcelTableData& table) {
  // Each row gets one value per column, in column order.
  std::vector<TableRow> rows(table.RowCount());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (const SampleColumn& column : table.columns) rows[row].push_back(column.ValueAt(row));
  }
  return rows;
}

ExcelTableData MakeTable(std::string sheet_name, std::vector<std::string> headers,
                         const std::vector<TableRow>& rows) {
  // Short rows are padded with Empty, and values beyond the last header are dropped.
  ExcelTableData table{std::move(sheet_name), std::move(headers), {}, {}};
  for (std::size_t column = 0; column < table.headers.size(); ++column) {
    std::vector<TableCellValue> values;
    for (const TableRow& row : rows)
      values.push_back(column < row.size() ? row[column] : TableCellValue());
    table.columns.push_back(SampleColumn::FromValues(values));
  }
  return table;
}

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  // The old value is copied because setenv may change the memory getenv returned.
  if (const char* previous = std::getenv("TZ")) previous_ = previous;
  SetTimeZone(zone);
}

// When TZ was unset before, it is unset again rather than set to an empty string.
ScopedTimeZone::~ScopedTimeZone() { SetTimeZone(previous_ ? previous_->c_str() : nullptr); }

}  // namespace tabloom
