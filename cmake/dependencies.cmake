# Third-party libraries, all from Debian packages that scripts/setup installs.
find_package(GTest REQUIRED)
include(GoogleTest)
if(ORV_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# TinyXML 1 (libtinyxml-dev). Debian builds the library with TIXML_USE_STL, which changes its
# classes' layout, so every user compiles with it as well (the Debian header also defines it).
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(orv_tinyxml INTERFACE)
target_include_directories(orv_tinyxml SYSTEM INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(orv_tinyxml INTERFACE ${TINYXML_LIBRARY})
target_compile_definitions(orv_tinyxml INTERFACE TIXML_USE_STL)

# The software canvas's text: FreeType for glyphs, fontconfig to find faces.
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
# libpng: window screenshots in tests.
find_package(PNG REQUIRED)
# SDL2: real joysticks (its joystick subsystem only).
find_package(SDL2 REQUIRED)
# OpenGL 4.5 core through EGL (platform/gfx): glvnd's libOpenGL and libEGL dispatch to Mesa.
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
