#include "platform/files/file_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>

#include "platform/files/whole_file.h"

namespace orv::platform::files {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

// Copies a regular file's bytes to `destination`, created with the source's permissions;
// `exclusive` refuses an existing destination, otherwise it is truncated and replaced.
bool CopyFileBytes(const char* source, const char* destination, bool exclusive) {
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat from {};
    if (::fstat(in, &from) != 0 || !S_ISREG(from.st_mode)) {
        ::close(in);
        return false;
    }
    struct stat to {};
    if (::stat(destination, &to) == 0 && SameFile(from, to)) {  // truncating would lose the file
        ::close(in);
        return !exclusive;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    const int out = ::open(destination, flags, from.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[1 << 16]);
    if (!buffer) ok = false;
    while (ok) {
        const ssize_t n = ::read(in, buffer.get(), 1 << 16);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = WriteAllToDescriptor(out, buffer.get(), static_cast<std::size_t>(n));
    }
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok && exclusive) ::unlink(destination);  // a partial copy of ours
    return ok;
}

bool MoveFileNoReplace(const char* source, const char* destination) {
    if (::renameat2(AT_FDCWD, source, AT_FDCWD, destination, RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL) {  // a file system without the no-replace form
        struct stat to {};
        if (::lstat(destination, &to) == 0) return false;
        return ::rename(source, destination) == 0;
    }
    if (errno != EXDEV) return false;
    // Another file system: a file is copied and its source removed.
    if (!CopyFileBytes(source, destination, true)) return false;
    if (::unlink(source) != 0) {
        ::unlink(destination);
        return false;
    }
    return true;
}

}  // namespace orv::platform::files
