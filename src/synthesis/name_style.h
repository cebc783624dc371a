// How person names are made: test names that carry the row id, or names
// drawn from fixed lists.
#ifndef TABLOOM_SYNTHESIS_NAME_STYLE_H_
#define TABLOOM_SYNTHESIS_NAME_STYLE_H_

#include <cstdint>

namespace tabloom {

enum class NameStyle : std::int32_t {
  Mock = 0,
  Realistic = 1,
};

}  // namespace tabloom

#endif  // TABLOOM_SYNTHESIS_NAME_STYLE_H_
