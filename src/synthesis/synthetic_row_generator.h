// The row generator: continues the id column and fills every other column by
// its profile's kind.
//
// Everything that depends only on the profiles (ranges, weights, e-mail
// parts, state codes, phone layouts, free-text shapes) is worked out once at
// construction; afterwards the generator is immutable. Rows are made in
// blocks of `BlockRows()`, each from random streams derived from the run's
// seed and the block's index alone, so blocks can be filled in any order and
// from several threads at once with the same result.
//
// Each row has one value per profile, by position. The row id of a row is the
// value of the first column whose role is `ColumnRole::Id` (`IdColumnStart` +
// row index, whatever the column's kind), or row index + 1 without such a
// column; mock names, free text and lone categories carry it. Later id
// columns are made by their kinds. A lone category is kept in a column whose
// role is `Status` and varied like free text elsewhere. Under a fixed seed
// every value repeats from run to run, GUIDs and e-mail numbers included,
// except dates of columns whose range is measured from today.
#ifndef TABLOOM_SYNTHESIS_SYNTHETIC_ROW_GENERATOR_H_
#define TABLOOM_SYNTHESIS_SYNTHETIC_ROW_GENERATOR_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "profiling/column_profile.h"
#include "profiling/table_relations.h"
#include "synthesis/name_style.h"
#include "table/row_block_source.h"

namespace tabloom {

class SyntheticRowGenerator final : public RowBlockSource {
 public:
  /// Blocks hold about this many values, at most `kMaxBlockRows` rows:
  /// enough that deriving the block's streams costs nothing per row, few
  /// enough that a block's rows stay a few MiB however wide the table.
  static constexpr std::int64_t kBlockCells = 40960;
  static constexpr std::int32_t kMaxBlockRows = 4096;

  /// Rows per block for `column_count` columns: `kBlockCells` /
  /// `column_count`, from 1 to `kMaxBlockRows`.
  static std::int32_t BlockRowsFor(std::size_t column_count);

  /// A generator of `row_count` rows over `profiles`, seeded from `seed`, or
  /// unpredictably when absent. Reads today's date for `DateTime` columns
  /// with an unset bound. Throws `ArgumentOutOfRangeError` with "Row count
  /// must be positive." when `row_count` <= 0, before anything else; throws
  /// `ArgumentOutOfRangeError` (the date-arithmetic message of
  /// `DateTime::AddDays`) when a `DateTime` column's range lies within one day
  /// and widening it by 180 days each way leaves the calendar. Every row
  /// follows `relations` (see `RelationApplier`), drawn from the block's own
  /// relations stream, and is drawn again while it repeats a sample row.
  SyntheticRowGenerator(std::vector<ColumnProfile> profiles, std::optional<std::int32_t> seed,
                        NameStyle name_style, std::int64_t row_count,
                        const TableRelations& relations = {});
  ~SyntheticRowGenerator() override;
  SyntheticRowGenerator(const SyntheticRowGenerator&) = delete;
  SyntheticRowGenerator& operator=(const SyntheticRowGenerator&) = delete;

  /// The profiles' `ColumnName`s in profile order, so of two profiles with
  /// one name the later one's value is the one the writer keeps.
  const std::vector<std::string>& ColumnNames() const override;
  std::int64_t RowCount() const override;
  std::int32_t BlockRows() const override;

  /// Throws `ArgumentOutOfRangeError` with "Block index is out of range."
  /// for an index outside the blocks; nothing else but lack of memory.
  void FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const override;

 private:
  class Plan;
  std::unique_ptr<const Plan> plan_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_SYNTHETIC_ROW_GENERATOR_H_
