/*
 * Measures how a column's values spread so that a sample or a profile can be compared with
 * generated output. A ColumnMeasure is built by FromSample or FromProfile: both take a comparison
 * basis from the column kind, set either categories or a sorted axis of points and bins, and count
 * a reference tally. Output cells go through Count into tallies from EmptyTally; tallies of parts
 * can be merged. Score then compares a tally with the reference, by total variation distance for
 * categories and a Kolmogorov–Smirnov statistic otherwise. CellHash and SameCellValue share one
 * notion of equal values.
 */
#include "report/column_statistics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "report/distribution_scores.h"
#include "report/text_scan.h"
#include "table/cell_value_parsing.h"
#include "table/date_value_parsing.h"
#include "table/number_text.h"
#include "table/unicode_text.h"

namespace tabloom {
namespace {

// Evenly spread values that stand for a profile's range.
constexpr int kRangePoints = 1001;
// Whole values of an axis whose bucket and bin are looked up.
constexpr double kWholeCodes = 4096;

// Xor-shifts and multiplications spread every input bit over the whole word, so neighbouring
// integers, ticks or bit patterns give unrelated hashes.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// Days since the tick origin, the time of day as a fraction, so one unit on a date axis is one
// day.
double Days(DateTime date) {
  return static_cast<double>(date.Ticks()) / static_cast<double>(DateTime::kTicksPerDay);
}

// Whether `real` counts as a whole number, in the sense of
// `CellValueParsing::IsWholeNumber`, and which.
bool WholeOf(double real, std::int64_t& whole) {
  // Both tests come before the truncation, so a whole double such as 1e20 beyond the int64 range
  // is refused and keeps a hash of its own bits instead of saturating to the int64 limit.
  if (!CellValueParsing::IsWholeNumber(real) || !CellValueParsing::IsInInt64Range(real)) {
    return false;
  }
  whole = CellValueParsing::TruncateSaturating(real);
  return true;
}

// A whole number held as a double counts as that whole number.
std::optional<std::int64_t> WholeValue(const TableCellValue& value) {
  if (const std::int64_t* integer = value.IfInteger()) return *integer;
  std::int64_t whole = 0;
  if (const double* real = value.IfDouble(); real != nullptr && WholeOf(*real, whole)) return whole;
  return std::nullopt;
}

// `std::floor`, without a call where the compiler would make one.
double Floor(double x) {
  // From 2^52 up every double is whole; not a number stays as it is.
  if (!(std::abs(x) < 4503599627370496.0)) return x;
  // The cast truncates toward zero, so negative non-whole values land one too high: -2.5 casts to
  // -2, which is above -2.5, giving -3.
  const auto whole = static_cast<double>(static_cast<std::int64_t>(x));
  return whole > x ? whole - 1 : whole;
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

// Numbers and dates compare by value, the kinds with a fixed set of values by category, and every
// text-like kind by the lengths of its texts; the return after the switch covers values outside
// the listed enumerators.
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

// Blank in the sense of `IsBlank`, without decoding texts that start with
// a printable ASCII character, as most do.
bool IsBlankText(const std::string& text) {
  // A leading byte of a multi-byte character fails one of the two tests whether char is signed or
  // not, so such texts always go through IsBlank.
  if (!text.empty() && text.front() > ' ' && text.front() < 0x7F) return false;
  return IsBlank(text);
}

bool IsBlankCell(const TableCellValue& value) {
  if (const std::string* text = value.IfText()) return IsBlankText(*text);
  return value.IsBlank();
}

// The forms a category's values are held in, told apart in its distinct
// count.
constexpr std::uint8_t kTextForm = 1;
// One bit per form, so each form is a different power of two.
constexpr std::uint8_t kBooleanForm = 2;
constexpr std::uint8_t kNumberForm = 4;
constexpr std::uint8_t kDateForm = 8;

// `CellHash` of present cells of each form.
std::uint64_t TextCellHash(const TextScan& scan) { return scan.hash ^ 5; }
std::uint64_t TextCellHash(std::string_view text) { return TextCellHash(ScanText(text)); }
// Each cell type mixes its own offset after multiplying by 7, so integer 3 and a date of 3 ticks
// mix different inputs: 3*7+6 = 27 against 3*7+4 = 25.
std::uint64_t WholeHash(std::int64_t whole) {
  return Mix(static_cast<std::uint64_t>(whole) * 7 + 6);
}
std::uint64_t DateHash(DateTime date) {
  return Mix(static_cast<std::uint64_t>(date.Ticks()) * 7 + 4);
}

std::uint64_t DoubleHash(double real) {
  // A whole double hashes as its integer, so 3.0 and 3 count as one distinct value, as
  // SameCellValue holds them equal.
  std::int64_t whole = 0;
  if (WholeOf(real, whole)) return WholeHash(whole);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &real, sizeof bits);
  return Mix(bits * 7 + 1);
}

constexpr std::uint64_t kBlankHash = 0x5bd1e9955bd1e995ULL;

// `Utf16Length`, without decoding texts that are all ASCII, as most are.
std::size_t TextLength(std::string_view text) {
  unsigned char high_bits = 0;
  for (const char c : text) high_bits |= static_cast<unsigned char>(c);
  // Or-ing every byte leaves the high bit clear only for all-ASCII texts, where each byte is one
  // UTF-16 unit; "café" has bytes of 0x80 or above and takes Utf16Length.
  return high_bits < 0x80 ? text.size() : Utf16Length(text);
}

struct ProfileRange {
  std::optional<double> low;
  std::optional<double> high;
};

// The range the profile gives a number or date column's output: its
// learned bounds (a date column measured from today has none), or for an
// identifier the ids the run hands out.
ProfileRange RangeOf(const ColumnProfile& profile, std::int64_t output_rows) {
  ProfileRange range;
  switch (profile.Kind()) {
    case ColumnDataKind::Integer:
      range.low = static_cast<double>(profile.IntegerMin());
      range.high = static_cast<double>(profile.IntegerMax());
      break;
    case ColumnDataKind::Decimal:
    case ColumnDataKind::Currency:
      range.low = profile.DecimalMin();
      range.high = profile.DecimalMax();
      break;
    case ColumnDataKind::DateTime:
      if (!profile.DateMin().IsUnset()) range.low = Days(profile.DateMin());
      if (!profile.DateMax().IsUnset()) range.high = Days(profile.DateMax());
      break;
    case ColumnDataKind::SequentialInteger:
      range.low = static_cast<double>(profile.NextSequentialValue());
      // An identifier column's run hands out consecutive ids: next value 101 and 50 rows give
      // 101..150; zero or negative rows count as one row, 101..101.
      range.high = *range.low + static_cast<double>(std::max<std::int64_t>(output_rows, 1) - 1);
      break;
    default: break;
  }
  return range;
}

}  // namespace

std::uint64_t CellHash(const TableCellValue& value) {
  if (const std::string* text = value.IfText()) {
    // Blank texts and empty cells share kBlankHash, so all blanks count as one distinct value.
    return IsBlankText(*text) ? kBlankHash : TextCellHash(*text);
  }
  if (const std::int64_t* integer = value.IfInteger()) return WholeHash(*integer);
  if (const double* real = value.IfDouble()) return DoubleHash(*real);
  if (const DateTime* date = value.IfDate()) return DateHash(*date);
  if (const bool* boolean = value.IfBoolean()) return Mix(*boolean ? 2 : 3);
  return kBlankHash;
}

bool SameCellValue(const TableCellValue& a, const TableCellValue& b) {
  const bool blank_a = IsBlankCell(a);
  const bool blank_b = IsBlankCell(b);
  // Two blanks are equal and a blank equals nothing else, whatever form each is held in.
  if (blank_a || blank_b) return blank_a && blank_b;
  const std::optional<std::int64_t> whole_a = WholeValue(a);
  const std::optional<std::int64_t> whole_b = WholeValue(b);
  // Integer 5 and double 5.0 are equal, but text "5" against integer 5 compares nullopt with 5 and
  // is not.
  if (whole_a || whole_b) return whole_a == whole_b;
  return a == b;
}

void ColumnTally::Merge(const ColumnTally& other) {
  cells += other.cells;
  blanks += other.blanks;
  unmeasured += other.unmeasured;
  // Tallies from one measure's EmptyTally have equal sizes, so every bucket and bin is added; the
  // bound only stops at the shorter of two.
  for (std::size_t i = 0; i < buckets.size() && i < other.buckets.size(); ++i) {
    buckets[i] += other.buckets[i];
  }
  for (std::size_t i = 0; i < bins.size() && i < other.bins.size(); ++i) bins[i] += other.bins[i];
  distinct.Merge(other.distinct);
}

std::optional<double> ColumnMeasure::Measure(const TableCellValue& value) const {
  switch (basis_) {
    // Categories are not measured on an axis: every value gives 0, and counting goes by
    // CountCategory instead.
    case ComparisonBasis::Categories: return 0.0;
    case ComparisonBasis::Lengths: {
      if (const std::string* text = value.IfText()) return static_cast<double>(TextLength(*text));
      // A non-text cell is measured by the length of its text form, an absent text as 0.
      return static_cast<double>(TextLength(value.AsString().value_or("")));
    }
    case ComparisonBasis::Values: break;
  }
  // Date columns accept held dates, parsable date texts and numbers read as serial dates; anything
  // else is unmeasured.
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
    // Texts of a value column count only when they parse as finite invariant numbers.
    if (TryParseInvariantDouble(*text, parsed) && std::isfinite(parsed)) return parsed;
  }
  return std::nullopt;
}

