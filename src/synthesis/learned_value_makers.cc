#include "synthesis/learned_value_makers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tabloom {
namespace {

TableCellValue NumberCell(double x, bool whole_numbers) {
  if (!whole_numbers) return TableCellValue::FromDouble(x);
  constexpr double kLimit = 9.2e18;
  return TableCellValue::FromInteger(std::llround(std::clamp(x, -kLimit, kLimit)));
}

class NumberMaker final : public LearnedCellMaker {
 public:
  NumberMaker(const NumberPattern& pattern, bool whole_numbers)
      : pattern_(pattern), whole_numbers_(whole_numbers) {
    if (!pattern_.values.empty()) pick_.emplace(pattern_.weights);
  }

  TableCellValue Make(RandomGenerator& random, std::int64_t, std::int64_t) const override {
    const double x = pick_ ? pattern_.values[pick_->Pick(random)]
                           : pattern_.ValueAtQuantile(random.NextDouble());
    return NumberCell(x, whole_numbers_);
  }

 private:
  NumberPattern pattern_;
  bool whole_numbers_;
  std::optional<WeightedPick> pick_;
};

class DateMaker final : public LearnedCellMaker {
 public:
  explicit DateMaker(const DatePattern& pattern) : pattern_(pattern) {
    if (!pattern_.values.empty()) pick_.emplace(pattern_.weights);
  }

  TableCellValue Make(RandomGenerator& random, std::int64_t, std::int64_t) const override {
    return TableCellValue::FromDate(pick_ ? pattern_.values[pick_->Pick(random)]
                                          : pattern_.ValueAtQuantile(random.NextDouble()));
  }

 private:
  DatePattern pattern_;
  std::optional<WeightedPick> pick_;
};

}  // namespace

WeightedPick::WeightedPick(const std::vector<std::int32_t>& weights) {
  sums_.reserve(weights.size());
  std::int64_t total = 0;
  for (std::int32_t weight : weights) {
    total += std::max<std::int32_t>(weight, 0);
    sums_.push_back(total);
  }
}

std::size_t WeightedPick::Pick(RandomGenerator& random) const {
  const std::int64_t target = random.NextInt(0, sums_.back());
  return static_cast<std::size_t>(std::upper_bound(sums_.begin(), sums_.end(), target) -
                                  sums_.begin());
}

std::shared_ptr<const LearnedCellMaker> MakeNumberMaker(const NumberPattern& pattern,
                                                        bool whole_numbers) {
  return std::make_shared<const NumberMaker>(pattern, whole_numbers);
}

std::shared_ptr<const LearnedCellMaker> MakeDateMaker(const DatePattern& pattern) {
  return std::make_shared<const DateMaker>(pattern);
}

}  // namespace tabloom
