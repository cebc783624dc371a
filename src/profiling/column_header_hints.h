// Yes/no tests on a header name: what the column is for, by its wording.
// Each test trims white space from both ends of the header and matches it
// whole against a fixed, case-insensitive pattern.
#ifndef TABLOOM_PROFILING_COLUMN_HEADER_HINTS_H_
#define TABLOOM_PROFILING_COLUMN_HEADER_HINTS_H_

#include <string_view>

namespace tabloom::ColumnHeaderHints {

/// id, or letters/digits followed by "id" or "_id" (OrderID, customer_id, Paid).
bool IsIdColumn(std::string_view header);
bool IsCurrencyColumn(std::string_view header);
bool IsPersonNameColumn(std::string_view header);
bool IsFirstNameColumn(std::string_view header);
bool IsLastNameColumn(std::string_view header);
bool IsStatusColumn(std::string_view header);
bool IsUsStateColumn(std::string_view header);
bool IsPhoneColumn(std::string_view header);
bool IsAddressColumn(std::string_view header);
bool IsDateColumn(std::string_view header);

}  // namespace tabloom::ColumnHeaderHints

#endif  // TABLOOM_PROFILING_COLUMN_HEADER_HINTS_H_
