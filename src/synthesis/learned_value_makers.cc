/*
 * Wraps learned number and date quantiles as cell makers. Each maker builds its quantiles once
 * from its pattern at construction. It then turns one NextDouble draw per cell into a value and
 * ignores the row index and row id, so a cell depends only on the block stream passed in.
 */
#include "synthesis/learned_value_makers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tabloom {
namespace {

TableCellValue NumberCell(double x, bool whole_numbers) {
  if (!whole_numbers) return TableCellValue::FromDouble(x);
  // Clamping before llround keeps the rounded result inside the int64 range (about 9.22e18), where
  // llround is defined; a quantile of 1e19 comes out as about 9.2e18.
  constexpr double kLimit = 9.2e18;
  return TableCellValue::FromInteger(std::llround(std::clamp(x, -kLimit, kLimit)));
}

// One draw per cell, through the column's quantile function.
class NumberMaker final : public LearnedCellMaker {
 public:
  NumberMaker(const NumberPattern& pattern, bool whole_numbers)
      : quantiles_(pattern), whole_numbers_(whole_numbers) {}

  TableCellValue Make(RandomGenerator& random, std::int64_t, std::int64_t) const override {
    // Exactly one draw per cell keeps a column's use of the block stream fixed, whatever the
    // quantile returns.
    return NumberCell(quantiles_.At(random.NextDouble()), whole_numbers_);
  }

 private:
  NumberQuantiles quantiles_;
  bool whole_numbers_;
};

class DateMaker final : public LearnedCellMaker {
 public:
  explicit DateMaker(const DatePattern& pattern) : quantiles_(pattern) {}

  TableCellValue Make(RandomGenerator& random, std::int64_t, std::int64_t) const override {
    return TableCellValue::FromDate(quantiles_.At(random.NextDouble()));
  }

 private:
  DateQuantiles quantiles_;
};

}  // namespace

std::shared_ptr<const LearnedCellMaker> MakeNumberMaker(const NumberPattern& pattern,
                                                        bool whole_numbers) {
  return std::make_shared<const NumberMaker>(pattern, whole_numbers);
}

std::shared_ptr<const LearnedCellMaker> MakeDateMaker(const DatePattern& pattern) {
  return std::make_shared<const DateMaker>(pattern);
}

}  // namespace tabloom
