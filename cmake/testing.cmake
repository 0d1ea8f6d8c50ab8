# orv_add_gtest(<name> SOURCES <files>... [LIBS <libraries>...] [TIMEOUT <seconds>] [PROCESSES <n>]
#               [OWN_PROCESS <Suite.Case>...] [LABELS <label>...]): a GoogleTest program whose cases
# CTest runs a group at a time. Tests link their libraries and, unless they bring their own main, GoogleTest's. Every
# test program uses the one precompiled header below.
#
# A program's cases run in a few processes, not one each: starting a test program (its libraries,
# the sanitizers' shadow memory, Mesa's driver) costs more than most of its cases. The cases are
# split among the processes by GoogleTest's sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX), one
# CTest test each, named <name>.<i>-of-<n> (or <name> when there is one); PROCESSES sets how many
# (for a program whose cases are slow), else there is one for every ORV_TEST_CASES_PER_PROCESS
# cases written in the sources. A case named
# under OWN_PROCESS runs alone, as the CTest test <name>.<Suite.Case>: only for a case that needs a
# fresh process (what it checks happens once a process), never to hide a case that fails after
# another. To run one case: the program itself with --gtest_filter. Each test is labelled with the
# program's name and the LABELS given (`desktop`: tests that need a display, which scripts/test runs
# under Xvfb).
#
# Each test runs through tests/support/programs/run_to_the_end.sh, which fails a test whose
# program ended before GoogleTest finished (the engine's fault report ends a process with exit
# code 0). Tests run with one rasteriser thread of Mesa's (LP_NUM_THREADS) instead of one a core:
# CTest runs as many tests at once as there are cores.
set(ORV_TEST_CASES_PER_PROCESS 40 CACHE STRING "Cases of a test program that share a process")

function(orv_add_gtest name)
  cmake_parse_arguments(ARG "OWN_MAIN" "TIMEOUT;PROCESSES" "SOURCES;LIBS;OWN_PROCESS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_precompile_headers(${name} REUSE_FROM orv_test_pch)
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/programs/run_to_the_end.sh)

  # The cases written in the sources (a parameterised case counts once): only the number of
  # processes follows from it; every case runs whatever the count.
  set(cases 0)
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE file)
    if(EXISTS ${file})
      file(STRINGS ${file} found REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
      list(LENGTH found count)
      math(EXPR cases "${cases} + ${count}")
    endif()
  endforeach()

  # The program's name is its tests' label: ctest -L runs one program's tests.
  set(common_properties LABELS ${name})
  if(ARG_TIMEOUT)
    list(APPEND common_properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  # A run that selected no case (a misspelt OWN_PROCESS name, more processes than cases) fails.
  list(APPEND common_properties FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
  # Tests labelled desktop skip without a display, saying "no desktop to ...": CTest counts them
  # as skipped, not failed. They share the one display, so they run one at a time.
  if("desktop" IN_LIST ARG_LABELS)
    list(APPEND common_properties SKIP_REGULAR_EXPRESSION "no desktop to " RESOURCE_LOCK display)
  endif()

  set(excluded)
  foreach(case IN LISTS ARG_OWN_PROCESS)
    add_test(NAME ${name}.${case} COMMAND ${name} --gtest_filter=${case})
    set_tests_properties(${name}.${case} PROPERTIES ${common_properties} ENVIRONMENT LP_NUM_THREADS=1 COST 1)
    set_property(TEST ${name}.${case} APPEND PROPERTY LABELS ${ARG_LABELS})
    list(APPEND excluded ${case})
    math(EXPR cases "${cases} - 1")
  endforeach()
  set(filter)
  if(excluded)
    list(JOIN excluded ":" joined)
    set(filter --gtest_filter=-${joined})
  endif()

  if(ARG_PROCESSES)
    set(processes ${ARG_PROCESSES})
  else()
    math(EXPR processes "(${cases} + ${ORV_TEST_CASES_PER_PROCESS} - 1) / ${ORV_TEST_CASES_PER_PROCESS}")
  endif()
  if(processes LESS 1)
    set(processes 1)
  endif()
  # CTest starts the costliest tests first when it has no times of an earlier run. A program given
  # its number of processes is one whose cases are slow: its processes start before the others.
  math(EXPR cost "(${cases} + ${processes} - 1) / ${processes}")
  if(ARG_PROCESSES)
    math(EXPR cost "${cost} + 1000")
  endif()
  foreach(i RANGE 1 ${processes})
    if(processes EQUAL 1)
      set(test ${name})
    else()
      set(test ${name}.${i}-of-${processes})
    endif()
    math(EXPR index "${i} - 1")
    add_test(NAME ${test} COMMAND ${name} ${filter})
    set_tests_properties(${test} PROPERTIES ${common_properties} COST ${cost}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${processes};GTEST_SHARD_INDEX=${index};LP_NUM_THREADS=1")
    set_property(TEST ${test} APPEND PROPERTY LABELS ${ARG_LABELS})
  endforeach()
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
