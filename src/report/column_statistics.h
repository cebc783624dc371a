// What the report counts of one column, in the sample and in the output
// alike: blanks, distinct values, and either the distribution of a number
// measured from each cell (the value, or a text's length) or the shares of
// its categories. Every statistic is a count, so the counts of blocks of
// rows add up to the counts of all rows.
#ifndef TABLOOM_REPORT_COLUMN_STATISTICS_H_
#define TABLOOM_REPORT_COLUMN_STATISTICS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiling/column_profile.h"
#include "report/distinct_values.h"
#include "report/text_lookup.h"
#include "table/sample_column.h"
#include "table/table_cell_value.h"

namespace tabloom {

enum class ComparisonBasis : std::int32_t {
  Values,      ///< Numbers and dates: 1 - the Kolmogorov-Smirnov statistic.
  Lengths,     ///< Texts: 1 - the Kolmogorov-Smirnov statistic of their lengths.
  Categories,  ///< Categories and booleans: 1 - the total variation distance.
};

/// How the columns of `kind` are compared.
ComparisonBasis BasisOf(ColumnDataKind kind);

/// A 64-bit hash of a cell's value, equal for equal values: whole numbers
/// held as integers and as doubles hash alike, blank cells all hash alike.
std::uint64_t CellHash(const TableCellValue& value);

/// Whether two cells show the same value, in the sense of `CellHash`.
bool SameCellValue(const TableCellValue& a, const TableCellValue& b);

/// The counts of one column's cells under one `ColumnMeasure`.
struct ColumnTally {
  std::int64_t cells = 0;
  std::int64_t blanks = 0;
  /// Present cells that hold nothing the column is measured by (a text in
  /// a number column).
  std::int64_t unmeasured = 0;
  /// Per point bucket (values and lengths) or per category with "other"
  /// last.
  std::vector<std::int64_t> buckets;
  /// Per display bin, then below the first and above the last.
  std::vector<std::int64_t> bins;
  DistinctValues distinct;
  /// The first present values, in row order, as text.
  std::vector<std::string> examples;

  std::int64_t Present() const { return cells - blanks; }
  /// Adds the counts of `other`, a tally of the same measure, leaving
  /// `examples` alone.
  void Merge(const ColumnTally& other);
};

/// How one column is measured and binned, fixed before any row is made, and
/// the reference counts (the sample's, or the profile's) that the output is
/// compared with. Immutable once built.
class ColumnMeasure {
 public:
  static constexpr std::uint16_t kBins = 10;
  /// Distinct values of the reference kept as points of the exact
  /// comparison; more are thinned to this many quantiles.
  static constexpr std::size_t kMaxPoints = 1024;
  static constexpr std::size_t kExamples = 4;

  /// Measured on the sample's cells of the column; the profile widens the
  /// axis to what the output may hold (`output_rows` continue an id column).
  static ColumnMeasure FromSample(const ColumnProfile& profile, const SampleColumn& sample,
                                  std::int64_t output_rows);
  /// Measured on what the profile holds: its range as evenly spread values,
  /// its categories by weight, its true share, the lengths of its text
  /// samples. The reference then counts no cells (no blanks are known).
  static ColumnMeasure FromProfile(const ColumnProfile& profile, std::int64_t output_rows);

  ComparisonBasis Basis() const { return basis_; }
  ColumnDataKind Kind() const { return kind_; }
  /// False for identifier columns, whose output continues after the sample
  /// on purpose and is not scored.
  bool Scored() const { return kind_ != ColumnDataKind::SequentialInteger; }
  bool IsFromProfile() const { return from_profile_; }

  /// Counts one cell into `tally`, a tally made by `EmptyTally`.
  void Count(const TableCellValue& value, ColumnTally& tally) const;
  /// A tally with its buckets, bins and distinct count set up for this
  /// measure, counting nothing.
  ColumnTally EmptyTally() const;
  const ColumnTally& Reference() const { return reference_; }

  /// 1 - the distance between the reference and `output`; nothing when
  /// either counts no measured cell or the column is not scored.
  std::optional<double> Score(const ColumnTally& output) const;

  /// Display bins in use (at most `kBins`) and their labels.
  std::size_t BinCount() const { return bin_count_; }
  std::string BinLabel(std::size_t bin) const;
  /// The label of the below / above bins.
  std::string BelowLabel() const;
  std::string AboveLabel() const;
  /// Categories in reference order, "other" not included.
  const std::vector<std::string>& Categories() const { return categories_.Texts(); }

 private:
  ColumnMeasure(const ColumnProfile& profile, bool from_profile);
  std::optional<double> Measure(const TableCellValue& value) const;
  std::size_t CellOf(double x) const;
  std::uint32_t BucketOf(double x) const;
  std::uint16_t BinOf(double x) const;
  void CountMeasured(double x, ColumnTally& tally) const;
  /// As `CountMeasured`, for a whole number.
  void CountWhole(std::int64_t x, ColumnTally& tally) const;
  void CountCategory(const TableCellValue& value, ColumnTally& tally) const;
  void CountDistinct(const TableCellValue& value, DistinctValues& distinct) const;
  std::string AxisText(double value) const;
  void SetAxis(std::vector<double> values, std::optional<double> low, std::optional<double> high);
  void SetCategories(std::vector<std::string> categories);
  void CountReference(const std::vector<TableCellValue>& values);

  ComparisonBasis basis_ = ComparisonBasis::Values;
  ColumnDataKind kind_ = ColumnDataKind::Text;
  bool from_profile_ = false;
  // Sorted distinct points; bucket 2i counts values between point i - 1 and
  // point i, bucket 2i + 1 values equal to point i.
  std::vector<double> points_;
  // Even cells from the first point to the last: cell c of a value x is
  // `(x - points_.front()) * cell_scale_`, cut to [0, cell count] and
  // shifted by one (0 below the first point). Since the cell only grows with
  // x, the points before x are all those of lower cells and some of x's own:
  // `cell_starts_[c]` points lie in cells below c. A binary search over the
  // few points of x's own cell then finds x's bucket.
  double cell_scale_ = 0;
  std::size_t cell_count_ = 0;
  std::vector<std::uint32_t> cell_starts_;
  bool whole_bins_ = false;  // Bins of whole units (whole numbers, days, lengths).
  double low_ = 0;
  double width_ = 1;
  double inverse_width_ = 1;
  double high_ = 0;  // The top of the axis, in the last bin.
  std::size_t bin_count_ = 1;
  // Whole axes (lengths, whole numbers, days): the first whole value, and
  // how many from there are counted as distinct in a bitmap (none for
  // lengths, or when the axis is too wide).
  std::int64_t whole_low_ = 0;
  std::uint64_t whole_span_ = 0;
  // The bucket (high 12 bits) and the bin (low 4 bits) of whole values
  // from `whole_low_` on.
  std::vector<std::uint16_t> whole_codes_;
  TextLookup categories_;
  std::optional<std::uint32_t> true_category_;  // Of "TRUE" and "FALSE".
  std::optional<std::uint32_t> false_category_;
  ColumnTally reference_;
};

}  // namespace tabloom

#endif  // TABLOOM_REPORT_COLUMN_STATISTICS_H_
