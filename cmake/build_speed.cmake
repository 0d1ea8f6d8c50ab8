# What makes the build cheaper without changing what it builds: debug information only where a
# person asked for it, the fastest linker the machine has, and ccache when it is installed.

# Without debug information (-g0 comes after the build type's -g and wins) compiling takes about a
# third less time and linking much less. With it, every test program links most of the engine, so
# its debug sections run to tens of megabytes; the linker writes them compressed (gdb, addr2line
# and the sanitizers' symbolizers read them as they are).
if(ORV_DEBUG_INFO)
  add_link_options(-Wl,--compress-debug-sections=zlib)
else()
  add_compile_options(-g0)
endif()

# mold links a test program in a fraction of the time of the default linker; gold where mold is
# missing. ORV_LINKER names one by hand (bfd, gold, mold).
if(NOT DEFINED ORV_LINKER)
  find_program(ORV_MOLD_PATH ld.mold)
  find_program(ORV_GOLD_PATH ld.gold)
  if(ORV_MOLD_PATH)
    set(ORV_LINKER mold)
  elseif(ORV_GOLD_PATH)
    set(ORV_LINKER gold)
  else()
    set(ORV_LINKER bfd)
  endif()
endif()
set(ORV_LINKER ${ORV_LINKER} CACHE STRING "The linker: bfd, gold or mold")
add_link_options(-fuse-ld=${ORV_LINKER})
message(STATUS "Linker: ${ORV_LINKER}")

# ORV_CPU_LOG names a file that every compile and link appends its processor time to
# (scripts/cpu-meter.sh); scripts/test sets it, and scripts/cpu-report sums it at the end of a stage.
set(ORV_CPU_LOG "" CACHE FILEPATH "A log of every compile's and link's processor time (empty: none)")
if(ORV_CPU_LOG)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_COMPILE "${PROJECT_SOURCE_DIR}/scripts/cpu-meter.sh ${ORV_CPU_LOG} compile")
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${PROJECT_SOURCE_DIR}/scripts/cpu-meter.sh ${ORV_CPU_LOG} link")
endif()

# ccache where it is installed (a developer's machine keeps its cache between builds); nothing
# depends on it. CCACHE_DISABLE=1 in the environment when the build is configured leaves it out
# altogether, so that a measured build pays for no launcher on each compile, as on a machine
# without ccache.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT "$ENV{CCACHE_DISABLE}")
  find_program(ORV_CCACHE_PATH ccache)
  if(ORV_CCACHE_PATH)
    # The sloppiness lets ccache cache the compiles that use the test programs' precompiled header.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ORV_CCACHE_PATH})
    message(STATUS "Compiler launcher: ${ORV_CCACHE_PATH}")
  endif()
endif()

# Static libraries are written with their symbol index in one step (ar's s), instead of an archive
# and then a second program (ranlib) that reads it back to add the index: each of binutils' tools
# costs about a third of a second of processor time to start here, for each of the engine's
# libraries in each build.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcs <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qs <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# Unity build: each target's sources are compiled eight to a translation unit. Nearly all the time
# of compiling one of our small sources goes to parsing the standard library's headers, about 2 MB
# of text that every source includes again; a batch of eight parses them once, which makes a whole
# build take less than half the processor time. A source whose file-local names clash with
# another's in its batch (two helpers of one name in anonymous namespaces) is compiled on its own:
# it is listed in cmake/unity_exclusions.cmake. ORV_UNITY_BUILD=OFF compiles every source on its own.
option(ORV_UNITY_BUILD "Compile each target's sources in batches of eight (unity build)" ON)
set(CMAKE_UNITY_BUILD ${ORV_UNITY_BUILD})
set(ORV_UNITY_BATCH_SIZE 8 CACHE STRING "Sources a unity translation unit holds (0: all of a target's)")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORV_UNITY_BATCH_SIZE})

# Directories below `dir`, `dir` included.
function(orv_directories_below dir out)
  set(all ${dir})
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    orv_directories_below(${child} below)
    list(APPEND all ${below})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Marks the sources of cmake/unity_exclusions.cmake to be compiled on their own in every target that
# has them. Called once all targets exist; a listed source no target has stops the configuration,
# so that the list never names a file that is gone.
function(orv_apply_unity_exclusions)
  if(NOT ORV_UNITY_BUILD)
    return()
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/unity_exclusions.cmake)
  set(wanted)
  foreach(path IN LISTS ORV_UNITY_EXCLUSIONS)
    list(APPEND wanted ${PROJECT_SOURCE_DIR}/${path})
  endforeach()
  set(found)
  orv_directories_below(${PROJECT_SOURCE_DIR} directories)
  foreach(dir IN LISTS directories)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      if(NOT sources)
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE absolute)
        if(absolute IN_LIST wanted)
          set_source_files_properties(${absolute} TARGET_DIRECTORY ${target}
                                      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          list(APPEND found ${absolute})
        endif()
      endforeach()
    endforeach()
  endforeach()
  foreach(path IN LISTS wanted)
    # A source of a folder this configuration leaves out (bench/, fuzz/) is not looked for.
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(REGEX REPLACE "/.*" "" top "${relative}")
    if(NOT ${PROJECT_SOURCE_DIR}/${top} IN_LIST directories)
      continue()
    endif()
    if(NOT path IN_LIST found)
      message(FATAL_ERROR "cmake/unity_exclusions.cmake lists ${path}, which no target compiles")
    endif()
  endforeach()
endfunction()

# A precompiled header of the standard headers the engine's sources include most, shared by every
# library and program outside tests/ (which have their own, cmake/testing.cmake), with g++ and with
# clang. Each unity unit parsed these again: about 1 s of processor time a unit, a third of a typical
# engine unit's compile. One header serves only targets compiled exactly as it is: a target with
# options of its own (the command tables' sanitizer options), position-independent code or a shared
# object, and a source with options of its own, keep parsing the headers themselves.
# ORV_STD_PCH=OFF turns it off.
option(ORV_STD_PCH "Precompile the most used standard headers once for the engine's libraries and programs" ON)
function(orv_apply_std_pch)
  if(NOT ORV_STD_PCH)
    return()
  endif()
  set(anchor ${CMAKE_BINARY_DIR}/std_pch_anchor.cpp)
  file(WRITE ${anchor} "// Compiles the engine's precompiled standard headers.\n")
  add_library(orv_std_pch OBJECT ${anchor})
  target_precompile_headers(orv_std_pch PRIVATE
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <functional> <limits> <map> <memory> <mutex> <new> <optional> <string> <string_view>
    <thread> <unordered_map> <utility> <vector>)
  get_directory_property(shared_options DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
  orv_directories_below(${PROJECT_SOURCE_DIR} directories)
  foreach(dir IN LISTS directories)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      continue()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target STREQUAL "orv_std_pch")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(options ${target} COMPILE_OPTIONS)
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      if(NOT options)
        set(options)
      endif()
      if(NOT sources OR pic OR own OR reused OR NOT "${options}" STREQUAL "${shared_options}")
        continue()
      endif()
      target_precompile_headers(${target} REUSE_FROM orv_std_pch)
      # A source with options of its own (a kernel compiled for AVX2) parses the headers itself.
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE absolute)
        get_source_file_property(source_options ${absolute} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        get_source_file_property(source_flags ${absolute} TARGET_DIRECTORY ${target} COMPILE_FLAGS)
        if(source_options OR source_flags)
          set_source_files_properties(${absolute} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
