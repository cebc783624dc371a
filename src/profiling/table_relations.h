// Finding the relations between columns of the sample table (the records of
// relation_records.h) by running each kind's finder over the table's
// columns, fingerprinting sample rows, and describing relations in words.
#ifndef TABLOOM_PROFILING_TABLE_RELATIONS_H_
#define TABLOOM_PROFILING_TABLE_RELATIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "profiling/column_profile.h"
#include "profiling/relation_records.h"
#include "table/excel_table_data.h"
#include "table/table_cell_value.h"

namespace tabloom {

/// The relations that hold in `table` whose columns have `profiles` (one per
/// header, in header order). A column takes its value from at most one
/// relation (an arithmetic result, a group, the later side of orders, a
/// copula), and no relation feeds back into a column it is computed from.
/// Never throws but for lack of memory.
TableRelations FindTableRelations(const ExcelTableData& table,
                                  const std::vector<ColumnProfile>& profiles);

/// A fingerprint of a row that is the same on every machine and run: a
/// blank cell, a number (whole or not), a date (by its ticks), a boolean or
/// a text each hash alike wherever they come from.
std::uint64_t RowFingerprint(const TableRow& row);

/// The fingerprints of the rows of `table`, sorted, without repeats.
std::vector<std::uint64_t> SampleRowFingerprints(const ExcelTableData& table);

/// One line per relation in words: "ShipDate >= OrderDate, 1-5 days later",
/// "Total = Quantity x UnitPrice", "City, State, Zip drawn together".
std::vector<std::string> DescribeRelations(const TableRelations& relations);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_TABLE_RELATIONS_H_
