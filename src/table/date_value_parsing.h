// Recognising a date written as text: fixed patterns first, then a general
// date-and-time reader.
#ifndef TABLOOM_TABLE_DATE_VALUE_PARSING_H_
#define TABLOOM_TABLE_DATE_VALUE_PARSING_H_

#include <string_view>

#include "table/date_time.h"

namespace tabloom::DateValueParsing {

/// Reads `text` as a date. After trimming Unicode white space it tries the
/// exact patterns yyyy-MM-dd, yyyy/MM/dd, MM/dd/yyyy, M/d/yyyy, dd/MM/yyyy,
/// d/M/yyyy, MM-dd-yyyy, dd-MM-yyyy, "MMM d, yyyy", "MMMM d, yyyy",
/// yyyy-MM-ddTHH:mm:ss, yyyy-MM-ddTHH:mm:ss.fff and "yyyy-MM-dd HH:mm:ss" in
/// that order (US order first, so 03/04/2024 is 4 March and 13/04/2024 is 13
/// April), then a general reader of:
///   - ISO dates yyyy-M-d (also with "/" or "."), optionally followed by "T"
///     or a blank and a time, and then by "Z", "UTC", "GMT" or an offset
///     (+hh:mm, +hhmm, +hh); such a moment is converted to local time;
///   - month/day/year dates with "/" or "-" (two- or four-digit year; 00-29
///     are 2000s, 30-99 are 1900s), read day first when the first number
///     cannot be a month (13/04/24);
///   - day.month.year dates with "." (d.M.yyyy, dd.MM.yyyy, dd.MM.yy), always
///     day first: 03.01.2024 is 3 January;
///   - English month names, full or abbreviated, with an optional "." after
///     them: "Jan 5, 2024", "5 January 2024", "5-Jan-24", "March 2024" (the
///     first of the month), "Jan 5" and "5 Jan" (the current year);
///   - an optional leading weekday name, which must match the date;
///   - a time of day H:mm, H:mm:ss or H:mm:ss.fraction, or an hour with
///     AM/PM ("3 PM"), after a date or alone (then on today's date).
/// Bare numbers, numeric dates without a year, dotted triples with a one-digit
/// day or month before a two-digit year (version numbers such as 3.10.12), a
/// month name alone and text with anything left over are not dates. The result is a `Local`
/// date-time. Returns false, with `out` the default date-time, when nothing matches. Never throws;
/// any bytes are accepted as input, an absent text is an empty view.
[[nodiscard]] bool TryParseDate(std::string_view text, DateTime& out);

}  // namespace tabloom::DateValueParsing

#endif  // TABLOOM_TABLE_DATE_VALUE_PARSING_H_
