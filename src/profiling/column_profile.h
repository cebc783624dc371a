// What is learned about one column of the sample table: its kind, ranges,
// categories, text samples and display format. Read by the row generator and
// the workbook writer.
#ifndef TABLOOM_PROFILING_COLUMN_PROFILE_H_
#define TABLOOM_PROFILING_COLUMN_PROFILE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/date_time.h"
#include "table/number_display_format.h"

namespace tabloom {

struct LearnedPatterns;

enum class ColumnDataKind : std::int32_t {
  Boolean = 0,
  SequentialInteger = 1,
  Integer = 2,
  Decimal = 3,
  Currency = 4,
  DateTime = 5,
  Guid = 6,
  Email = 7,
  Categorical = 8,
  PersonName = 9,
  FirstName = 10,
  LastName = 11,
  UsState = 12,
  Phone = 13,
  Address = 14,
  Text = 15,
};

/// What a column stands for beyond its kind, judged once from its header
/// while profiling and kept with the profile, so that a saved profile keeps
/// it whatever its column is renamed to.
enum class ColumnRole : std::int32_t {
  None = 0,
  /// An id-named column. The first one continues the ids that every row
  /// carries (mock names, free text and lone categories use them).
  Id = 1,
  /// A status column: a lone category is kept rather than varied.
  Status = 2,
};

/// The enumerator's name, such as "Text"; "Unknown" for values outside the
/// enumeration.
std::string_view KindName(ColumnDataKind kind);
/// "none", "id" or "status", as saved profiles write roles.
std::string_view RoleName(ColumnRole role);
std::string_view DisplayFormatName(NumberDisplayFormat format);

/// Why a column has its kind, recorded by the profiling step that decided
/// it so that a user can check the decision (`--explain`).
struct KindReason {
  enum class Basis : std::int32_t {
    Unrecorded,     ///< Built by hand.
    NoPresentCell,  ///< The column holds no present cell.
    CellTypes,      ///< The share of one cell type, and what those cells hold.
    HeaderHint,     ///< The wording of the header.
    ValueShape,     ///< The shape of the column's texts.
    ProfileFile,    ///< Loaded from a saved profile.
  };
  Basis basis = Basis::Unrecorded;
  /// What decided, in words: "12 of 12 cells are numbers, whole, a gapless
  /// run", "id header", "texts shaped like phone numbers".
  std::string detail;

  friend bool operator==(const KindReason&, const KindReason&) = default;
};

/// The texts of a text list, in order. Each view points into `owned` or
/// into storage that `keeper` keeps alive (such as the sample table's
/// texts), so a text that many cells repeat is stored once however often the
/// list names it. Built in place by `TextListBuilder`; never copied, since
/// the views would still point into the original.
struct SharedTexts {
  SharedTexts() = default;
  SharedTexts(const SharedTexts&) = delete;
  SharedTexts& operator=(const SharedTexts&) = delete;

  std::shared_ptr<const void> keeper;
  std::deque<std::string> owned;  // A deque never moves its elements.
  std::vector<std::string_view> views;
};

/// Read-only lists that copies of a profile share. Equality of profiles
/// compares them by identity, not by content.
using TextList = std::shared_ptr<const SharedTexts>;
using WeightList = std::shared_ptr<const std::vector<std::int32_t>>;

/// Makes a `TextList` from views of kept texts and copies of others.
class TextListBuilder {
 public:
  /// `keeper` keeps the texts of every view added by `Add` alive.
  explicit TextListBuilder(std::shared_ptr<const void> keeper = nullptr);

  /// Appends a view. REQUIRES: `text` lives as long as the keeper.
  void Add(std::string_view text) { texts_->views.push_back(text); }
  /// Appends a copy of `text`.
  void AddCopy(std::string text);
  void Reserve(std::size_t count) { texts_->views.reserve(count); }

  /// The list; the builder is empty afterwards.
  TextList Build();

