/*
 * Checks how ColumnProfile is built, copied, compared, hashed and printed, through its public
 * accessors and its raw `members()`. A profile is built from a name or from a `Members` value, and
 * `With` makes changed copies. Equality compares each member, but list members compare by pointer,
 * so the shared empty lists and any list copied by `With` matter. The tests also check
 * `IdColumnStart` on sequential id columns, and the one-line text `DiagnosticText` gives.
 */
#include "profiling/column_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "profiling/testing/profile_test_support.h"

namespace tabloom {
namespace {

using Members = ColumnProfile::Members;

// A profile built from a name alone is a Boolean column whose numbers are zero and whose dates are
// unset. Each of its lists points at the one empty list shared by its element type.
TEST(ColumnProfileTest, StartsFromDefaults) {
  const ColumnProfile profile("Amount");
  EXPECT_EQ(profile.ColumnName(), "Amount");
  EXPECT_EQ(profile.Kind(), ColumnDataKind::Boolean);
  EXPECT_EQ(profile.DisplayFormat(), NumberDisplayFormat::General);
  EXPECT_EQ(profile.TrueRatio(), 0.0);
  EXPECT_EQ(profile.IntegerMin(), 0);
  EXPECT_EQ(profile.IntegerMax(), 0);
  EXPECT_EQ(profile.NextSequentialValue(), 0);
  EXPECT_EQ(profile.DecimalMin(), 0.0);
  EXPECT_EQ(profile.DecimalMax(), 0.0);
  EXPECT_TRUE(profile.DateMin().IsUnset());
  EXPECT_TRUE(profile.DateMax().IsUnset());
  EXPECT_TRUE(profile.Categories().empty());
  EXPECT_TRUE(profile.CategoryWeights().empty());
  EXPECT_TRUE(profile.TextSamples().empty());
  // One shared empty list per element type.
  EXPECT_EQ(profile.members().categories, ColumnProfile::EmptyTextList());
  EXPECT_EQ(profile.members().text_samples, ColumnProfile::EmptyTextList());
  EXPECT_EQ(profile.members().category_weights, ColumnProfile::EmptyWeightList());
}

// Null list pointers read as empty lists. Such a profile equals one built from the name alone, so
// equality treats a null list and the shared empty list the same.
TEST(ColumnProfileTest, NullListStandsForTheSharedEmptyList) {
  Members members;
  members.column_name = "x";
  members.categories = nullptr;
  members.category_weights = nullptr;
  members.text_samples = nullptr;
  const ColumnProfile profile(members);
  EXPECT_TRUE(profile.Categories().empty());
  EXPECT_TRUE(profile.CategoryWeights().empty());
  EXPECT_TRUE(profile.TextSamples().empty());
  EXPECT_EQ(profile, ColumnProfile("x"));
}

// `With` runs the lambda on a copy of the members and leaves the original alone. Lists the lambda
// does not replace keep the same pointers, and an empty lambda gives an equal profile.
TEST(ColumnProfileTest, WithChangesOnlyTheNamedMembersAndSharesLists) {
  const ColumnProfile original = ColumnProfile("State").With([](Members& m) {
    m.kind = ColumnDataKind::Categorical;
    m.categories = ColumnProfile::MakeTextList({"NY", "CA"});
    m.category_weights = ColumnProfile::MakeWeightList({2, 1});
    m.text_samples = ColumnProfile::MakeTextList({"NY"});
  });
  const ColumnProfile copy = original.With([](Members& m) { m.kind = ColumnDataKind::UsState; });

  EXPECT_EQ(copy.Kind(), ColumnDataKind::UsState);
  EXPECT_EQ(original.Kind(), ColumnDataKind::Categorical);
  EXPECT_EQ(copy.members().categories, original.members().categories);
  EXPECT_EQ(copy.members().category_weights, original.members().category_weights);
  EXPECT_EQ(copy.members().text_samples, original.members().text_samples);
  EXPECT_EQ(copy, original.With([](Members& m) { m.kind = ColumnDataKind::UsState; }));
  EXPECT_EQ(original.With([](Members&) {}), original);
}

// Each build makes new lists with the same contents. The profiles are unequal because lists
// compare by pointer, yet their `Categories()` still compare equal by contents.
TEST(ColumnProfileTest, ListsCompareByIdentity) {
  const auto build = [] {
    return ColumnProfile("Status").With([](Members& m) {
      m.kind = ColumnDataKind::Categorical;
      m.categories = ColumnProfile::MakeTextList({"a", "b"});
      m.category_weights = ColumnProfile::MakeWeightList({1, 1});
    });
  };
  const ColumnProfile first = build();
  const ColumnProfile second = build();
  EXPECT_FALSE(first == second);
  EXPECT_EQ(first.Categories(), second.Categories());
}

// Changing any one member makes a profile unequal; each member is compared.
TEST(ColumnProfileTest, EveryMemberTakesPartInEquality) {
  struct Case {
    const char* member;
    std::function<void(Members&)> change;
  };
  // A fresh empty list from MakeTextList or MakeWeightList is a different pointer from the shared
  // empty list, so it counts as a change.
  const Case cases[] = {
      {"ColumnName", [](Members& m) { m.column_name = "amount"; }},
      {"Kind", [](Members& m) { m.kind = ColumnDataKind::Text; }},
      {"TrueRatio", [](Members& m) { m.true_ratio = 0.5; }},
      {"IntegerMin", [](Members& m) { m.integer_min = -1; }},
      {"IntegerMax", [](Members& m) { m.integer_max = 1; }},
      {"NextSequentialValue", [](Members& m) { m.next_sequential_value = 1; }},
      {"DecimalMin", [](Members& m) { m.decimal_min = 0.5; }},
      {"DecimalMax", [](Members& m) { m.decimal_max = 0.5; }},
      {"DateMin", [](Members& m) { m.date_min = DateTime(DateTime::kTicksPerDay); }},
      {"DateMax", [](Members& m) { m.date_max = DateTime(DateTime::kTicksPerDay); }},
      {"Categories", [](Members& m) { m.categories = ColumnProfile::MakeTextList({}); }},
      {"CategoryWeights",
       [](Members& m) { m.category_weights = ColumnProfile::MakeWeightList({}); }},
      {"TextSamples", [](Members& m) { m.text_samples = ColumnProfile::MakeTextList({}); }},
      {"DisplayFormat", [](Members& m) { m.display_format = NumberDisplayFormat::Date; }},
      // The role changes what is generated, so it counts too.
      {"Role", [](Members& m) { m.role = ColumnRole::Id; }},
  };
  // Each case changes one member of a default profile. `SCOPED_TRACE` names the member whose case
  // fails.
  const ColumnProfile base("Amount");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_FALSE(base == base.With(c.change));
  }
}

// The cases show the start is the larger of integer_max + 1 and next_sequential_value, but never
// below 1. For example, max 5 with next 3 gives 6, and max -5 with next -3 gives 1.
TEST(ColumnProfileTest, IdColumnStartsPastTheSampleIds) {
  constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t integer_max;
    std::int64_t next_sequential_value;
    std::int64_t start;
  };
  const Case cases[] = {
      {5, 6, 6},
      {5, 3, 6},  // a stale next value never repeats a sample id
      {5, 20, 20},
      {0, 0, 1},
      {-5, -3, 1},
      {-5, 0, 1},
      {kMax64 - 1, 0, kMax64},
      // Past the largest id there is nowhere to go but back to 1.
      {kMax64, 0, 1},
  };
  // The trace shows the two inputs, since the expected start alone does not identify a case.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.integer_max << ", " << c.next_sequential_value);
    const ColumnProfile profile = ColumnProfile("Id").With([&](Members& m) {
      m.kind = ColumnDataKind::SequentialInteger;
      m.integer_max = c.integer_max;
      m.next_sequential_value = c.next_sequential_value;
    });
    EXPECT_EQ(IdColumnStart(profile), c.start);
  }
}

