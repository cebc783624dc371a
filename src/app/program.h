// The run driver: command line, output path, the pipeline stages in order,
// and the only place that reports errors.
#ifndef TABLOOM_APP_PROGRAM_H_
#define TABLOOM_APP_PROGRAM_H_

#include <string>
#include <vector>

#include "app/console.h"

namespace tabloom::Program {

/// Runs the program over `args` (without the program name) and returns the
/// exit code: 0 after a successful run or the usage text, 1 after any error.
int Main(const std::vector<std::string>& args, Console& console);

/// "tabloom " and the version number.
std::string VersionLine();

/// Writes the usage text, line by line, in the default colour.
void PrintUsage(Console& console);

}  // namespace tabloom::Program

#endif  // TABLOOM_APP_PROGRAM_H_
