#include "synthesis/synthetic_row_generator.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "profiling/column_header_hints.h"
#include "synthesis/address_generator.h"
#include "synthesis/free_text_generator.h"
#include "synthesis/person_name_generator.h"
#include "synthesis/phone_generator.h"
#include "synthesis/random_generator.h"
#include "synthesis/synthetic_cell_rules.h"
#include "synthesis/us_state_generator.h"
#include "synthesis/uuid_generator.h"
#include "table/clock.h"
#include "table/errors.h"

namespace tabloom {
namespace {

// How far a date range measured from today reaches either way, and how far a
// range of a single day is widened.
constexpr std::int64_t kDateReachDays = 180;

enum class CategoryRule {
  kFreeTextOverTextSamples,  // No categories.
  kFreeTextOverCategories,   // One category outside a status column.
  kUniform,                  // Weights that add up to 0 or less.
  kWeighted,
};

// What each column needs at every row, worked out once from its profile.
struct ColumnPlan {
  const ColumnProfile* profile = nullptr;
  bool is_id_column = false;
  // Text rule: the samples free text imitates.
  const std::vector<std::string>* free_text_samples = nullptr;
  // Categorical.
  CategoryRule category_rule = CategoryRule::kUniform;
  std::int64_t total_weight = 0;
  // DateTime: the first day and the number of days a value may fall on.
  DateTime date_start;
  std::int64_t date_span_days = 0;
  // Email.
  SyntheticCellRules::EmailParts email;
  // UsState.
  std::vector<std::string_view> state_codes;
};

std::int64_t WeightAt(const ColumnProfile& profile, std::size_t index) {
  const std::vector<std::int32_t>& weights = profile.CategoryWeights();
  return index < weights.size() ? weights[index] : 0;
}

void PlanCategories(ColumnPlan& plan) {
  const ColumnProfile& profile = *plan.profile;
  const std::size_t count = profile.Categories().size();
  if (count == 0) {
    plan.category_rule = CategoryRule::kFreeTextOverTextSamples;
    return;
  }
  // A lone category outside a status column is varied like free text; a
  // status column keeps its one status.
  if (count == 1 && !ColumnHeaderHints::IsStatusColumn(profile.ColumnName())) {
    plan.category_rule = CategoryRule::kFreeTextOverCategories;
    return;
  }
  // Summed in 64 bits: many large 32-bit counts must not overflow.
  std::int64_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += WeightAt(profile, i);
  plan.total_weight = total;
  plan.category_rule = total <= 0 ? CategoryRule::kUniform : CategoryRule::kWeighted;
}

void PlanDates(ColumnPlan& plan) {
  const ColumnProfile& profile = *plan.profile;
  DateTime start = profile.DateMin().IsUnset() ? Clock::Today().AddDays(-kDateReachDays)
                                               : profile.DateMin().Date();
  DateTime end = profile.DateMax().IsUnset() ? Clock::Today().AddDays(kDateReachDays)
                                             : profile.DateMax().Date();
  if (end < start) std::swap(start, end);
  std::int64_t span = (end.Ticks() - start.Ticks()) / DateTime::kTicksPerDay;
  if (span < 1) {
    start = start.AddDays(-kDateReachDays);
    end = end.AddDays(kDateReachDays);
    span = (end.Ticks() - start.Ticks()) / DateTime::kTicksPerDay;
  }
  plan.date_start = start;
  plan.date_span_days = span;
}

// Adds in two's complement, as ids near the top of the range have nowhere
// else to go; signed overflow would be undefined.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

}  // namespace

class SyntheticRowGenerator::Impl {
 public:
  class Stream;

