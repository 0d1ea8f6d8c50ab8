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

# ccache where it is installed (a developer's machine keeps its cache between builds); nothing
# depends on it. CCACHE_DISABLE=1 in the environment turns it off for a measured build.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ORV_CCACHE_PATH ccache)
  if(ORV_CCACHE_PATH)
    # The sloppiness lets ccache cache the compiles that use the test programs' precompiled header.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ORV_CCACHE_PATH})
    message(STATUS "Compiler launcher: ${ORV_CCACHE_PATH}")
  endif()
endif()
