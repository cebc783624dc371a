#include "report/column_statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "report/distribution_scores.h"
#include "table/cell_value_parsing.h"
#include "table/date_value_parsing.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

// Evenly spread values that stand for a profile's range.
constexpr int kRangePoints = 1001;

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

std::uint64_t TextHash(std::string_view text) {
  return Mix(static_cast<std::uint64_t>(std::hash<std::string_view>()(text)));
}

double Days(DateTime date) {
  return static_cast<double>(date.Ticks()) / static_cast<double>(DateTime::kTicksPerDay);
}

// A whole number held as a double counts as that whole number.
std::optional<std::int64_t> WholeValue(const TableCellValue& value) {
  if (const std::int64_t* integer = value.IfInteger()) return *integer;
  if (const double* real = value.IfDouble()) {
    if (CellValueParsing::IsWholeNumber(*real) && CellValueParsing::IsInInt64Range(*real)) {
      return static_cast<std::int64_t>(*real);
    }
  }
  return std::nullopt;
}

std::string FixedText(double value, int decimals) {
  // No "-0.00" for a value that rounds to zero.
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace

ComparisonBasis BasisOf(ColumnDataKind kind) {
  switch (kind) {
    case ColumnDataKind::SequentialInteger:
    case ColumnDataKind::Integer:
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency:
    case ColumnDataKind::DateTime: return ComparisonBasis::Values;
    case ColumnDataKind::Boolean:
    case ColumnDataKind::Categorical:
    case ColumnDataKind::UsState: return ComparisonBasis::Categories;
    case ColumnDataKind::Guid:
    case ColumnDataKind::Email:
    case ColumnDataKind::PersonName:
    case ColumnDataKind::FirstName:
    case ColumnDataKind::LastName:
    case ColumnDataKind::Phone:
    case ColumnDataKind::Address:
    case ColumnDataKind::Text: return ComparisonBasis::Lengths;
  }
  return ComparisonBasis::Lengths;
}

namespace {

// Blank in the sense of `TableCellValue::IsBlank`, without decoding texts
// that start with a printable ASCII character, as most do.
bool IsBlankCell(const TableCellValue& value) {
  if (const std::string* text = value.IfText()) {
    if (!text->empty() && text->front() > ' ' && text->front() < 0x7F) return false;
  }
  return value.IsBlank();
}

// `CellHash` of a cell known not to be blank.
std::uint64_t PresentCellHash(const TableCellValue& value) {
  if (const std::string* text = value.IfText()) return TextHash(*text) ^ 5;
  if (const bool* boolean = value.IfBoolean()) return Mix(*boolean ? 2 : 3);
  if (const DateTime* date = value.IfDate()) {
    return Mix(static_cast<std::uint64_t>(date->Ticks()) * 7 + 4);
  }
  if (const std::optional<std::int64_t> whole = WholeValue(value)) {
    return Mix(static_cast<std::uint64_t>(*whole) * 7 + 6);
  }
  std::uint64_t bits = 0;
  const double real = *value.IfDouble();
  std::memcpy(&bits, &real, sizeof bits);
  return Mix(bits * 7 + 1);
}

// `Utf16Length`, without decoding texts that are all ASCII, as most are.
std::size_t TextLength(std::string_view text) {
  unsigned char high_bits = 0;
  for (const char c : text) high_bits |= static_cast<unsigned char>(c);
  return high_bits < 0x80 ? text.size() : Utf16Length(text);
}

constexpr std::uint64_t kBlankHash = 0x5bd1e9955bd1e995ULL;

}  // namespace

std::uint64_t CellHash(const TableCellValue& value) {
  return IsBlankCell(value) ? kBlankHash : PresentCellHash(value);
}

bool SameCellValue(const TableCellValue& a, const TableCellValue& b) {
  const bool blank_a = IsBlankCell(a);
  const bool blank_b = IsBlankCell(b);
  if (blank_a || blank_b) return blank_a && blank_b;
  const std::optional<std::int64_t> whole_a = WholeValue(a);
  const std::optional<std::int64_t> whole_b = WholeValue(b);
  if (whole_a || whole_b) return whole_a == whole_b;
  return a == b;
}

void ColumnTally::Count(const CellCode& code) {
  CountAllButDistinct(code);
  if (code.state != CellCode::State::Blank) distinct.Add(code.hash);
}

void ColumnTally::CountAllButDistinct(const CellCode& code) {
  ++cells;
  switch (code.state) {
    case CellCode::State::Blank: ++blanks; return;
    case CellCode::State::Unmeasured: ++unmeasured; return;
    case CellCode::State::Measured:
      ++buckets[code.bucket];
      if (!bins.empty()) ++bins[code.bin];
      return;
  }
}

std::optional<double> ColumnMeasure::Measure(const TableCellValue& value) const {
  switch (basis_) {
    case ComparisonBasis::Categories: return 0.0;
    case ComparisonBasis::Lengths: {
      if (const std::string* text = value.IfText()) return static_cast<double>(TextLength(*text));
      return static_cast<double>(TextLength(value.AsString().value_or("")));
    }
    case ComparisonBasis::Values: break;
  }
  if (kind_ == ColumnDataKind::DateTime) {
    DateTime date;
    if (const DateTime* held = value.IfDate()) return Days(*held);
    if (const std::string* text = value.IfText()) {
      if (DateValueParsing::TryParseDate(*text, date)) return Days(date);
      return std::nullopt;
    }
    if (const double* real = value.IfDouble()) {
      if (DateTime::TryFromSerial(*real, date)) return Days(date);
    }
    if (const std::int64_t* integer = value.IfInteger()) {
      if (DateTime::TryFromSerial(static_cast<double>(*integer), date)) return Days(date);
    }
    return std::nullopt;
  }
  if (const std::int64_t* integer = value.IfInteger()) return static_cast<double>(*integer);
  if (const double* real = value.IfDouble()) {
    if (std::isfinite(*real)) return *real;
    return std::nullopt;
  }
  if (const std::string* text = value.IfText()) {
    double parsed = 0;
    if (TryParseInvariantDouble(*text, parsed) && std::isfinite(parsed)) return parsed;
  }
  return std::nullopt;
}

CellCode ColumnMeasure::Code(const TableCellValue& value) const {
  CellCode code;
  if (IsBlankCell(value)) {
    code.hash = kBlankHash;
    return code;
  }
  code.hash = PresentCellHash(value);
  if (basis_ == ComparisonBasis::Categories) {
    code.state = CellCode::State::Measured;
    // Booleans are looked up by their fixed texts, without making them.
    static const std::string kTrue = "TRUE";
    static const std::string kFalse = "FALSE";
    const std::string* text = value.IfText();
    if (const bool* boolean = value.IfBoolean()) text = *boolean ? &kTrue : &kFalse;
    const auto found =
        text ? category_index_.find(*text) : category_index_.find(value.AsString().value_or(""));
    code.bucket = found == category_index_.end() ? static_cast<std::uint32_t>(categories_.size())
                                                 : found->second;
    return code;
  }
  const std::optional<double> measured = Measure(value);
  if (!measured) {
    code.state = CellCode::State::Unmeasured;
    return code;
  }
  return CodeOfMeasured(*measured, code.hash);
}

CellCode ColumnMeasure::CodeOfMeasured(double x, std::uint64_t hash) const {
  CellCode code;
  code.hash = hash;
  code.state = CellCode::State::Measured;
  const auto point = std::lower_bound(points_.begin(), points_.end(), x);
  const auto index = static_cast<std::uint32_t>(point - points_.begin());
  code.bucket = 2 * index + (point != points_.end() && *point == x ? 1 : 0);
  const double axis_x = whole_bins_ ? std::floor(x) : x;
  const double position = (axis_x - low_) * inverse_width_;
  if (position < 0) {
    code.bin = kBins;
  } else if (position >= static_cast<double>(bin_count_)) {
    // The top of the axis belongs to the last bin, whatever the rounding.
    code.bin = axis_x <= high_ ? static_cast<std::uint16_t>(bin_count_ - 1) : kBins + 1;
  } else {
    code.bin = static_cast<std::uint16_t>(position);
  }
  return code;
}

ColumnTally ColumnMeasure::EmptyTally() const {
  ColumnTally tally;
  if (basis_ == ComparisonBasis::Categories) {
    tally.buckets.assign(categories_.size() + 1, 0);
  } else {
    tally.buckets.assign(2 * points_.size() + 1, 0);
    tally.bins.assign(kBins + 2, 0);
  }
  return tally;
}

void ColumnMeasure::SetAxis(std::vector<double> values, std::optional<double> low,
                            std::optional<double> high) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.size() <= kMaxPoints) {
    points_ = values;
  } else {
    for (std::size_t i = 0; i < kMaxPoints; ++i) {
      points_.push_back(values[i * (values.size() - 1) / (kMaxPoints - 1)]);
    }
  }
  if (basis_ == ComparisonBasis::Lengths) {
    // Generated texts often run shorter or longer than the samples: the axis
    // starts at 0 and leaves room above the longest sample.
    low = 0;
    high = std::max(10.0, std::ceil(1.5 * (values.empty() ? 0 : values.back())));
  }
  double lo = values.empty() ? low.value_or(0) : values.front();
  double hi = values.empty() ? high.value_or(lo) : values.back();
  if (low) lo = std::min(lo, *low);
  if (high) hi = std::max(hi, *high);
  whole_bins_ = basis_ == ComparisonBasis::Lengths || kind_ == ColumnDataKind::Integer ||
                kind_ == ColumnDataKind::SequentialInteger || kind_ == ColumnDataKind::DateTime;
  if (whole_bins_) {
    lo = std::floor(lo);
    hi = std::floor(hi);
    const double units = hi - lo + 1;
    width_ = std::max(1.0, std::ceil(units / kBins));
    low_ = lo;
    bin_count_ = static_cast<std::size_t>(std::ceil(units / width_));
  } else {
    low_ = lo;
    // Divided before subtracting, so that a range as wide as the doubles
    // reach still has a finite bin width.
    width_ = hi > lo ? hi / kBins - lo / kBins : 1;
    bin_count_ = hi > lo ? kBins : 1;
  }
  bin_count_ = std::clamp<std::size_t>(bin_count_, 1, kBins);
  inverse_width_ = 1 / width_;
  high_ = hi;
}

