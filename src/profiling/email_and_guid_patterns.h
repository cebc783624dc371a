// Whole-text tests that recognise e-mail addresses and GUIDs among a column's
// texts. Like every fixed pattern of the profiler, each also accepts its text
// followed by one final line feed.
#ifndef TABLOOM_PROFILING_EMAIL_AND_GUID_PATTERNS_H_
#define TABLOOM_PROFILING_EMAIL_AND_GUID_PATTERNS_H_

#include <string_view>

namespace tabloom {

/// `EmailPattern`, ^[^@\s]+@[^@\s]+\.[^@\s]+$: a local part and a domain part
/// joined by one "@", neither holding "@" or white space, the domain holding
/// a "." that is neither its first nor its last character.
bool MatchesEmailPattern(std::string_view text);

/// `GuidPattern`: groups of 8, 4, 4, 4 and 12 hexadecimal digits of either
/// case joined by "-", with no braces and nothing around them.
bool MatchesGuidPattern(std::string_view text);

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_EMAIL_AND_GUID_PATTERNS_H_
