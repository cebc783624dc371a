// Error types that every stage raises and only the run driver reports.
#ifndef TABLOOM_TABLE_ERRORS_H_
#define TABLOOM_TABLE_ERRORS_H_

#include <stdexcept>
#include <string>

namespace tabloom {

/// Base of every failure the program raises; `what()` is the full message
/// that the driver prints after "Error: ".
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Bad input: an unreadable workbook, a table that cannot be profiled, etc.
class InvalidOperationError : public Error {
 public:
  using Error::Error;
};

/// An argument outside the range an operation accepts.
class ArgumentOutOfRangeError : public Error {
 public:
  using Error::Error;
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_ERRORS_H_
