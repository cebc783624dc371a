// Which generated cells of a column are blank. A column with blank share p
// gets, in every block of rows, as many blanks as bring the run's count up
// to p times the rows so far (rounded), placed at random within the block by
// sequential sampling. The share is thus met to within one cell however few
// or many rows are made, while each block depends on its index alone.
#ifndef TABLOOM_SYNTHESIS_BLANK_QUOTA_H_
#define TABLOOM_SYNTHESIS_BLANK_QUOTA_H_

#include <cstdint>

#include "synthesis/random_generator.h"

namespace tabloom {

class BlankQuota {
 public:
  /// The blanks of rows `first_row` to `first_row` + `row_count` - 1 for a
  /// column whose blank share is `share` (0 to 1).
  BlankQuota(double share, std::int64_t first_row, std::int64_t row_count);

  /// Whether the block's next row is blank. Draws once from `random` only
  /// when the share lies strictly between 0 and 1.
  bool NextIsBlank(RandomGenerator& random);

  /// How many of the first `rows` rows of the run are blank.
  static std::int64_t BlanksBefore(double share, std::int64_t rows);

 private:
  double share_;
  std::int64_t blanks_left_;
  std::int64_t rows_left_;
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_BLANK_QUOTA_H_
