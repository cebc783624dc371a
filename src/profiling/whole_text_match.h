// Whole-text matching shared by the fixed patterns of the profiler: a pattern
// anchored with "^" and "$" matches the whole text, and "$" also matches just
// before one line feed that ends the text.
#ifndef TABLOOM_PROFILING_WHOLE_TEXT_MATCH_H_
#define TABLOOM_PROFILING_WHOLE_TEXT_MATCH_H_

#include <string_view>

namespace tabloom {

/// True when `matches_whole(text)` holds, or `text` ends with one line feed
/// and `matches_whole` holds for the text before it.
template <typename Predicate>
bool MatchesWholeText(std::string_view text, Predicate&& matches_whole) {
  if (matches_whole(text)) return true;
  return !text.empty() && text.back() == '\n' && matches_whole(text.substr(0, text.size() - 1));
}

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_WHOLE_TEXT_MATCH_H_
