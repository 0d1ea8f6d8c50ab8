/*
 * Moves whole DBO blocks between memory and disk with POSIX calls. A loaded block belongs to the
 * caller, who releases it with std::free; the outputs are set only on success. Saving goes through
 * a temporary file that is removed again if any step fails.
 */
#include "plugins/tolvane/dbo_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

namespace orv::tolvane::dbo {
namespace {

// write may take only part of the data or be interrupted by a signal, so it is repeated for the
// rest. With size 0 the pointer is never used.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

bool LoadBlockFile(const char* path, unsigned char** block, std::uint32_t* size) {
    if (path == nullptr || block == nullptr || size == nullptr) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // Only a regular file has a size that tells how much to read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > std::numeric_limits<std::uint32_t>::max()) {
        close(fd);
        return false;
    }
    const auto length = static_cast<std::size_t>(info.st_size);
    // malloc(0) may return null, which would look like a failure; one byte gives an empty file a
    // real block.
    auto* data = static_cast<unsigned char*>(std::malloc(length == 0 ? 1 : length));
    std::size_t got = 0;
    while (data != nullptr && got < length) {
        const ssize_t read_now = read(fd, data + got, length - got);
        if (read_now < 0 && errno == EINTR) continue;
        // A file that became shorter since fstat ends here and fails the length check below.
        if (read_now <= 0) break;
        got += static_cast<std::size_t>(read_now);
    }
    close(fd);
    if (data == nullptr || got != length) {
        std::free(data);
        return false;
    }
    *block = data;
    *size = static_cast<std::uint32_t>(length);
    return true;
}

bool SaveBlockFile(const char* path, const unsigned char* block, std::uint32_t size) {
    if (path == nullptr || *path == '\0' || (block == nullptr && size != 0)) return false;
    // mkstemp replaces the six X in place, so the string then holds the real name.
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, block, size);
    // The new file gets the permissions a newly created file would have.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    // With a mask of 022 the mode becomes 0644.
    ok = fchmod(fd, 0666 & ~mask) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temporary.c_str(), path) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace orv::tolvane::dbo
