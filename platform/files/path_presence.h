#pragma once
// Whether anything is at a path, and whether a path holds a regular file or nothing, links not
// followed.
#include <string>

namespace orv::platform::files {

// True when anything is at `path`: a file, a folder, a link (even one that points nowhere).
bool PathIsPresent(const std::string& path);

// True when nothing is at `path` or a regular file is, itself and not through a link: the only
// places where a file may be written or replaced on another process's word.
bool PathIsRegularFileOrAbsent(const std::string& path);

}  // namespace orv::platform::files