void ColumnMeasure::Count(const TableCellValue& value, ColumnTally& tally) const {
  ++tally.cells;
  // The values the generator makes for each kind of column go straight to
  // what is counted of them; anything else takes the general way below.
  if (const std::string* text = value.IfText()) {
    if (IsBlankText(*text)) {
      ++tally.blanks;
      return;
    }
    if (basis_ == ComparisonBasis::Lengths) {
      const TextScan scan = ScanText(*text);
      tally.distinct.AddHash(TextCellHash(scan));
      // The scan's ascii flag lets byte count stand for length without decoding again.
      CountWhole(static_cast<std::int64_t>(scan.ascii ? text->size() : Utf16Length(*text)), tally);
      return;
    }
  } else if (const std::int64_t* integer = value.IfInteger()) {
    if (basis_ == ComparisonBasis::Values && kind_ != ColumnDataKind::DateTime) {
      // AddWhole is tried first when a whole range is kept; a false return, or no kept range,
      // sends the value to the hash set.
      if (whole_span_ == 0 || !tally.distinct.AddWhole(*integer)) {
        tally.distinct.AddHash(WholeHash(*integer));
      }
      CountWhole(*integer, tally);
      return;
    }
  } else if (const DateTime* date = value.IfDate()) {
    if (basis_ == ComparisonBasis::Values && kind_ == ColumnDataKind::DateTime) {
      // A date with a time of day is no whole day, so it is hashed and measured in fractional
      // days; midnight dates count as day numbers, as in CountDistinct.
      if (date->TicksOfDay() != 0) {
        tally.distinct.AddHash(DateHash(*date));
        CountMeasured(Days(*date), tally);
        return;
      }
      const std::int64_t day = date->Ticks() / DateTime::kTicksPerDay;
      if (whole_span_ == 0 || !tally.distinct.AddWhole(day))
        tally.distinct.AddHash(DateHash(*date));
      CountWhole(day, tally);
      return;
    }
  } else if (const double* real = value.IfDouble()) {
    if (basis_ == ComparisonBasis::Values && kind_ != ColumnDataKind::DateTime &&
        std::isfinite(*real)) {
      if (whole_span_ == 0) {
        tally.distinct.AddHash(DoubleHash(*real));
      } else {
        CountDistinct(value, tally.distinct);
      }
      CountMeasured(*real, tally);
      return;
    }
  } else if (const bool* boolean = value.IfBoolean()) {
    // The boolean's category comes from the TRUE and FALSE texts that SetCategories looked up;
    // when absent, CountCategory puts it in the last bucket.
    const std::optional<std::uint32_t> category = *boolean ? true_category_ : false_category_;
    if (basis_ == ComparisonBasis::Categories && category) {
      ++tally.buckets[*category];
      tally.distinct.AddCategoryForm(*category, kBooleanForm);
      return;
    }
  } else {
    // A cell that is none of text, integer, date, double or boolean holds nothing.
    ++tally.blanks;  // Nothing held.
    return;
  }
  // Everything no fast path took ends here, such as texts of a category or value column, or any
  // value in a column of another basis.
  if (basis_ == ComparisonBasis::Categories) {
    CountCategory(value, tally);
    return;
  }
  CountDistinct(value, tally.distinct);
  if (const std::optional<double> x = Measure(value)) {
    CountMeasured(*x, tally);
  } else {
    ++tally.unmeasured;
  }
}

