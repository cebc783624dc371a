// Where the bytes of a written package go: a file on disk, or memory in tests.
#ifndef TABLOOM_XLSX_BYTE_SINK_H_
#define TABLOOM_XLSX_BYTE_SINK_H_

#include <string_view>

namespace tabloom {

class ByteSink {
 public:
  virtual ~ByteSink() = default;

  /// Appends `bytes` after everything written before. Reports a failure by
  /// throwing an error whose message names the destination.
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace tabloom

#endif  // TABLOOM_XLSX_BYTE_SINK_H_
