// Generated rows made in independent blocks, so that several threads can
// make them at once and the output still depends only on the source.
#ifndef TABLOOM_TABLE_ROW_BLOCK_SOURCE_H_
#define TABLOOM_TABLE_ROW_BLOCK_SOURCE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "table/excel_table_data.h"

namespace tabloom {

/// Block k holds the rows [k * BlockRows(), min((k + 1) * BlockRows(),
/// RowCount())). The rows of a block depend only on the source and k, never
/// on the thread that makes them or on the order in which blocks are asked.
/// `FillBlock` may be called from several threads at once.
class RowBlockSource {
 public:
  virtual ~RowBlockSource() = default;

  /// The column name of each value position, the same for every row. A name
  /// may repeat; the writer takes the last position that carries it.
  virtual const std::vector<std::string>& ColumnNames() const = 0;

  /// The number of rows in all blocks together.
  virtual std::int64_t RowCount() const = 0;

  /// The number of rows in every block but the last. At least 1.
  virtual std::int32_t BlockRows() const = 0;

  /// Replaces `rows` with the rows of block `block_index`, aligned with
  /// `ColumnNames()`. May throw; the message must not depend on the thread.
  /// REQUIRES: 0 <= block_index < ceil(RowCount() / BlockRows()).
  virtual void FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_ROW_BLOCK_SOURCE_H_
