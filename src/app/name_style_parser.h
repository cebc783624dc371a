// Turns the value of --name-style into a `NameStyle`.
#ifndef TABLOOM_APP_NAME_STYLE_PARSER_H_
#define TABLOOM_APP_NAME_STYLE_PARSER_H_

#include <string_view>

#include "synthesis/name_style.h"

namespace tabloom::NameStyleParser {

/// "mock" or "test" give `Mock`, "realistic" or "real" give `Realistic`,
/// compared whole and untrimmed, ASCII letters without regard to case.
/// False, with `style` set to `Mock`, for anything else.
[[nodiscard]] bool TryParse(std::string_view text, NameStyle& style);

/// "mock" or "realistic".
std::string_view StyleName(NameStyle style);

}  // namespace tabloom::NameStyleParser

#endif  // TABLOOM_APP_NAME_STYLE_PARSER_H_
