#include "synthesis/synthetic_row_generator.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "profiling/learned_patterns.h"
#include "profiling/profile_refinement.h"
#include "synthesis/address_generator.h"
#include "synthesis/blank_quota.h"
#include "synthesis/free_text_generator.h"
#include "synthesis/learned_cell_maker.h"
#include "synthesis/person_name_generator.h"
#include "synthesis/phone_generator.h"
#include "synthesis/random_generator.h"
#include "synthesis/relation_applier.h"
#include "synthesis/synthetic_cell_rules.h"
#include "synthesis/us_state_generator.h"
#include "synthesis/uuid_generator.h"
#include "table/clock.h"
#include "table/errors.h"
#include "table/number_text.h"

namespace tabloom {
namespace {

// How often a row that repeats a sample row is drawn anew, and how many of
// those tries change its numbers and dates alone.
constexpr int kMaxRowDraws = 64;
constexpr int kNumbersOnlyDraws = 8;

// What a cell of a column is made by, decided once per column from its kind,
// its header, its categories and the name style.
enum class CellRule : std::uint8_t {
  kRowId,
  kBoolean,
  kSequence,
  kIntegerAbove,  // One sample value: 1 to 100 above it.
  kIntegerRange,
  kDecimal,
  kDate,
  kGuid,
  kEmail,
  kUniformCategory,
  kWeightedCategory,
  kMockName,
  kMockFirstName,
  kMockLastName,
  kRealisticName,
  kFirstName,
  kLastName,
  kState,
  kPhone,
  kAddress,
  kFreeText,
};

// Everything a column needs at every row, worked out once from its profile.
struct ColumnPlan {
  CellRule rule = CellRule::kFreeText;
  double true_ratio = 0;
  // Sequence: the first value. IntegerAbove and IntegerRange: the bounds.
  std::int64_t integer_low = 0;
  std::int64_t integer_high = 0;
  // Decimal.
  double decimal_low = 0;
  double decimal_high = 0;
  int decimal_places = 0;
  // Date: the first day and the number of days a value may fall on.
  DateTime date_start;
  std::int64_t date_span_days = 0;
  // Categories: the list and, when weighted, the running sums of the weights.
  const std::vector<std::string_view>* categories = nullptr;
  std::vector<std::int64_t> weight_sums;
  bool weight_sums_ascend = true;
  SyntheticCellRules::EmailParts email;
  std::vector<std::string_view> state_codes;
  std::string_view address_tail;
  std::optional<PhoneGenerator::Layout> phone;
  std::optional<FreeTextGenerator::Shapes> free_text;
  // Learned patterns: the share of blank cells, and the maker that replaces
  // the rule above when the patterns decide the values.
  double blank_share = 0;
  std::shared_ptr<const LearnedCellMaker> learned;
};

// The streams of one block.
struct BlockStreams {
  RandomGenerator values;
  RandomGenerator email_numbers;
  RandomGenerator uuids;
};

std::int64_t WeightAt(const ColumnProfile& profile, std::size_t index) {
  const std::vector<std::int32_t>& weights = profile.CategoryWeights();
  return index < weights.size() ? weights[index] : 0;
}

void PlanCategories(const ColumnProfile& profile, ColumnPlan& plan) {
  const std::vector<std::string_view>& categories = profile.Categories();
  if (categories.empty()) {
    plan.free_text.emplace(profile.TextSamples(), profile.ColumnName());
    return;
  }
  // A lone category outside a status column is varied like free text; a
  // status column keeps its one status, and so does a column with learned
  // patterns (one value throughout).
  if (categories.size() == 1 && profile.Role() != ColumnRole::Status &&
      profile.Patterns() == nullptr) {
    plan.free_text.emplace(categories, profile.ColumnName());
    return;
  }
  plan.categories = &categories;
  // Summed in 64 bits: many large 32-bit counts must not overflow.
  std::int64_t total = 0;
  plan.weight_sums.reserve(categories.size());
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const std::int64_t weight = WeightAt(profile, i);
    if (weight < 0) plan.weight_sums_ascend = false;
    total += weight;
    plan.weight_sums.push_back(total);
  }
  plan.rule = total <= 0 ? CellRule::kUniformCategory : CellRule::kWeightedCategory;
}

void PlanDates(const ColumnProfile& profile, ColumnPlan& plan) {
  // Every date drawn lies on a day a spreadsheet shows as a date, whatever
  // today is and whatever bounds a profile holds.
  DateTime start = profile.DateMin().IsUnset()
                       ? Clock::Today().AddDaysWithinSerialDays(-kDateWideningDays)
                       : profile.DateMin().Date().ClampToSerialDays();
  DateTime end = profile.DateMax().IsUnset()
                     ? Clock::Today().AddDaysWithinSerialDays(kDateWideningDays)
                     : profile.DateMax().Date().ClampToSerialDays();
  if (end < start) std::swap(start, end);
  std::int64_t span = (end.Ticks() - start.Ticks()) / DateTime::kTicksPerDay;
  if (span < 1) {
    start = start.AddDaysWithinSerialDays(-kDateWideningDays);
    end = end.AddDaysWithinSerialDays(kDateWideningDays);
    span = (end.Ticks() - start.Ticks()) / DateTime::kTicksPerDay;
  }
  plan.date_start = start;
  plan.date_span_days = span;
}

// REQUIRES: `kind` is `PersonName`, `FirstName` or `LastName`.
CellRule NameRule(ColumnDataKind kind, NameStyle style) {
  const bool realistic = style == NameStyle::Realistic;
  if (kind == ColumnDataKind::FirstName) {
    return realistic ? CellRule::kFirstName : CellRule::kMockFirstName;
  }
  if (kind == ColumnDataKind::LastName) {
    return realistic ? CellRule::kLastName : CellRule::kMockLastName;
  }
  return realistic ? CellRule::kRealisticName : CellRule::kMockName;
}

ColumnPlan PlanColumn(const ColumnProfile& profile, NameStyle name_style, std::int64_t row_count,
                      std::uint64_t run_seed) {
  ColumnPlan plan;
  if (const LearnedPatterns* patterns = profile.Patterns()) {
    plan.blank_share = patterns->blank_share;
    plan.learned =
        MakeLearnedCellMaker(profile, LearnedCellContext{name_style, row_count, run_seed});
  }
  switch (profile.Kind()) {
    case ColumnDataKind::Boolean:
      plan.rule = CellRule::kBoolean;
      plan.true_ratio = profile.TrueRatio();
      break;
    case ColumnDataKind::SequentialInteger:
      plan.rule = CellRule::kSequence;
      plan.integer_low = profile.NextSequentialValue();
      break;
    case ColumnDataKind::Integer:
      plan.integer_low = std::min(profile.IntegerMin(), profile.IntegerMax());
      plan.integer_high = std::max(profile.IntegerMin(), profile.IntegerMax());
      plan.rule =
          plan.integer_low == plan.integer_high ? CellRule::kIntegerAbove : CellRule::kIntegerRange;
      break;
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency:
      plan.rule = CellRule::kDecimal;
      plan.decimal_low = profile.DecimalMin();
      plan.decimal_high = profile.DecimalMax();
      // Swapped only when reversed, so a NaN bound stays where it was.
      if (plan.decimal_low > plan.decimal_high) std::swap(plan.decimal_low, plan.decimal_high);
      plan.decimal_places = profile.Kind() == ColumnDataKind::Currency ? 2 : 4;
      break;
    case ColumnDataKind::DateTime:
      plan.rule = CellRule::kDate;
      PlanDates(profile, plan);
      break;
    case ColumnDataKind::Guid: plan.rule = CellRule::kGuid; break;
    case ColumnDataKind::Email:
      plan.rule = CellRule::kEmail;
      plan.email = SyntheticCellRules::EmailPartsOf(profile.TextSamples());
      break;
    case ColumnDataKind::Categorical: PlanCategories(profile, plan); break;
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName: plan.rule = NameRule(profile.Kind(), name_style); break;
    case ColumnDataKind::UsState:
      plan.rule = CellRule::kState;
      plan.state_codes = UsStateGenerator::ValidSampleCodes(profile.TextSamples());
      break;
    case ColumnDataKind::Phone:
      plan.rule = CellRule::kPhone;
      plan.phone.emplace(profile.TextSamples());
      break;
    case ColumnDataKind::Address:
      plan.rule = CellRule::kAddress;
      plan.address_tail = AddressGenerator::CommaTail(profile.TextSamples());
      break;
    case ColumnDataKind::Text: break;
  }
  // Text, and any kind value outside the enumeration, imitates the text
  // samples, or the categories when there are none.
  if (plan.rule == CellRule::kFreeText && !plan.free_text) {
    plan.free_text.emplace(
        profile.TextSamples().empty() ? profile.Categories() : profile.TextSamples(),
        profile.ColumnName());
  }
  return plan;
}

// The first column that is one holds the row ids. Learned patterns say
// whether a column is one; otherwise its role does.
bool IsIdColumn(const ColumnProfile& profile) {
  const LearnedPatterns* patterns = profile.Patterns();
  if (patterns != nullptr && patterns->id_column) return *patterns->id_column;
  return profile.Role() == ColumnRole::Id;
}

// Adds in two's complement, as ids near the top of the range have nowhere
// else to go; signed overflow would be undefined.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::string_view PickCategory(const ColumnPlan& plan, RandomGenerator& random) {
  const std::vector<std::string_view>& categories = *plan.categories;
  if (plan.rule == CellRule::kUniformCategory) {
    return categories[static_cast<std::size_t>(
        random.NextInt(0, static_cast<std::int64_t>(categories.size())))];
  }
  // The first category whose running sum exceeds the draw.
  const std::int64_t target = random.NextInt(0, plan.weight_sums.back());
  const std::vector<std::int64_t>& sums = plan.weight_sums;
  if (plan.weight_sums_ascend) {
    const auto found = std::upper_bound(sums.begin(), sums.end(), target);
    return categories[static_cast<std::size_t>(found - sums.begin())];
  }
  for (std::size_t i = 0; i < sums.size(); ++i) {
    if (target < sums[i]) return categories[i];
  }
  // Reached only when negative weights pull the running sum back below the
  // target at the end.
  return categories.back();
}