void ColumnMeasure::CountReference(const std::vector<TableCellValue>& values) {
  reference_ = EmptyTally();
  for (const TableCellValue& value : values) {
    reference_.Count(Code(value));
    if (!value.IsBlank() && reference_.examples.size() < kExamples) {
      reference_.examples.push_back(value.AsString().value_or(""));
    }
  }
}

ColumnMeasure ColumnMeasure::FromSample(const ColumnProfile& profile, const SampleColumn& sample,
                                        std::int64_t output_rows) {
  ColumnMeasure measure;
  measure.kind_ = profile.Kind();
  measure.basis_ = BasisOf(profile.Kind());
  std::vector<TableCellValue> values;
  values.reserve(sample.size());
  for (std::size_t row = 0; row < sample.size(); ++row) values.push_back(sample.ValueAt(row));

  if (measure.basis_ == ComparisonBasis::Categories) {
    auto add = [&measure](std::string text) {
      const auto index = static_cast<std::uint32_t>(measure.categories_.size());
      if (measure.category_index_.emplace(text, index).second) {
        measure.categories_.push_back(std::move(text));
      }
    };
    for (const TableCellValue& value : values) {
      if (!value.IsBlank()) add(value.AsString().value_or(""));
    }
    // Categories the profile added (such as the usual statuses) may appear
    // in the output without being in the sample.
    for (const std::string_view category : profile.Categories()) add(std::string(category));
  } else {
    std::vector<double> measured;
    for (const TableCellValue& value : values) {
      if (value.IsBlank()) continue;
      if (const std::optional<double> x = measure.Measure(value)) measured.push_back(*x);
    }
    std::optional<double> low;
    std::optional<double> high;
    switch (profile.Kind()) {
      case ColumnDataKind::Integer:
        low = static_cast<double>(profile.IntegerMin());
        high = static_cast<double>(profile.IntegerMax());
        break;
      case ColumnDataKind::Decimal:
      case ColumnDataKind::Currency:
        low = profile.DecimalMin();
        high = profile.DecimalMax();
        break;
      case ColumnDataKind::DateTime:
        if (!profile.DateMin().IsUnset()) low = Days(profile.DateMin());
        if (!profile.DateMax().IsUnset()) high = Days(profile.DateMax());
        break;
      case ColumnDataKind::SequentialInteger:
        high = static_cast<double>(profile.NextSequentialValue()) +
               static_cast<double>(std::max<std::int64_t>(output_rows, 1) - 1);
        break;
      default: break;
    }
    measure.SetAxis(std::move(measured), low, high);
  }
  measure.CountReference(values);
  return measure;
}