// Numbers and dates are looked up by their text form, so they match a category whose text reads
// the same.
void ColumnMeasure::CountCategory(const TableCellValue& value, ColumnTally& tally) const {
  // Booleans go by their texts, looked up once.
  std::uint8_t form = kTextForm;
  std::optional<std::uint32_t> found;
  if (const std::string* text = value.IfText()) {
    found = categories_.Find(*text);
  } else if (const bool* boolean = value.IfBoolean()) {
    form = kBooleanForm;
    found = *boolean ? true_category_ : false_category_;
  } else {
    form = value.IfDate() ? kDateForm : kNumberForm;
    found = categories_.Find(value.AsString().value_or(""));
  }
  if (found) {
    ++tally.buckets[*found];
    // Within one category the values differ only by the form they are held
    // in, so its distinct values are its forms.
    tally.distinct.AddCategoryForm(*found, form);
  } else {
    // The last bucket, the one EmptyTally adds after the listed categories, takes every unknown
    // value, which is counted distinct by its hash.
    ++tally.buckets.back();
    tally.distinct.AddHash(CellHash(value));
  }
}

void ColumnMeasure::CountDistinct(const TableCellValue& value, DistinctValues& distinct) const {
  if (whole_span_ != 0) {
    // A midnight date outside the kept range, or with a time, falls to CellHash below, which gives
    // the same DateHash as the fast path in Count.
    if (kind_ == ColumnDataKind::DateTime) {
      const DateTime* date = value.IfDate();
      if (date != nullptr && date->TicksOfDay() == 0 &&
          distinct.AddWhole(date->Ticks() / DateTime::kTicksPerDay)) {
        return;
      }
    } else if (const std::optional<std::int64_t> whole = WholeValue(value)) {
      if (!distinct.AddWhole(*whole)) distinct.AddHash(WholeHash(*whole));
      return;
    }
  }
  distinct.AddHash(CellHash(value));
}