TableCellValue GenerateCell(const ColumnPlan& plan, std::int64_t row_index, std::int64_t row_id,
                            BlockStreams& streams) {
  RandomGenerator& random = streams.values;
  if (plan.learned) return plan.learned->Make(random, row_index, row_id);
  switch (plan.rule) {
    case CellRule::kRowId: return TableCellValue::FromInteger(row_id);
    case CellRule::kBoolean:
      return TableCellValue::FromBoolean(random.NextDouble() < plan.true_ratio);
    case CellRule::kSequence:
      return TableCellValue::FromInteger(WrappingAdd(plan.integer_low, row_index));
    case CellRule::kIntegerAbove:
      return TableCellValue::FromInteger(WrappingAdd(plan.integer_low, random.NextInt(1, 101)));
    case CellRule::kIntegerRange:
      return TableCellValue::FromInteger(SyntheticCellRules::IntegerFromDraw(
          plan.integer_low, plan.integer_high, random.NextDouble()));
    case CellRule::kDecimal: {
      const double value = SyntheticCellRules::DecimalFromDraw(plan.decimal_low, plan.decimal_high,
                                                               random.NextDouble());
      return TableCellValue::FromDouble(RoundToPlaces(value, plan.decimal_places));
    }
    case CellRule::kDate: {
      const double r = random.NextDouble();
      const auto days = static_cast<std::int64_t>(static_cast<double>(plan.date_span_days) * r);
      return TableCellValue::FromDate(plan.date_start.AddDays(days));
    }
    case CellRule::kGuid: return TableCellValue::FromText(UuidGenerator::Generate(streams.uuids));
    case CellRule::kEmail:
      return TableCellValue::FromText(
          SyntheticCellRules::GenerateEmail(streams.email_numbers, plan.email));
    case CellRule::kUniformCategory:
    case CellRule::kWeightedCategory:
      return TableCellValue::FromText(std::string(PickCategory(plan, random)));
    case CellRule::kMockName:
      return TableCellValue::FromText(PersonNameGenerator::GenerateMockName(row_id));
    case CellRule::kMockFirstName:
      return TableCellValue::FromText(PersonNameGenerator::GenerateMockFirstName(row_id));
    case CellRule::kMockLastName:
      return TableCellValue::FromText(PersonNameGenerator::GenerateMockLastName(row_id));
    case CellRule::kRealisticName:
      return TableCellValue::FromText(PersonNameGenerator::GenerateRealisticName(random));
    case CellRule::kFirstName:
      return TableCellValue::FromText(PersonNameGenerator::PickFirstName(random));
    case CellRule::kLastName:
      return TableCellValue::FromText(PersonNameGenerator::PickLastName(random));
    case CellRule::kState:
      return TableCellValue::FromText(
          UsStateGenerator::GenerateFromValidCodes(random, plan.state_codes));
    case CellRule::kPhone: return TableCellValue::FromText(plan.phone->Generate(random));
    case CellRule::kAddress:
      return TableCellValue::FromText(
          AddressGenerator::GenerateWithTail(random, plan.address_tail));
    case CellRule::kFreeText: break;
  }
  return TableCellValue::FromText(plan.free_text->Generate(random, row_id));
}

}  // namespace

