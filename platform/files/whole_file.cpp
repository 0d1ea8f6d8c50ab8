#include "platform/files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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

WholeFileRead ReadWholeFileInto(const std::string& path, std::size_t maxBytes, void* (*grow)(void*, std::size_t),
                                void* context) {
    // Not blocking: a pipe opens at once instead of waiting for a writer (and is then refused).
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return WholeFileRead::kCannotOpen;
    struct stat info {};
    WholeFileRead result = WholeFileRead::kRead;
    if (::fstat(fd, &info) != 0)
        result = WholeFileRead::kUnreadable;
    else if (!S_ISREG(info.st_mode))
        result = WholeFileRead::kNotAFile;
    else if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
        result = WholeFileRead::kTooLarge;
    // The size fstat gave is what is read: a file that grows meanwhile is read as it was.
    const auto size = result == WholeFileRead::kRead ? static_cast<std::size_t>(info.st_size) : 0;
    auto* at = result == WholeFileRead::kRead ? static_cast<char*>(grow(context, size)) : nullptr;
    if (result == WholeFileRead::kRead && at == nullptr && size > 0) result = WholeFileRead::kUnreadable;
    std::size_t got = 0;
    while (result == WholeFileRead::kRead && got < size) {
        const ssize_t n = ::read(fd, at + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = WholeFileRead::kUnreadable;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank meanwhile ends where its bytes did.
    if (result == WholeFileRead::kRead && got < size) grow(context, got);
    return result;
}

}  // namespace orv::platform::files
