// Recognising a date written as text: fixed patterns first, then a general
// date-and-time reader.
#ifndef TABLOOM_TABLE_DATE_VALUE_PARSING_H_
#define TABLOOM_TABLE_DATE_VALUE_PARSING_H_

#include <string_view>

#include "table/date_time.h"

namespace tabloom::DateValueParsing {

/// Reads `text` as a date: after trimming, the exact patterns yyyy-MM-dd,
/// yyyy/MM/dd, MM/dd/yyyy, M/d/yyyy, dd/MM/yyyy, d/M/yyyy, MM-dd-yyyy,
/// dd-MM-yyyy, "MMM d, yyyy", "MMMM d, yyyy", yyyy-MM-ddTHH:mm:ss,
/// yyyy-MM-ddTHH:mm:ss.fff and "yyyy-MM-dd HH:mm:ss" in that order (US order
/// first, so 03/04/2024 is 4 March), then a general reader of ISO 8601 forms
/// (with "Z" or an offset, converted to local time), English month names,
/// month/day/year dates, times of day with or without AM/PM, a time alone
/// (today) and a month and day alone (this year). The result is a `Local`
/// date-time. False, with `out` the default date-time, when nothing matches.
[[nodiscard]] bool TryParseDate(std::string_view text, DateTime& out);

}  // namespace tabloom::DateValueParsing

#endif  // TABLOOM_TABLE_DATE_VALUE_PARSING_H_
