# Warning flags for the project's own targets only (not for third-party code).
add_library(tabloom_warnings INTERFACE)
target_compile_options(tabloom_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual
  -Wformat=2 -Wimplicit-fallthrough -Wextra-semi -Wdouble-promotion
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>)
# GCC 12 at -O3 (Release) reports -Wrestrict and -Wmaybe-uninitialized
# inside libstdc++'s std::string for ordinary concatenations and copies,
# which -O2 does not; these false alarms come and go with inlining, so they
# are off for GCC 12 everywhere rather than file by file.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tabloom_warnings INTERFACE -Wno-restrict -Wno-maybe-uninitialized)
endif()
if(TABLOOM_WARNINGS_AS_ERRORS)
  target_compile_options(tabloom_warnings INTERFACE -Werror)
endif()
