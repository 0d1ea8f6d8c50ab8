# orv_add_gtest(<name> SOURCES <files>... [LIBS <libraries>...] [TIMEOUT <seconds>]): a GoogleTest
# program whose tests CTest discovers. Tests link their libraries and, unless they bring their own
# main, GoogleTest's. Every test program uses the one precompiled header below. Each test runs
# through tests/support/run_to_the_end.sh, which fails a test whose program ended before GoogleTest
# finished (the engine's fault report ends a process with exit code 0).
function(orv_add_gtest name)
  cmake_parse_arguments(ARG "OWN_MAIN" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_precompile_headers(${name} REUSE_FROM orv_test_pch)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/run_to_the_end.sh)
  if(ARG_TIMEOUT)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# The precompiled header of every test program: GoogleTest, GoogleMock and the standard headers the
# tests include most. Parsing them was about a second of every test source; now it happens once per
# build, in this target, and the test programs reuse its result.
function(orv_add_test_pch)
  set(anchor ${CMAKE_BINARY_DIR}/test_pch_anchor.cpp)
  file(WRITE ${anchor} "// Compiles the test programs' precompiled header.\n")
  add_library(orv_test_pch OBJECT ${anchor})
  target_link_libraries(orv_test_pch PRIVATE GTest::gmock)
  target_precompile_headers(orv_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <sstream> <string> <thread> <vector>)
endfunction()
