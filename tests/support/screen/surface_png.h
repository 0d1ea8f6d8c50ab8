#pragma once
// Screenshots for people to look at: a pixel surface (a bitmap's or a window's) written as an
// 8-bit RGB PNG file.
#include <string>

#include "platform/gdi/surface.h"

namespace orv::test {

// Writes the surface; false (with the file removed) when the file cannot be written.
bool WriteSurfacePng(const platform::win::Surface& surface, const std::string& path);

// The folder of the build that screenshots go to (the test program's build folder).
std::string ScreenshotPath(const std::string& name);

}  // namespace orv::test
