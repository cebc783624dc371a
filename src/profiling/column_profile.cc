/*
 * Names the profile enumerations, builds shared read-only text lists, and defines how
 * ColumnProfile values are built, compared and hashed. TextListBuilder gathers views and owned
 * copies into one SharedTexts and hands it off whole in Build; profiles then share such lists and
 * compare them by pointer, so the hash mixes in those same pointers. IdColumnStart reads a
 * finished id profile to choose where new ids begin.
 */
#include "profiling/column_profile.h"

#include <cmath>
#include <functional>

namespace tabloom {
namespace {

// Plain == would make a profile holding NaN unequal to itself; 0 and -0 already compare equal.
bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void Combine(std::size_t& seed, std::size_t value) {
  // Mixes value into seed; the shifts spread earlier bits, so the order in which members are
  // combined changes the result.
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t HashDouble(double value) {
  // Every NaN hashes alike, whatever its bits, since SameDouble treats all NaNs as equal.
  if (std::isnan(value)) return 0x7ff8;
  if (value == 0) return 0;  // 0 and -0 are equal, so they hash alike.
  return std::hash<double>{}(value);
}

}  // namespace

std::string_view KindName(ColumnDataKind kind) {
  switch (kind) {
    case ColumnDataKind::Boolean: return "Boolean";
    case ColumnDataKind::SequentialInteger: return "SequentialInteger";
    case ColumnDataKind::Integer: return "Integer";
    case ColumnDataKind::Decimal: return "Decimal";
    case ColumnDataKind::Currency: return "Currency";
    case ColumnDataKind::DateTime: return "DateTime";
    case ColumnDataKind::Guid: return "Guid";
    case ColumnDataKind::Email: return "Email";
    case ColumnDataKind::Categorical: return "Categorical";
    case ColumnDataKind::PersonName: return "PersonName";
    case ColumnDataKind::FirstName: return "FirstName";
    case ColumnDataKind::LastName: return "LastName";
    case ColumnDataKind::UsState: return "UsState";
    case ColumnDataKind::Phone: return "Phone";
    case ColumnDataKind::Address: return "Address";
    case ColumnDataKind::Text: return "Text";
  }
  // A value cast from outside the enumeration matches no case and falls through to here.
  return "Unknown";
}

std::string_view RoleName(ColumnRole role) {
  switch (role) {
    case ColumnRole::None: return "none";
    case ColumnRole::Id: return "id";
    case ColumnRole::Status: return "status";
  }
  return "unknown";
}

std::string_view DisplayFormatName(NumberDisplayFormat format) {
  switch (format) {
    case NumberDisplayFormat::General: return "General";
    case NumberDisplayFormat::Integer: return "Integer";
    case NumberDisplayFormat::Currency: return "Currency";
    case NumberDisplayFormat::Date: return "Date";
  }
  return "Unknown";
}

TextListBuilder::TextListBuilder(std::shared_ptr<const void> keeper)
    : texts_(std::make_shared<SharedTexts>()) {
  texts_->keeper = std::move(keeper);
}

void TextListBuilder::AddCopy(std::string text) {
  // emplace_back returns the stored string, and because a deque never moves its elements, the view
  // taken of it stays valid as more texts arrive.
  texts_->views.push_back(texts_->owned.emplace_back(std::move(text)));
}

TextList TextListBuilder::Build() {
  TextList list = std::move(texts_);
  // A fresh SharedTexts replaces the one handed off, so later adds cannot change a list already
  // built.
  texts_ = std::make_shared<SharedTexts>();
  return list;
}

const TextList& ColumnProfile::EmptyTextList() {
  // Every defaulted list member points at this one object, so two default profiles share the
  // pointer and compare equal by identity.
  static const TextList empty = std::make_shared<const SharedTexts>();
  return empty;
}

const WeightList& ColumnProfile::EmptyWeightList() {
  static const WeightList empty = std::make_shared<const std::vector<std::int32_t>>();
  return empty;
}

// Every text is copied into the list, so it needs no keeper.
TextList ColumnProfile::MakeTextList(std::vector<std::string> texts) {
  TextListBuilder builder;
  builder.Reserve(texts.size());
  for (std::string& text : texts) builder.AddCopy(std::move(text));
  return builder.Build();
}

WeightList ColumnProfile::MakeWeightList(std::vector<std::int32_t> weights) {
  return std::make_shared<const std::vector<std::int32_t>>(std::move(weights));
}

ColumnProfile::ColumnProfile(std::string column_name) {
  members_.column_name = std::move(column_name);
}

ColumnProfile::ColumnProfile(Members members) : members_(std::move(members)) {
  // Accessors dereference the lists without a check, so nulls are swapped for the shared empties;
  // patterns may stay null.
  if (!members_.categories) members_.categories = EmptyTextList();
  if (!members_.category_weights) members_.category_weights = EmptyWeightList();
  if (!members_.text_samples) members_.text_samples = EmptyTextList();
}

bool operator==(const ColumnProfile& a, const ColumnProfile& b) {
  const ColumnProfile::Members& x = a.members_;
  const ColumnProfile::Members& y = b.members_;
  // kind_reason takes no part, so two profiles that were reached by different steps still compare
  // equal.
  return x.column_name == y.column_name && x.kind == y.kind &&
         SameDouble(x.true_ratio, y.true_ratio) && x.integer_min == y.integer_min &&
         x.integer_max == y.integer_max && x.next_sequential_value == y.next_sequential_value &&
         SameDouble(x.decimal_min, y.decimal_min) && SameDouble(x.decimal_max, y.decimal_max) &&
         x.date_min == y.date_min && x.date_max == y.date_max && x.categories == y.categories &&
         x.category_weights == y.category_weights && x.text_samples == y.text_samples &&
         x.display_format == y.display_format && x.patterns == y.patterns && x.role == y.role;
}

// Hashes every member that equality compares, in the same order: lists by pointer to match
// identity equality, doubles through HashDouble, date-times by ticks.
std::size_t ColumnProfile::Hash() const {
  const Members& m = members_;
  std::size_t seed = std::hash<std::string>{}(m.column_name);
  Combine(seed, static_cast<std::size_t>(m.kind));
  Combine(seed, HashDouble(m.true_ratio));
  Combine(seed, std::hash<std::int64_t>{}(m.integer_min));
  Combine(seed, std::hash<std::int64_t>{}(m.integer_max));
  Combine(seed, std::hash<std::int64_t>{}(m.next_sequential_value));
  Combine(seed, HashDouble(m.decimal_min));
  Combine(seed, HashDouble(m.decimal_max));
  Combine(seed, std::hash<std::int64_t>{}(m.date_min.Ticks()));
  Combine(seed, std::hash<std::int64_t>{}(m.date_max.Ticks()));
  Combine(seed, std::hash<const void*>{}(m.categories.get()));
  Combine(seed, std::hash<const void*>{}(m.category_weights.get()));
  Combine(seed, std::hash<const void*>{}(m.text_samples.get()));
  Combine(seed, static_cast<std::size_t>(m.display_format));
  Combine(seed, std::hash<const void*>{}(m.patterns.get()));
  Combine(seed, static_cast<std::size_t>(m.role));
  return seed;
}

// With next 0 and max 41 the start is 42, and with next 50 and max 41 it is 50. A max at the
// largest int64 wraps to the smallest value, which is not positive, so the start becomes 1; a max
// of -5 gives -4, which is also lifted to 1.
std::int64_t IdColumnStart(const ColumnProfile& id_profile) {
  const std::int64_t next = id_profile.NextSequentialValue();
  const std::int64_t max = id_profile.IntegerMax();
  std::int64_t start = next;
  if (next <= max) {
    // IntegerMax + 1 wraps at the top of the range and then falls to 1 below.
    start = static_cast<std::int64_t>(static_cast<std::uint64_t>(max) + 1);
  }
  return start <= 0 ? 1 : start;
}

}  // namespace tabloom
