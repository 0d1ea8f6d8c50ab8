#pragma once
#include <string>

namespace orv::platform::files {

// True when anything is at `path`: a file, a folder, a link (even one that points nowhere).
bool PathIsPresent(const std::string& path);

}  // namespace orv::platform::files
