# The fuzz build's compile options, set before any library is defined. It is the sanitizer build
# (AddressSanitizer and UndefinedBehaviorSanitizer, set in the top CMakeLists.txt) with libFuzzer's
# coverage instrumentation in every library, so the targets in this folder see into the code they
# drive; the instrumentation's hooks have do-nothing defaults in the sanitizer runtime, so the test
# programs of the same build run as they are. Only the targets themselves link libFuzzer's main
# (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ORV_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
endif()
add_compile_options(-fsanitize=fuzzer-no-link)
# What turns the instrumentation off again where no fuzz target needs it: the tests' own code (no
# target links it) and the generated command tables (wrappers that check a handle and call the
# command; the commands' own code keeps its coverage). About a fifth of the compile time of each.
set(ORV_NO_FUZZ_COVERAGE -fno-sanitize-coverage=func,bb,edge,inline-8bit-counters,indirect-calls,trace-cmp,pc-table,stack-depth)
