// What the user asked of profiling beyond the sample table itself.
#ifndef TABLOOM_PROFILING_PROFILING_OPTIONS_H_
#define TABLOOM_PROFILING_PROFILING_OPTIONS_H_

namespace tabloom {

struct ProfilingOptions {
  /// Learn each column from its cells first (`--keep-patterns`): header
  /// wording counts only where the cells agree, and the profile carries
  /// `LearnedPatterns` that the generator follows.
  bool keep_patterns = false;
};

}  // namespace tabloom

#endif  // TABLOOM_PROFILING_PROFILING_OPTIONS_H_
