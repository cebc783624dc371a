#include "table/date_value_parsing.h"

namespace tabloom::DateValueParsing {

bool TryParseDate(std::string_view text, DateTime& out) {
  (void)text;
  out = DateTime();
  return false;
}

}  // namespace tabloom::DateValueParsing
