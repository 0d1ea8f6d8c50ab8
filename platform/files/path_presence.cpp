#include "platform/files/path_presence.h"

#include <errno.h>
#include <sys/stat.h>

namespace orv::platform::files {

bool PathIsPresent(const std::string& path) {
    struct stat st;
    // Anything but "there is nothing" counts as present, so an unreadable path is never taken
    // for a free one.
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool PathIsRegularFileOrAbsent(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    return errno == ENOENT;
}

}  // namespace orv::platform::files
