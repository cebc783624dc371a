// How a column's numbers are shown in the written workbook.
#ifndef TABLOOM_TABLE_NUMBER_DISPLAY_FORMAT_H_
#define TABLOOM_TABLE_NUMBER_DISPLAY_FORMAT_H_

#include <cstdint>

namespace tabloom {

enum class NumberDisplayFormat : std::int32_t {
  General = 0,
  Integer = 1,
  Currency = 2,
  Date = 3,
};

}  // namespace tabloom

#endif  // TABLOOM_TABLE_NUMBER_DISPLAY_FORMAT_H_