  Impl(std::vector<ColumnProfile> profiles, std::optional<std::int32_t> seed, NameStyle name_style)
      : profiles_(std::move(profiles)),
        name_style_(name_style),
        random_(seed ? RandomGenerator::FromSeed(*seed) : RandomGenerator::FromSystemEntropy()) {
    plans_.resize(profiles_.size());
    column_names_.reserve(profiles_.size());
    for (std::size_t i = 0; i < profiles_.size(); ++i) {
      const ColumnProfile& profile = profiles_[i];
      ColumnPlan& plan = plans_[i];
      plan.profile = &profile;
      column_names_.push_back(profile.ColumnName());
      if (!id_column_ && ColumnHeaderHints::IsIdColumn(profile.ColumnName())) {
        id_column_ = i;
        id_start_ = SyntheticCellRules::IdColumnStart(profile);
        plan.is_id_column = true;
        continue;
      }
      plan.free_text_samples =
          profile.TextSamples().empty() ? &profile.Categories() : &profile.TextSamples();
      switch (profile.Kind()) {
        case ColumnDataKind::Categorical: PlanCategories(plan); break;
        case ColumnDataKind::DateTime: PlanDates(plan); break;
        case ColumnDataKind::Email:
          plan.email = SyntheticCellRules::EmailPartsOf(profile.TextSamples());
          break;
        case ColumnDataKind::UsState:
          plan.state_codes = UsStateGenerator::ValidSampleCodes(profile.TextSamples());
          break;
        case ColumnDataKind::Boolean:
        case ColumnDataKind::SequentialInteger:
        case ColumnDataKind::Integer:
        case ColumnDataKind::Decimal:
        case ColumnDataKind::Currency:
        case ColumnDataKind::Guid:
        case ColumnDataKind::PersonName:
        case ColumnDataKind::FirstName:
        case ColumnDataKind::LastName:
        case ColumnDataKind::Phone:
        case ColumnDataKind::Address:
        case ColumnDataKind::Text: break;
      }
    }
  }

  const std::vector<std::string>& ColumnNames() const { return column_names_; }

  // Fills `row`, one value per profile position.
  void GenerateRow(std::int32_t row_index, TableRow& row) {
    row.resize(plans_.size());
    const std::int64_t row_id = ResolveRowId(row_index);
    for (std::size_t i = 0; i < plans_.size(); ++i) {
      const ColumnPlan& plan = plans_[i];
      row[i] = plan.is_id_column ? TableCellValue::FromInteger(row_id)
                                 : GenerateCell(plan, row_index, row_id);
    }
  }

 private:
  std::int64_t ResolveRowId(std::int32_t row_index) const {
    if (id_column_) return WrappingAdd(id_start_, row_index);
    return std::int64_t{row_index} + 1;
  }

  TableCellValue GenerateCell(const ColumnPlan& plan, std::int32_t row_index, std::int64_t row_id) {
    const ColumnProfile& profile = *plan.profile;
    switch (profile.Kind()) {
      case ColumnDataKind::Boolean:
        return TableCellValue::FromBoolean(random_.NextDouble() < profile.TrueRatio());
      case ColumnDataKind::SequentialInteger:
        return TableCellValue::FromInteger(WrappingAdd(profile.NextSequentialValue(), row_index));
      case ColumnDataKind::Integer: return TableCellValue::FromInteger(GenerateInteger(profile));
      case ColumnDataKind::Decimal: return TableCellValue::FromDouble(GenerateDecimal(profile, 4));
      case ColumnDataKind::Currency: return TableCellValue::FromDouble(GenerateDecimal(profile, 2));
      case ColumnDataKind::DateTime: {
        const double r = random_.NextDouble();
        const auto days = static_cast<std::int64_t>(static_cast<double>(plan.date_span_days) * r);
        return TableCellValue::FromDate(plan.date_start.AddDays(days));
      }
      case ColumnDataKind::Guid: return TableCellValue::FromText(uuids_.Next());
      case ColumnDataKind::Email:
        return TableCellValue::FromText(SyntheticCellRules::GenerateEmail(plan.email));
      case ColumnDataKind::Categorical:
        return TableCellValue::FromText(PickWeightedCategory(plan, row_id));
      case ColumnDataKind::PersonName:
        return TableCellValue::FromText(name_style_ == NameStyle::Realistic
                                            ? PersonNameGenerator::GenerateRealisticName(random_)
                                            : PersonNameGenerator::GenerateMockName(row_id));
      case ColumnDataKind::FirstName:
        return TableCellValue::FromText(name_style_ == NameStyle::Realistic
                                            ? PersonNameGenerator::PickFirstName(random_)
                                            : PersonNameGenerator::GenerateMockFirstName(row_id));
      case ColumnDataKind::LastName:
        return TableCellValue::FromText(name_style_ == NameStyle::Realistic
                                            ? PersonNameGenerator::PickLastName(random_)
                                            : PersonNameGenerator::GenerateMockLastName(row_id));
      case ColumnDataKind::UsState:
        return TableCellValue::FromText(
            UsStateGenerator::GenerateFromValidCodes(random_, plan.state_codes));
      case ColumnDataKind::Phone:
        return TableCellValue::FromText(PhoneGenerator::Generate(random_, profile.TextSamples()));
      case ColumnDataKind::Address:
        return TableCellValue::FromText(AddressGenerator::Generate(random_, profile.TextSamples()));
      case ColumnDataKind::Text: break;
    }
    // Text, and any kind value outside the enumeration.
    return TableCellValue::FromText(FreeTextGenerator::Generate(random_, *plan.free_text_samples,
                                                                profile.ColumnName(), row_id));
  }