// Cells 1..cell_count_ cover the axis from the first to the last point; 0 takes values below it
// and cell_count_+1 those above. With 101 points from 0 to 100 there are 404 cells, scale 4.04, so
// 50 lies at position 202 and lands in cell 203.
std::size_t ColumnMeasure::CellOf(double x) const {
  const double position = (x - points_.front()) * cell_scale_;
  if (position < 0) return 0;
  if (position < static_cast<double>(cell_count_)) return static_cast<std::size_t>(position) + 1;
  if (position >= static_cast<double>(cell_count_)) return cell_count_ + 1;
  return 1;  // Not a number, only when the scale is 0 and all points share a cell.
}

// Buckets interleave: 2i holds values between point i-1 and point i, 2i+1 exactly point i. Points
// {10, 20} give 5 to bucket 0, 10 to 1, 15 to 2, 20 to 3 and 25 to 4. The search only covers x's
// cell, since every point of a later cell lies above x; an end result is the first point after the
// cell.
std::uint32_t ColumnMeasure::BucketOf(double x) const {
  if (points_.empty()) return 0;
  const std::size_t cell = CellOf(x);
  const auto first = points_.begin() + cell_starts_[cell];
  const auto last = points_.begin() + cell_starts_[cell + 1];
  const auto index = static_cast<std::uint32_t>(std::lower_bound(first, last, x) - points_.begin());
  return 2 * index + (index < points_.size() && points_[index] == x ? 1 : 0);
}

// Bins 0..bin_count_-1 lie on the axis, kBins takes values below it and kBins+1 those above; whole
// bins floor x first, so each whole value falls in exactly one bin.
std::uint16_t ColumnMeasure::BinOf(double x) const {
  const double axis_x = whole_bins_ ? Floor(x) : x;
  // Whole bins divide: times the inverse of a width such as 49, the start
  // of a bin can fall just short of its number, into the bin before.
  const double position = whole_bins_ ? (axis_x - low_) / width_ : (axis_x - low_) * inverse_width_;
  if (position < 0) return kBins;
  if (position >= static_cast<double>(bin_count_)) {
    // The top of the axis belongs to the last bin, whatever the rounding.
    return axis_x <= high_ ? static_cast<std::uint16_t>(bin_count_ - 1) : kBins + 1;
  }
  return static_cast<std::uint16_t>(position);
}

