# The fuzz build's compile and link options, set before any library is defined: every library is
# built with libFuzzer's coverage instrumentation and under AddressSanitizer and
# UndefinedBehaviorSanitizer, so the targets in this folder see into the code they drive. Only the
# targets themselves link libFuzzer's main (fuzz/CMakeLists.txt).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ORV_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
# The PNG reader reads chunks whatever their checksums say (platform/images/readers/png_reader.cpp), so
# that changed bytes reach the code behind the checksum check; the normal build refuses them.
add_compile_definitions(ORV_FUZZ_IGNORE_PNG_CHECKSUMS)
