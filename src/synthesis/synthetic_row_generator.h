// The row generator: continues the id column and fills every other column by
// its profile's kind, drawing from the run's random generator.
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
  SyntheticRowGenerator(std::vector<ColumnProfile> profiles, std::optional<std::int32_t> seed,
                        NameStyle name_style);
  ~SyntheticRowGenerator();
  SyntheticRowGenerator(const SyntheticRowGenerator&) = delete;
  SyntheticRowGenerator& operator=(const SyntheticRowGenerator&) = delete;

  /// A stream of `row_count` rows, made one at a time as they are read, in
  /// row-index order. Throws `ArgumentOutOfRangeError` with "Row count must
  /// be positive." when `row_count` <= 0. The stream draws from this
  /// generator, which must outlive it.
  std::unique_ptr<RowSource> GenerateRows(std::int32_t row_count);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_SYNTHETIC_ROW_GENERATOR_H_
