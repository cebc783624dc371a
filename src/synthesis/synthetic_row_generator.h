// The row generator: continues the id column and fills every other column by
// its profile's kind, drawing from the run's random generator.
//
// Rows are made one at a time as the writer reads them, in row-index order.
// Each row has one value per profile, by position. The row id of a row is the
// first id-named column's value (`IdColumnStart` + row index), or row index + 1
// without such a column; mock names, free text and lone categories carry it.
// Later id-named columns continue their own sample ids. Under a fixed seed
// every value repeats from run to run except `Guid` values, the numbers in
// e-mail addresses and dates of columns whose range is measured from today.
#ifndef TABLOOM_SYNTHESIS_SYNTHETIC_ROW_GENERATOR_H_
#define TABLOOM_SYNTHESIS_SYNTHETIC_ROW_GENERATOR_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "profiling/column_profile.h"
#include "synthesis/name_style.h"
#include "table/row_source.h"

namespace tabloom {

class SyntheticRowGenerator {
 public:
  /// Seeds the run's generator from `seed`, or unpredictably when absent.
  /// Reads today's date for `DateTime` columns with an unset bound. Throws
  /// `ArgumentOutOfRangeError` (the date-arithmetic message of
  /// `DateTime::AddDays`) when a `DateTime` column's range lies within one day
  /// and widening it by 180 days each way leaves the calendar.
  SyntheticRowGenerator(std::vector<ColumnProfile> profiles, std::optional<std::int32_t> seed,
                        NameStyle name_style);
  ~SyntheticRowGenerator();
  SyntheticRowGenerator(const SyntheticRowGenerator&) = delete;
  SyntheticRowGenerator& operator=(const SyntheticRowGenerator&) = delete;

  /// A stream of `row_count` rows, made one at a time as they are read, in
  /// row-index order. Its `ColumnNames()` are the profiles' `ColumnName`s in
  /// profile order, so of two profiles with one name the later one's value
  /// is the one the writer keeps. Throws `ArgumentOutOfRangeError` with "Row
  /// count must be positive." when `row_count` <= 0, before any row is made.
  /// The stream draws from this generator, which must outlive it.
  std::unique_ptr<RowSource> GenerateRows(std::int32_t row_count);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_SYNTHETIC_ROW_GENERATOR_H_
