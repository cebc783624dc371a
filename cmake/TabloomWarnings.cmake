# Warning flags for the project's own targets only (not for third-party code).
add_library(tabloom_warnings INTERFACE)
target_compile_options(tabloom_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
  -Wformat=2 -Wimplicit-fallthrough -Wextra-semi -Wdouble-promotion
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>)
if(TABLOOM_WARNINGS_AS_ERRORS)
  target_compile_options(tabloom_warnings INTERFACE -Werror)
endif()