 private:
  std::shared_ptr<SharedTexts> texts_;
};

/// An immutable column profile. Every change makes a copy (`With`).
class ColumnProfile {
 public:
  /// The members, in declaration order (the order of equality and text form).
  struct Members {
    std::string column_name;
    ColumnDataKind kind = ColumnDataKind::Boolean;
    double true_ratio = 0;
    std::int64_t integer_min = 0;
    std::int64_t integer_max = 0;
    std::int64_t next_sequential_value = 0;
    double decimal_min = 0;
    double decimal_max = 0;
    DateTime date_min{};
    DateTime date_max{};
    TextList categories = EmptyTextList();
    WeightList category_weights = EmptyWeightList();
    TextList text_samples = EmptyTextList();
    NumberDisplayFormat display_format = NumberDisplayFormat::General;
    /// What `--keep-patterns` learned (learned_patterns.h); null when
    /// nothing was, and the column then generates by its kind alone.
    /// Compared by identity, like the lists; not printed.
    std::shared_ptr<const LearnedPatterns> patterns;
    ColumnRole role = ColumnRole::None;
    /// Describes the decision only; not compared, hashed or printed, since
    /// two profiles that generate alike are equal however they were reached.
    KindReason kind_reason;
  };

  /// The one shared empty list of each element type, the default of every
  /// list member.
  static const TextList& EmptyTextList();
  static const WeightList& EmptyWeightList();
  static TextList MakeTextList(std::vector<std::string> texts);
  static WeightList MakeWeightList(std::vector<std::int32_t> weights);

  /// A profile with every member at its default and `column_name` set.
  explicit ColumnProfile(std::string column_name);
  /// A profile holding `members`. A null list stands for the shared empty
  /// list of its element type.
  explicit ColumnProfile(Members members);

  /// A copy of this profile with the changes that `change(Members&)` makes;
  /// lists that it leaves alone are shared with this profile.
  template <typename Change>
  ColumnProfile With(Change&& change) const {
    Members copy = members_;
    std::forward<Change>(change)(copy);
    return ColumnProfile(std::move(copy));
  }

  const Members& members() const { return members_; }
  const std::string& ColumnName() const { return members_.column_name; }
  ColumnDataKind Kind() const { return members_.kind; }
  double TrueRatio() const { return members_.true_ratio; }
  std::int64_t IntegerMin() const { return members_.integer_min; }
  std::int64_t IntegerMax() const { return members_.integer_max; }
  std::int64_t NextSequentialValue() const { return members_.next_sequential_value; }
  double DecimalMin() const { return members_.decimal_min; }
  double DecimalMax() const { return members_.decimal_max; }
  DateTime DateMin() const { return members_.date_min; }
  DateTime DateMax() const { return members_.date_max; }
  const std::vector<std::string_view>& Categories() const { return members_.categories->views; }
  const std::vector<std::int32_t>& CategoryWeights() const { return *members_.category_weights; }
  const std::vector<std::string_view>& TextSamples() const { return members_.text_samples->views; }
  NumberDisplayFormat DisplayFormat() const { return members_.display_format; }
  /// Null when nothing was learned beyond the kind's members.
  const LearnedPatterns* Patterns() const { return members_.patterns.get(); }
  ColumnRole Role() const { return members_.role; }
  const KindReason& Reason() const { return members_.kind_reason; }

  /// Member-wise equality in declaration order: exact text, NaN equal to
  /// NaN, date-times by ticks, lists by identity.
  friend bool operator==(const ColumnProfile& a, const ColumnProfile& b);

  /// A hash consistent with `operator==`.
  std::size_t Hash() const;

 private:
  Members members_;
};

/// The id of the first row of a column that continues ids: the largest of
/// `NextSequentialValue`, `IntegerMax` + 1 and 1, so generated ids go on past
/// the sample ids without repeating them (past the largest 64-bit id, from 1).
std::int64_t IdColumnStart(const ColumnProfile& id_profile);

}  // namespace tabloom

template <>
struct std::hash<tabloom::ColumnProfile> {
  std::size_t operator()(const tabloom::ColumnProfile& profile) const { return profile.Hash(); }
};

#endif  // TABLOOM_PROFILING_COLUMN_PROFILE_H_
