#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace orv::platform::files {

bool WriteWholeFile(const std::string& path, const void* bytes, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAllToDescriptor(fd, bytes, size);
    // A failed close can mean that buffered bytes never reached the file.
    return ::close(fd) == 0 && ok;
}

bool WriteAllToDescriptor(int fd, const void* bytes, std::size_t size) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace orv::platform::files
