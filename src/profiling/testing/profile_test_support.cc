/*
 * Builds the one-line diagnostic text of a column profile, writing numbers through the invariant
 * number formatters and dates in a fixed month-first layout.
 */
#include "profiling/testing/profile_test_support.h"

#include <cstdio>
#include <sstream>

#include "table/number_text.h"

namespace tabloom {
namespace {

// The general date-time form of the invariant conventions, such as
// 01/15/2024 00:00:00.
std::string FormatDiagnosticDate(DateTime value) {
  // 32 bytes hold the 19-character date-time and its terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", value.Month(), value.Day(),
                value.Year(), value.Hour(), value.Minute(), value.Second());
  return text;
}

}  // namespace

std::string DiagnosticText(const ColumnProfile& profile) {
  const ColumnProfile::Members& m = profile.members();
  std::ostringstream out;
  // Lists print only their element type, so profiles whose lists differ in content give the same
  // text.
  out << "ColumnProfile { ColumnName = " << m.column_name << ", Kind = " << KindName(m.kind)
      << ", TrueRatio = " << FormatRealNumber(m.true_ratio)
      << ", IntegerMin = " << FormatWholeNumber(m.integer_min)
      << ", IntegerMax = " << FormatWholeNumber(m.integer_max)
      << ", NextSequentialValue = " << FormatWholeNumber(m.next_sequential_value)
      << ", DecimalMin = " << FormatRealNumber(m.decimal_min)
      << ", DecimalMax = " << FormatRealNumber(m.decimal_max)
      << ", DateMin = " << FormatDiagnosticDate(m.date_min)
      << ", DateMax = " << FormatDiagnosticDate(m.date_max)
      << ", Categories = List<string>, CategoryWeights = List<int>"
      << ", TextSamples = List<string>, DisplayFormat = " << DisplayFormatName(m.display_format)
      << " }";
  return out.str();
}

}  // namespace tabloom