class SyntheticRowGenerator::Plan {
 public:
  Plan(std::vector<ColumnProfile> profiles, std::optional<std::int32_t> seed, NameStyle name_style,
       std::int64_t row_count, const TableRelations& relations)
      : profiles_(std::move(profiles)), row_count_(row_count) {
    // Drawn first: learned patterns key their permutations with it.
    run_seed_ = RandomGenerator::RunSeed(seed);
    columns_.reserve(profiles_.size());
    column_names_.reserve(profiles_.size());
    for (const ColumnProfile& profile : profiles_) {
      column_names_.push_back(profile.ColumnName());
      if (!has_id_column_ && IsIdColumn(profile)) {
        has_id_column_ = true;
        id_start_ = IdColumnStart(profile);
        columns_.emplace_back().rule = CellRule::kRowId;
        continue;
      }
      columns_.push_back(PlanColumn(profile, name_style, row_count, run_seed_));
      has_blanks_ = has_blanks_ || columns_.back().blank_share > 0;
    }
    if (!relations.empty()) {
      std::vector<const NumberPattern*> number_grids;
      for (const ColumnProfile& profile : profiles_) {
        const LearnedPatterns* patterns = profile.Patterns();
        number_grids.push_back(patterns != nullptr && patterns->numbers ? &*patterns->numbers
                                                                        : nullptr);
      }
      relations_.emplace(relations, column_names_, std::move(number_grids));
      if (relations_->empty()) relations_.reset();
    }
  }

