// A stream of generated rows that the writer consumes one at a time, so that
// memory does not grow with the number of rows.
#ifndef TABLOOM_TABLE_ROW_SOURCE_H_
#define TABLOOM_TABLE_ROW_SOURCE_H_

#include <string>
#include <vector>

#include "table/excel_table_data.h"

namespace tabloom {

class RowSource {
 public:
  virtual ~RowSource() = default;

  /// The column name of each value position, the same for every row. A name
  /// may repeat; the writer takes the last position that carries it.
  virtual const std::vector<std::string>& ColumnNames() const = 0;

  /// The next row, aligned with `ColumnNames()`, or null when the stream is
  /// done. The row stays valid until the next call. May throw.
  virtual const TableRow* Next() = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_ROW_SOURCE_H_
