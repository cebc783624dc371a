// Test-only helpers for the relation finders: cell constructors and sample
// tables read the way `FindTableRelations` reads them.
#ifndef TABLOOM_PROFILING_TESTING_RELATION_FIXTURES_H_
#define TABLOOM_PROFILING_TESTING_RELATION_FIXTURES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "profiling/relation_columns.h"
#include "profiling/table_profiling.h"
#include "table/testing/table_test_support.h"

namespace tabloom::relation_fixtures {

inline TableCellValue Text(std::string text) { return TableCellValue::FromText(std::move(text)); }
inline TableCellValue Int(std::int64_t value) { return TableCellValue::FromInteger(value); }
inline TableCellValue Real(double value) { return TableCellValue::FromDouble(value); }
inline TableCellValue Day(int year, int month, int day, int hour = 0) {
  return TableCellValue::FromDate(DateTime::FromParts(year, month, day, hour));
}
inline TableCellValue Blank() { return TableCellValue(); }

inline ExcelTableData Table(std::vector<std::string> headers, const std::vector<TableRow>& rows) {
  return MakeTable("Sheet1", std::move(headers), rows);
}

/// The columns of a table as the finders see them, with the profiles that
/// profiling infers for it.
inline std::vector<RelationColumn> Columns(std::vector<std::string> headers,
                                           const std::vector<TableRow>& rows) {
  const ExcelTableData table = Table(std::move(headers), rows);
  return ReadRelationColumns(table, BuildProfiles(table));
}

}  // namespace tabloom::relation_fixtures

#endif  // TABLOOM_PROFILING_TESTING_RELATION_FIXTURES_H_