void ColumnMeasure::CountMeasured(double x, ColumnTally& tally) const {
  ++tally.buckets[BucketOf(x)];
  ++tally.bins[BinOf(x)];
}

void ColumnMeasure::CountWhole(std::int64_t x, ColumnTally& tally) const {
  // Unsigned subtraction turns a value below whole_low_ into a huge offset, so it takes the slow
  // path like one above the table.
  const std::uint64_t offset =
      static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(whole_low_);
  if (offset < whole_codes_.size()) {
    const std::uint16_t code = whole_codes_[offset];
    // A code packs the bucket above four bits and the bin in the low four, which the static_assert
    // in SetAxis keeps in range.
    ++tally.buckets[code >> 4];
    ++tally.bins[code & 15];
  } else {
    CountMeasured(static_cast<double>(x), tally);
  }
}

ColumnTally ColumnMeasure::EmptyTally() const {
  ColumnTally tally;
  if (basis_ == ComparisonBasis::Categories) {
    // One bucket per category plus the last one for values outside the list.
    tally.buckets.assign(categories_.Texts().size() + 1, 0);
    tally.distinct.KeepCategories(categories_.Texts().size());
  } else {
    // A bucket per point and one between each pair and at both ends; bins gain one below and one
    // above the axis.
    tally.buckets.assign(2 * points_.size() + 1, 0);
    tally.bins.assign(kBins + 2, 0);
    if (whole_span_ != 0) tally.distinct.KeepWholeRange(whole_low_, whole_span_);
  }
  return tally;
}

void ColumnMeasure::SetAxis(std::vector<double> values, std::optional<double> low,
                            std::optional<double> high) {
  // Sorted and deduplicated; more than kMaxPoints values are thinned by index,
  // i*(N-1)/(kMaxPoints-1), which keeps the first and the last.
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  if (values.size() <= kMaxPoints) {
    points_ = values;
  } else {
    for (std::size_t i = 0; i < kMaxPoints; ++i) {
      points_.push_back(values[i * (values.size() - 1) / (kMaxPoints - 1)]);
    }
  }
  if (!points_.empty()) {
    cell_count_ = std::min<std::size_t>(4 * points_.size(), 8192);
    // Equal points divide by zero; the scale then becomes 0 and every point falls in cell 1.
    const double scale = static_cast<double>(cell_count_) / (points_.back() - points_.front());
    cell_scale_ = std::isfinite(scale) ? scale : 0;
    // Sized two past the last cell CellOf returns, so cell_starts_[cell + 1] exists for every
    // cell; each start is the count of points in the cells before it.
    std::vector<std::uint32_t> per_cell(cell_count_ + 3, 0);
    for (const double point : points_) ++per_cell[CellOf(point)];
    cell_starts_.assign(cell_count_ + 3, 0);
    for (std::size_t cell = 1; cell < cell_starts_.size(); ++cell) {
      cell_starts_[cell] = cell_starts_[cell - 1] + per_cell[cell - 1];
    }
  }
  if (basis_ == ComparisonBasis::Lengths) {
    // Generated texts often run shorter or longer than the samples: the axis
    // starts at 0 and leaves room above the longest sample.
    low = 0;
    // A longest sample of 30 gives an axis 0..45; short texts still get at least 0..10.
    high = std::max(10.0, std::ceil(1.5 * (values.empty() ? 0 : values.back())));
  }
  double lo = values.empty() ? low.value_or(0) : values.front();
  double hi = values.empty() ? high.value_or(lo) : values.back();
  // Learned bounds only widen the sample span, never narrow it.
  if (low) lo = std::min(lo, *low);
  if (high) hi = std::max(hi, *high);
  whole_bins_ = basis_ == ComparisonBasis::Lengths || kind_ == ColumnDataKind::Integer ||
                kind_ == ColumnDataKind::SequentialInteger || kind_ == ColumnDataKind::DateTime;
  if (whole_bins_) {
    lo = std::floor(lo);
    hi = std::floor(hi);
    // width_ is at least 1, so a bin holds whole units; bin_count_ is ceil(units / width_), at
    // most kBins.
    const double units = hi - lo + 1;
    width_ = std::max(1.0, std::ceil(units / kBins));
    low_ = lo;
    bin_count_ = static_cast<std::size_t>(std::ceil(units / width_));
    // The bound keeps the cast within the int64 range; beyond it no whole range is kept and no
    // codes are built.
    if (std::abs(lo) < 9e18) {
      whole_low_ = static_cast<std::int64_t>(lo);
      // Whole numbers and days, not lengths: those count texts.
      if (basis_ == ComparisonBasis::Values && units <= DistinctValues::kMaxWholeSpan) {
        whole_span_ = static_cast<std::uint64_t>(units);
      }
    }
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
  if (whole_bins_ && std::abs(lo) < 9e18) {
    // The bucket and the bin of the first whole values of the axis, looked
    // up instead of worked out for each cell.
    static_assert(2 * kMaxPoints + 1 <= 4096 && kBins + 2 <= 16);
    // At most kWholeCodes values from the axis start get a code; values beyond them are worked out
    // in CountWhole.
    const auto count = static_cast<std::size_t>(std::min(hi - lo + 1, kWholeCodes));
    whole_codes_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto x = static_cast<double>(whole_low_ + static_cast<std::int64_t>(i));
      whole_codes_[i] = static_cast<std::uint16_t>(BucketOf(x) << 4 | BinOf(x));
    }
  }
}