  std::int64_t GenerateInteger(const ColumnProfile& profile) {
    std::int64_t lo = profile.IntegerMin();
    std::int64_t hi = profile.IntegerMax();
    if (hi < lo) std::swap(lo, hi);
    // A column whose samples hold one value gets 1 to 100 above it rather
    // than a constant.
    if (lo == hi) return WrappingAdd(lo, random_.NextInt(1, 101));
    return SyntheticCellRules::IntegerFromDraw(lo, hi, random_.NextDouble());
  }

  double GenerateDecimal(const ColumnProfile& profile, int places) {
    double lo = profile.DecimalMin();
    double hi = profile.DecimalMax();
    if (lo > hi) std::swap(lo, hi);
    const double value = SyntheticCellRules::DecimalFromDraw(lo, hi, random_.NextDouble());
    return SyntheticCellRules::RoundToPlaces(value, places);
  }

  std::string PickWeightedCategory(const ColumnPlan& plan, std::int64_t row_id) {
    const ColumnProfile& profile = *plan.profile;
    const std::vector<std::string>& categories = profile.Categories();
    switch (plan.category_rule) {
      case CategoryRule::kFreeTextOverTextSamples:
        return FreeTextGenerator::Generate(random_, profile.TextSamples(), profile.ColumnName(),
                                           row_id);
      case CategoryRule::kFreeTextOverCategories:
        return FreeTextGenerator::Generate(random_, categories, profile.ColumnName(), row_id);
      case CategoryRule::kUniform:
        return categories[static_cast<std::size_t>(
            random_.NextInt(0, static_cast<std::int64_t>(categories.size())))];
      case CategoryRule::kWeighted: break;
    }
    const std::int64_t target = random_.NextInt(0, plan.total_weight);
    std::int64_t running = 0;
    for (std::size_t i = 0; i < categories.size(); ++i) {
      running += WeightAt(profile, i);
      if (target < running) return categories[i];
    }
    // Reached only when negative weights pull the running sum back below the
    // target at the end.
    return categories.back();
  }

  std::vector<ColumnProfile> profiles_;
  NameStyle name_style_;
  RandomGenerator random_;
  UuidGenerator uuids_;
  std::vector<ColumnPlan> plans_;
  std::vector<std::string> column_names_;
  std::optional<std::size_t> id_column_;
  std::int64_t id_start_ = 0;
};

// The rows of one `GenerateRows` call, made on demand into one reused row so
// that memory stays the same whatever the row count.
class SyntheticRowGenerator::Impl::Stream : public RowSource {
 public:
  Stream(Impl& generator, std::int32_t row_count) : generator_(generator), row_count_(row_count) {}

  const std::vector<std::string>& ColumnNames() const override { return generator_.ColumnNames(); }

  const TableRow* Next() override {
    if (next_index_ >= row_count_) return nullptr;
    generator_.GenerateRow(next_index_, row_);
    ++next_index_;
    return &row_;
  }

 private:
  Impl& generator_;
  std::int32_t row_count_;
  std::int32_t next_index_ = 0;
  TableRow row_;
};

SyntheticRowGenerator::SyntheticRowGenerator(std::vector<ColumnProfile> profiles,
                                             std::optional<std::int32_t> seed, NameStyle name_style)
    : impl_(std::make_unique<Impl>(std::move(profiles), seed, name_style)) {}

SyntheticRowGenerator::~SyntheticRowGenerator() = default;

std::unique_ptr<RowSource> SyntheticRowGenerator::GenerateRows(std::int32_t row_count) {
  if (row_count <= 0) throw ArgumentOutOfRangeError("Row count must be positive.");
  return std::make_unique<Impl::Stream>(*impl_, row_count);
}

}  // namespace tabloom
