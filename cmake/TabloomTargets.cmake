# tabloom_library(name SOURCES ... DEPS ...): one static library per subsystem.
function(tabloom_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE tabloom_warnings)
endfunction()

# tabloom_test(name SOURCES ... DEPS ...): one test executable per subsystem,
# linked only against its own library and the ones below it.
function(tabloom_test name)
  if(NOT TABLOOM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock_main tabloom_warnings)
  target_compile_definitions(${name} PRIVATE
    TABLOOM_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    TABLOOM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
