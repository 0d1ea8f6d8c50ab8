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

}  // namespace orv::platform::files
