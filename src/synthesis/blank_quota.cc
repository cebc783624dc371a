#include "synthesis/blank_quota.h"

#include <algorithm>
#include <cmath>

namespace tabloom {

std::int64_t BlankQuota::BlanksBefore(double share, std::int64_t rows) {
  return std::llround(std::clamp(share, 0.0, 1.0) * static_cast<double>(rows));
}

BlankQuota::BlankQuota(double share, std::int64_t first_row, std::int64_t row_count)
    : share_(share),
      blanks_left_(BlanksBefore(share, first_row + row_count) - BlanksBefore(share, first_row)),
      rows_left_(row_count) {}

bool BlankQuota::NextIsBlank(RandomGenerator& random) {
  if (share_ <= 0) return false;
  if (share_ >= 1) return true;
  // Each remaining row is blank with the chance that leaves the quota met:
  // every set of blank rows of the quota's size is equally likely.
  const bool blank =
      random.NextDouble() * static_cast<double>(rows_left_) < static_cast<double>(blanks_left_);
  --rows_left_;
  if (blank) --blanks_left_;
  return blank;
}

}  // namespace tabloom