  const std::vector<std::string>& ColumnNames() const { return column_names_; }
  std::int64_t RowCount() const { return row_count_; }

  // A number or date cell outside the relations' groups, which a row that
  // repeats a sample row may draw anew alone.
  bool Redrawable(const TableCellValue& cell, std::size_t column) const {
    const bool number_or_date =
        cell.IfInteger() != nullptr || cell.IfDouble() != nullptr || cell.IfDate() != nullptr;
    return number_or_date && columns_[column].rule != CellRule::kRowId &&
           !relations_->InGroup(column);
  }

  std::int32_t BlockRows() const { return BlockRowsFor(columns_.size()); }

  void FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const {
    const std::int64_t block_rows = BlockRows();
    const std::int64_t block_count = (row_count_ - 1) / block_rows + 1;
    if (block_index < 0 || block_index >= block_count) {
      throw ArgumentOutOfRangeError("Block index is out of range.");
    }
    const std::int64_t first = block_index * block_rows;
    const std::int64_t count = std::min<std::int64_t>(block_rows, row_count_ - first);
    BlockStreams streams{
        RandomGenerator::ForBlock(run_seed_, block_index, RandomGenerator::Stream::Values),
        RandomGenerator::ForBlock(run_seed_, block_index, RandomGenerator::Stream::EmailNumbers),
        RandomGenerator::ForBlock(run_seed_, block_index, RandomGenerator::Stream::Uuids),
    };
    std::optional<RandomGenerator> relation_stream;
    if (relations_) {
      relation_stream =
          RandomGenerator::ForBlock(run_seed_, block_index, RandomGenerator::Stream::Relations);
    }
    rows.resize(static_cast<std::size_t>(count));
    // Learned blanks; empty when no column has any.
    std::vector<BlankQuota> blanks;
    if (has_blanks_) {
      blanks.reserve(columns_.size());
      for (const ColumnPlan& column : columns_)
        blanks.emplace_back(column.blank_share, first, count);
    }
    for (std::int64_t i = 0; i < count; ++i) {
      TableRow& row = rows[static_cast<std::size_t>(i)];
      row.resize(columns_.size());
      const std::int64_t row_index = first + i;
      const std::int64_t row_id =
          has_id_column_ ? WrappingAdd(id_start_, row_index) : row_index + 1;
      // A row equal to a sample row is drawn again: its numbers and dates
      // alone where it has some outside groups, so that the mix of its
      // texts stays as drawn; the whole row otherwise. A sample that leaves
      // almost nothing else to draw keeps the last try.
      bool numbers_only = false;
      for (int draw = 0;; ++draw) {
        for (std::size_t c = 0; c < columns_.size(); ++c) {
          if (numbers_only && !Redrawable(row[c], c)) continue;
          // The blank draw comes first, and only for a share strictly
          // between 0 and 1, so that columns without blanks draw as without
          // patterns.
          if (has_blanks_ && blanks[c].NextIsBlank(streams.values)) {
            row[c] = TableCellValue();
            continue;
          }
          row[c] = GenerateCell(columns_[c], row_index, row_id, streams);
        }
        if (!relations_) break;
        relations_->Apply(
            row, *relation_stream,
            [&](std::size_t c) { return GenerateCell(columns_[c], row_index, row_id, streams); },
            numbers_only);
        if (draw + 1 >= kMaxRowDraws || !relations_->CopiesSampleRow(row)) break;
        // Numbers computed from the texts may leave nothing to change;
        // later tries draw the whole row.
        numbers_only = false;
        for (std::size_t c = 0; c < columns_.size() && draw < kNumbersOnlyDraws && !numbers_only;
             ++c) {
          numbers_only = Redrawable(row[c], c);
        }
      }
    }
  }