// NaN equals NaN, 0.0 equals -0.0, and dates with the same ticks but different DateTimeKind are
// equal. `Hash` agrees in each of these cases, and `std::hash<ColumnProfile>` returns `Hash()`.
TEST(ColumnProfileTest, EqualityAndHashTreatSpecialValuesAlike) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ColumnProfile a = ColumnProfile("x").With([&](Members& m) {
    m.decimal_min = nan;
    m.decimal_max = 0.0;
    m.date_min = DateTime(DateTime::kTicksPerDay, DateTimeKind::Local);
  });
  const ColumnProfile b = ColumnProfile("x").With([&](Members& m) {
    m.decimal_min = nan;
    m.decimal_max = -0.0;
    m.date_min = DateTime(DateTime::kTicksPerDay, DateTimeKind::Unspecified);
  });
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(std::hash<ColumnProfile>{}(a), a.Hash());
}

// Members appear in a fixed order, and `Role` is not among them even though it takes part in
// equality. Lists show only their type name, never their contents, and an unset date prints as
// 01/01/0001 00:00:00.
TEST(ColumnProfileTest, DiagnosticTextListsMembersInOrder) {
  EXPECT_EQ(DiagnosticText(ColumnProfile("Amount")),
            "ColumnProfile { ColumnName = Amount, Kind = Boolean, TrueRatio = 0, IntegerMin = 0, "
            "IntegerMax = 0, NextSequentialValue = 0, DecimalMin = 0, DecimalMax = 0, "
            "DateMin = 01/01/0001 00:00:00, DateMax = 01/01/0001 00:00:00, "
            "Categories = List<string>, CategoryWeights = List<int>, TextSamples = List<string>, "
            "DisplayFormat = General }");

  // Each changed member checks one formatting rule: a fraction, a negative value, the int64
  // maximum, an exponent and a set date.
  const ColumnProfile profile = ColumnProfile("Signup").With([](Members& m) {
    m.kind = ColumnDataKind::DateTime;
    m.true_ratio = 0.7;
    m.integer_min = -5;
    // This is the int64 maximum, and the text must print all its digits rather than a rounded
    // form.
    m.next_sequential_value = 9223372036854775807;
    // Large doubles print in exponent form, "1E+20".
    m.decimal_max = 1e20;
    // A set date prints as MM/dd/yyyy HH:mm:ss with zero-padded fields.
    m.date_min = DateTime::FromParts(2024, 1, 15, 9, 5, 7);
    m.text_samples = ColumnProfile::MakeTextList({"x"});
    m.display_format = NumberDisplayFormat::Date;
  });
  EXPECT_EQ(DiagnosticText(profile),
            "ColumnProfile { ColumnName = Signup, Kind = DateTime, TrueRatio = 0.7, "
            "IntegerMin = -5, IntegerMax = 0, NextSequentialValue = 9223372036854775807, "
            "DecimalMin = 0, DecimalMax = 1E+20, DateMin = 01/15/2024 09:05:07, "
            "DateMax = 01/01/0001 00:00:00, Categories = List<string>, "
            "CategoryWeights = List<int>, TextSamples = List<string>, DisplayFormat = Date }");
}

}  // namespace
}  // namespace tabloom
