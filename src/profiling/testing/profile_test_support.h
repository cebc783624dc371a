// Test-only helpers for column profiles: a diagnostic text that names every
// member, for comparing profiles in test failures and traces.
#ifndef TABLOOM_PROFILING_TESTING_PROFILE_TEST_SUPPORT_H_
#define TABLOOM_PROFILING_TESTING_PROFILE_TEST_SUPPORT_H_

#include <string>

#include "profiling/column_profile.h"

namespace tabloom {

/// "ColumnProfile { ColumnName = ..., Kind = ..., ... }", every member in
/// declaration order. Enumerations print their names, numbers their
/// invariant text, date-times as MM/dd/yyyy HH:mm:ss, and lists only their
/// type ("List<string>", "List<int>").
std::string DiagnosticText(const ColumnProfile& profile);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_TESTING_PROFILE_TEST_SUPPORT_H_
