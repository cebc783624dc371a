// Fuzz target for the workbook reader: any bytes must either read as a table
// or fail with a `tabloom::Error`; anything else (a crash, a sanitizer report,
// another exception type) is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "table/errors.h"
#include "xlsx/excel_workbook_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    (void)tabloom::ExcelWorkbookReader::ReadFromBuffer(bytes, std::nullopt);
  } catch (const tabloom::Error&) {
    // Refusing the input with a message is the expected way to fail.
  }
  return 0;
}
