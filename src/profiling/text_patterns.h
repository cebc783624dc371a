// What `--keep-patterns` learns about a column of texts: the template of its
// codes, whether its values must stay distinct, the style of its e-mail
// addresses, whose generated persons its names and addresses show, and
// whether its free text is made from its words (text_pattern_learning.h
// learns them).
#ifndef TABLOOM_PROFILING_TEXT_PATTERNS_H_
#define TABLOOM_PROFILING_TEXT_PATTERNS_H_

#include <optional>
#include <string>
#include <vector>

#include "profiling/code_template.h"

namespace tabloom {

struct TextPatterns {
  /// Codes: every value fills this template.
  std::optional<CodeTemplate> code;
  /// No two rows share a value, and no sample value comes back.
  bool distinct = false;
  /// E-mail addresses: the local part's style (`EmailLocalStyle`).
  std::optional<std::string> email_style;
  /// Names and e-mail addresses: the column whose generated persons they
  /// show; columns that name the same one agree row by row.
  std::optional<std::string> persons_of;
  /// Free text made from the samples' words.
  bool words = false;
  /// Names and e-mail addresses: texts naming sample persons, who must not
  /// come back; the same for every column that shows the same persons.
  std::vector<std::string> avoid_persons;
  /// Set only for a run: the template as learned, before it was widened to
  /// hold the rows asked for.
  std::optional<CodeTemplate> widened_from;

  friend bool operator==(const TextPatterns&, const TextPatterns&) = default;
};

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_TEXT_PATTERNS_H_