ColumnMeasure ColumnMeasure::FromProfile(const ColumnProfile& profile, std::int64_t output_rows) {
  ColumnMeasure measure;
  measure.kind_ = profile.Kind();
  measure.basis_ = BasisOf(profile.Kind());
  measure.from_profile_ = true;
  std::vector<TableCellValue> values;
  std::vector<std::int64_t> weights;
  switch (measure.basis_) {
    case ComparisonBasis::Categories:
      if (profile.Kind() == ColumnDataKind::Boolean) {
        // Shares in millionths stand for the true share.
        const auto trues = static_cast<std::int64_t>(
            std::llround(std::clamp(profile.TrueRatio(), 0.0, 1.0) * 1e6));
        measure.categories_ = {"TRUE", "FALSE"};
        weights = {trues, 1'000'000 - trues};
      } else {
        const std::vector<std::string_view>& categories =
            profile.Categories().empty() ? profile.TextSamples() : profile.Categories();
        for (std::size_t i = 0; i < categories.size(); ++i) {
          const std::int64_t weight =
              profile.Categories().empty() || i >= profile.CategoryWeights().size()
                  ? 1
                  : std::max<std::int64_t>(profile.CategoryWeights()[i], 0);
          const auto [found, added] = measure.category_index_.emplace(
              std::string(categories[i]), static_cast<std::uint32_t>(measure.categories_.size()));
          if (added) {
            measure.categories_.emplace_back(categories[i]);
            weights.push_back(weight);
          } else {
            weights[found->second] += weight;
          }
        }
      }
      for (std::size_t i = 0; i < measure.categories_.size(); ++i) {
        measure.category_index_.emplace(measure.categories_[i], static_cast<std::uint32_t>(i));
      }
      measure.reference_ = measure.EmptyTally();
      std::copy(weights.begin(), weights.end(), measure.reference_.buckets.begin());
      return measure;
    case ComparisonBasis::Lengths:
      for (const std::string_view text : profile.TextSamples()) {
        values.push_back(TableCellValue::FromText(std::string(text)));
      }
      break;
    case ComparisonBasis::Values: {
      double low = 0;
      double high = 0;
      bool has_range = true;
      switch (profile.Kind()) {
        case ColumnDataKind::Integer:
          low = static_cast<double>(profile.IntegerMin());
          high = static_cast<double>(profile.IntegerMax());
          break;
        case ColumnDataKind::Decimal:
        case ColumnDataKind::Currency:
          low = profile.DecimalMin();
          high = profile.DecimalMax();
          break;
        case ColumnDataKind::DateTime:
          has_range = !profile.DateMin().IsUnset() && !profile.DateMax().IsUnset();
          if (has_range) {
            low = Days(profile.DateMin());
            high = Days(profile.DateMax());
          }
          break;
        default:
          low = static_cast<double>(profile.NextSequentialValue());
          high = low + static_cast<double>(std::max<std::int64_t>(output_rows, 1) - 1);
          break;
      }
      std::vector<double> spread;
      if (has_range && std::isfinite(low) && std::isfinite(high) && low <= high) {
        const bool whole =
            profile.Kind() != ColumnDataKind::Decimal && profile.Kind() != ColumnDataKind::Currency;
        for (int i = 0; i < kRangePoints; ++i) {
          double x = low + (high - low) * i / (kRangePoints - 1);
          if (whole) x = std::round(x);
          spread.push_back(x);
        }
      }
      measure.SetAxis(spread, std::nullopt, std::nullopt);
      measure.reference_ = measure.EmptyTally();
      for (const double x : spread) measure.reference_.Count(measure.CodeOfMeasured(x, 0));
      measure.reference_.cells = 0;
      measure.reference_.distinct = DistinctSketch();
      return measure;
    }
  }
  std::vector<double> measured;
  for (const TableCellValue& value : values) measured.push_back(*measure.Measure(value));
  measure.SetAxis(std::move(measured), std::nullopt, std::nullopt);
  measure.CountReference(values);
  measure.reference_.cells = 0;
  measure.reference_.distinct = DistinctSketch();
  measure.reference_.examples.clear();
  return measure;
}