void ColumnMeasure::SetCategories(std::vector<std::string> categories) {
  categories_ = TextLookup(std::move(categories));
  // Booleans map to categories whose texts read TRUE or FALSE, if the list holds them.
  true_category_ = categories_.Find("TRUE");
  false_category_ = categories_.Find("FALSE");
}

void ColumnMeasure::CountReference(const std::vector<TableCellValue>& values) {
  reference_ = EmptyTally();
  for (const TableCellValue& value : values) {
    Count(value, reference_);
    // Up to kExamples present values are kept, in sample order, for the report.
    if (!value.IsBlank() && reference_.examples.size() < kExamples) {
      reference_.examples.push_back(value.AsString().value_or(""));
    }
  }
}

ColumnMeasure::ColumnMeasure(const ColumnProfile& profile, bool from_profile)
    : basis_(BasisOf(profile.Kind())), kind_(profile.Kind()), from_profile_(from_profile) {}

ColumnMeasure ColumnMeasure::FromSample(const ColumnProfile& profile, const SampleColumn& sample,
                                        std::int64_t output_rows) {
  ColumnMeasure measure(profile, false);
  std::vector<TableCellValue> values;
  values.reserve(sample.size());
  for (std::size_t row = 0; row < sample.size(); ++row) values.push_back(sample.ValueAt(row));

  if (measure.basis_ == ComparisonBasis::Categories) {
    std::vector<std::string> categories;
    std::unordered_set<std::string> seen;
    // Categories keep first-seen order and each text once, sample values before profile ones.
    auto add = [&](std::string text) {
      if (seen.insert(text).second) categories.push_back(std::move(text));
    };
    for (const TableCellValue& value : values) {
      if (!value.IsBlank()) add(value.AsString().value_or(""));
    }
    // Categories the profile added (such as the usual statuses) may appear
    // in the output without being in the sample.
    for (const std::string_view category : profile.Categories()) add(std::string(category));
    measure.SetCategories(std::move(categories));
  } else {
    std::vector<double> measured;
    for (const TableCellValue& value : values) {
      if (value.IsBlank()) continue;
      if (const std::optional<double> x = measure.Measure(value)) measured.push_back(*x);
    }
    const ProfileRange range = RangeOf(profile, output_rows);
    // The axis covers the measured sample values and the range the profile gives the output.
    measure.SetAxis(std::move(measured), range.low, range.high);
  }
  measure.CountReference(values);
  return measure;
}

