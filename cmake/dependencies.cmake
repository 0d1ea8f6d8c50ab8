# Third-party libraries, all from Debian packages that scripts/setup installs.
find_package(GTest REQUIRED)
include(GoogleTest)
if(ORV_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# The libraries every program carries (TinyXML, zlib, libpng, libjpeg, giflib, Ogg Vorbis) are linked
# from their static archives, which the same -dev packages install: a shared object costs every
# start of every program its loading and its share of the symbol lookups of all the others,
# whether the program reads an image or a sound or not. Found into our own variables, so that a
# build folder made before keeps no shared library in its cache; the normal variables set here are
# what the find modules below then use without searching.
function(orv_find_static_archive variable name)
  find_library(ORV_STATIC_${name} NAMES ${CMAKE_STATIC_LIBRARY_PREFIX}${name}${CMAKE_STATIC_LIBRARY_SUFFIX} REQUIRED)
  set(${variable} ${ORV_STATIC_${name}} PARENT_SCOPE)
endfunction()
orv_find_static_archive(ZLIB_LIBRARY_RELEASE z)
orv_find_static_archive(PNG_LIBRARY_RELEASE png16)
orv_find_static_archive(JPEG_LIBRARY_RELEASE jpeg)
orv_find_static_archive(GIF_LIBRARY gif)

# TinyXML 1 (libtinyxml-dev). Debian builds the library with TIXML_USE_STL, which changes its
# classes' layout, so every user compiles with it as well (the Debian header also defines it).
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
orv_find_static_archive(TINYXML_LIBRARY tinyxml)
add_library(orv_tinyxml INTERFACE)
target_include_directories(orv_tinyxml SYSTEM INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(orv_tinyxml INTERFACE ${TINYXML_LIBRARY})
target_compile_definitions(orv_tinyxml INTERFACE TIXML_USE_STL)

# The software canvas's text: FreeType for glyphs, fontconfig to find faces.
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
# libpng: window screenshots in tests, and PNG files (platform/images).
find_package(PNG REQUIRED)
# OpenGL 4.5 core through EGL (platform/gfx): glvnd's libOpenGL and libEGL dispatch to Mesa.
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
# SDL2 for real audio devices and joysticks (libsdl2-dev); sound: Ogg Vorbis reading through libvorbisfile and
# writing through libvorbisenc (libvorbis-dev, which brings libogg-dev).
find_package(SDL2 CONFIG REQUIRED)
find_path(VORBIS_INCLUDE_DIR vorbis/vorbisfile.h REQUIRED)
orv_find_static_archive(VORBISFILE_LIBRARY vorbisfile)
orv_find_static_archive(VORBISENC_LIBRARY vorbisenc)
orv_find_static_archive(VORBIS_LIBRARY vorbis)
orv_find_static_archive(OGG_LIBRARY ogg)
add_library(orv_vorbis INTERFACE)
target_include_directories(orv_vorbis SYSTEM INTERFACE ${VORBIS_INCLUDE_DIR})
target_link_libraries(orv_vorbis INTERFACE ${VORBISFILE_LIBRARY} ${VORBISENC_LIBRARY} ${VORBIS_LIBRARY} ${OGG_LIBRARY} m)
# Image files (platform/images): JPEG through libjpeg (libjpeg-dev, libjpeg-turbo), DXT block
# compression through the single header stb_dxt.h (libstb-dev; compiled into its one user).
find_package(JPEG REQUIRED)
# GIF files are read through giflib (libgif-dev).
find_package(GIF REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_dxt.h REQUIRED)
add_library(orv_stb INTERFACE)
target_include_directories(orv_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
# The HTML view (platform/html): litehtml lays pages out (liblitehtml-dev, its package's CMake
# configuration), gumbo parses them for it (libgumbo-dev); both from their static archives.
find_package(litehtml CONFIG REQUIRED)
orv_find_static_archive(GUMBO_LIBRARY gumbo)
add_library(orv_litehtml INTERFACE)
target_link_libraries(orv_litehtml INTERFACE litehtml-static ${GUMBO_LIBRARY})
# Effect files (platform/effects): HLSL to SPIR-V through glslang's HLSL front end (glslang-dev, which
# brings SPIRV-Tools), SPIR-V to GLSL through SPIRV-Cross's C interface (libspirv-cross-c-shared-dev).
# glslang's own package configuration names the glslangValidator program of another package, so its
# static libraries are found one by one, listed in link order.
set(ORV_GLSLANG_LIBRARIES)
foreach(lib glslang-default-resource-limits SPIRV glslang MachineIndependent GenericCodeGen OGLCompiler OSDependent
            HLSL SPIRV-Tools-opt SPIRV-Tools)
  find_library(ORV_GLSLANG_${lib} ${lib} REQUIRED)
  list(APPEND ORV_GLSLANG_LIBRARIES ${ORV_GLSLANG_${lib}})
endforeach()
find_library(SPIRV_CROSS_C_LIBRARY spirv-cross-c-shared REQUIRED)
find_path(SPIRV_CROSS_INCLUDE_DIR spirv_cross_c.h PATH_SUFFIXES spirv_cross REQUIRED)
find_package(Threads REQUIRED)
add_library(orv_shader_compilers INTERFACE)
target_include_directories(orv_shader_compilers SYSTEM INTERFACE ${SPIRV_CROSS_INCLUDE_DIR})
target_link_libraries(orv_shader_compilers INTERFACE ${ORV_GLSLANG_LIBRARIES} ${SPIRV_CROSS_C_LIBRARY} Threads::Threads)
target_compile_definitions(orv_shader_compilers INTERFACE ENABLE_HLSL=1)
# An independent B3D importer (libassimp-dev) for the B3D tests' counts and the load benchmark's
# comparison; the engine itself never links it.
find_package(assimp CONFIG REQUIRED)