std::optional<double> ColumnMeasure::Score(const ColumnTally& output) const {
  if (!Scored()) return std::nullopt;
  if (basis_ == ComparisonBasis::Categories) {
    return ScoreOf(TotalVariationDistance(reference_.buckets, output.buckets));
  }
  return ScoreOf(KolmogorovSmirnovStatistic(reference_.buckets, output.buckets));
}

std::string ColumnMeasure::AxisText(double value) const {
  if (kind_ == ColumnDataKind::DateTime && basis_ == ComparisonBasis::Values) {
    const double ticks = std::floor(value) * static_cast<double>(DateTime::kTicksPerDay);
    if (ticks >= 0 && ticks <= static_cast<double>(DateTime::kMaxTicks)) {
      return DateTime(static_cast<std::int64_t>(ticks)).ToIsoDateString();
    }
  }
  // Edges of whole bins beyond the 64-bit range are written as plain digits.
  if (whole_bins_ && std::abs(value) < 9.2e18) {
    return FormatWholeNumber(static_cast<std::int64_t>(value));
  }
  if (whole_bins_) return FixedText(value, 0);
  // Enough decimals to tell neighbouring bin edges apart.
  const int decimals =
      width_ > 0 ? std::clamp(1 - static_cast<int>(std::floor(std::log10(width_))), 0, 6) : 2;
  return FixedText(value, decimals);
}

std::string ColumnMeasure::BinLabel(std::size_t bin) const {
  const double start = low_ + width_ * static_cast<double>(bin);
  if (whole_bins_) {
    const double last = start + width_ - 1;
    return width_ == 1 ? AxisText(start) : AxisText(start) + " \u2013 " + AxisText(last);
  }
  return AxisText(start) + " \u2013 " + AxisText(start + width_);
}

std::string ColumnMeasure::BelowLabel() const { return "below " + AxisText(low_); }

std::string ColumnMeasure::AboveLabel() const {
  const double top = low_ + width_ * static_cast<double>(bin_count_);
  return "above " + AxisText(whole_bins_ ? top - 1 : top);
}

}  // namespace tabloom