ColumnMeasure ColumnMeasure::FromProfile(const ColumnProfile& profile, std::int64_t output_rows) {
  ColumnMeasure measure(profile, true);
  switch (measure.basis_) {
    case ComparisonBasis::Categories: {
      std::vector<std::string> categories;
      std::vector<std::int64_t> weights;
      if (profile.Kind() == ColumnDataKind::Boolean) {
        // Shares in millionths stand for the true share.
        const auto trues = static_cast<std::int64_t>(
            std::llround(std::clamp(profile.TrueRatio(), 0.0, 1.0) * 1e6));
        categories = {"TRUE", "FALSE"};
        weights = {trues, 1'000'000 - trues};
      } else {
        const std::vector<std::string_view>& listed =
            profile.Categories().empty() ? profile.TextSamples() : profile.Categories();
        std::unordered_map<std::string_view, std::size_t> index;
        for (std::size_t i = 0; i < listed.size(); ++i) {
          // Sample texts, or categories without a weight, weigh 1; negative weights count as 0; a
          // repeated text adds its weight to the first.
          const std::int64_t weight =
              profile.Categories().empty() || i >= profile.CategoryWeights().size()
                  ? 1
                  : std::max<std::int64_t>(profile.CategoryWeights()[i], 0);
          const auto [found, added] = index.emplace(listed[i], categories.size());
          if (added) {
            categories.emplace_back(listed[i]);
            weights.push_back(weight);
          } else {
            weights[found->second] += weight;
          }
        }
      }
      measure.SetCategories(std::move(categories));
      measure.reference_ = measure.EmptyTally();
      // Weights fill one bucket per category; the bucket for unknown values stays 0.
      std::copy(weights.begin(), weights.end(), measure.reference_.buckets.begin());
      return measure;
    }
    case ComparisonBasis::Lengths: {
      std::vector<TableCellValue> values;
      std::vector<double> measured;
      for (const std::string_view text : profile.TextSamples()) {
        values.push_back(TableCellValue::FromText(std::string(text)));
        // Dereferencing is sound here, as the lengths basis always measures a value.
        measured.push_back(*measure.Measure(values.back()));
      }
      measure.SetAxis(std::move(measured), std::nullopt, std::nullopt);
      measure.CountReference(values);
      // A profile holds sample texts, not cells, so only their length buckets and bins are kept:
      // cells, distinct values and examples are reset.
      measure.reference_.cells = 0;
      measure.reference_.distinct = measure.EmptyTally().distinct;
      measure.reference_.examples.clear();
      return measure;
    }
    case ComparisonBasis::Values: break;
  }
  // The range as evenly spread values; none when the profile holds no
  // range, as a date column measured from today does not.
  const ProfileRange range = RangeOf(profile, output_rows);
  std::vector<double> spread;
  if (range.low && range.high && std::isfinite(*range.low) && std::isfinite(*range.high) &&
      *range.low <= *range.high) {
    const double low = *range.low;
    const double high = *range.high;
    const bool whole =
        profile.Kind() != ColumnDataKind::Decimal && profile.Kind() != ColumnDataKind::Currency;
    for (int i = 0; i < kRangePoints; ++i) {
      // 1001 points spread evenly, rounded for whole kinds: low 0 and high 10 give 0.01 apart, and
      // point 50, 0.5, rounds to 1.
      double x = low + (high - low) * i / (kRangePoints - 1);
      if (whole) x = std::round(x);
      spread.push_back(x);
    }
  }
  measure.SetAxis(spread, std::nullopt, std::nullopt);
  measure.reference_ = measure.EmptyTally();
  for (const double x : spread) measure.CountMeasured(x, measure.reference_);
  return measure;
}

std::optional<double> ColumnMeasure::Score(const ColumnTally& output) const {
  // No score when the measure says it cannot be scored.
  if (!Scored()) return std::nullopt;
  if (basis_ == ComparisonBasis::Categories) {
    return ScoreOf(TotalVariationDistance(reference_.buckets, output.buckets));
  }
  return ScoreOf(KolmogorovSmirnovStatistic(reference_.buckets, output.buckets));
}

std::string ColumnMeasure::AxisText(double value) const {
  if (kind_ == ColumnDataKind::DateTime && basis_ == ComparisonBasis::Values) {
    // Date axes floor to the day and print ISO dates; days outside the DateTime range print as
    // numbers below.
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
    // Whole bins are inclusive: start 10 and width 5 read 10 – 14, and width 1 reads one value.
    const double last = start + width_ - 1;
    return width_ == 1 ? AxisText(start) : AxisText(start) + " \u2013 " + AxisText(last);
  }
  return AxisText(start) + " \u2013 " + AxisText(start + width_);
}

std::string ColumnMeasure::BelowLabel() const { return "below " + AxisText(low_); }

std::string ColumnMeasure::AboveLabel() const {
  // Whole bins end one unit below top: low 0, width 5 and three bins give top 15 and "above 14".
  const double top = low_ + width_ * static_cast<double>(bin_count_);
  return "above " + AxisText(whole_bins_ ? top - 1 : top);
}

}  // namespace tabloom