 private:
  std::vector<ColumnProfile> profiles_;  // The plans point into their lists.
  std::int64_t row_count_;
  std::vector<ColumnPlan> columns_;
  std::vector<std::string> column_names_;
  std::optional<RelationApplier> relations_;
  bool has_id_column_ = false;
  bool has_blanks_ = false;
  std::int64_t id_start_ = 0;
  std::uint64_t run_seed_ = 0;
};

namespace {

std::int64_t CheckedRowCount(std::int64_t row_count) {
  if (row_count <= 0) throw ArgumentOutOfRangeError("Row count must be positive.");
  return row_count;
}

}  // namespace

SyntheticRowGenerator::SyntheticRowGenerator(std::vector<ColumnProfile> profiles,
                                             std::optional<std::int32_t> seed, NameStyle name_style,
                                             std::int64_t row_count,
                                             const TableRelations& relations)
    : plan_(std::make_unique<const Plan>(std::move(profiles), seed, name_style,
                                         CheckedRowCount(row_count), relations)) {}

SyntheticRowGenerator::~SyntheticRowGenerator() = default;

const std::vector<std::string>& SyntheticRowGenerator::ColumnNames() const {
  return plan_->ColumnNames();
}

std::int64_t SyntheticRowGenerator::RowCount() const { return plan_->RowCount(); }

std::int32_t SyntheticRowGenerator::BlockRowsFor(std::size_t column_count) {
  const std::int64_t rows =
      kBlockCells / static_cast<std::int64_t>(std::max<std::size_t>(column_count, 1));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(rows, 1, kMaxBlockRows));
}

std::int32_t SyntheticRowGenerator::BlockRows() const { return plan_->BlockRows(); }

void SyntheticRowGenerator::FillBlock(std::int64_t block_index, std::vector<TableRow>& rows) const {
  plan_->FillBlock(block_index, rows);
}

}  // namespace tabloom
