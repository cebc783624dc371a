// Fuzz target for the text parsers that every text cell goes through: any
// bytes must give an answer, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "table/cell_value_parsing.h"
#include "table/date_value_parsing.h"
#include "table/number_text.h"
#include "table/table_cell_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tabloom::DateTime date;
  (void)tabloom::DateValueParsing::TryParseDate(text, date);
  double real = 0;
  (void)tabloom::TryParseInvariantDouble(text, real);
  std::int64_t whole = 0;
  (void)tabloom::TryParseInt64(text, whole);
  (void)tabloom::CellValueParsing::TryParseWholeNumber(
      tabloom::TableCellValue::FromText(std::string(text)), whole);
  return 0;
}
