/*
 * Wraps POSIX calls that make, check, lock, list and remove folders and files by path, with no
 * state kept between calls. Locks are flock locks tied to the descriptors that CreateHeldLockFile
 * and LockFolder return, so the caller keeps a descriptor open for as long as the lock must last.
 * ProbeLockFile tests such a lock through a descriptor of its own.
 */
#include "platform/files/private_folders.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace orv::platform::files {

std::string UserTempFolder() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        // An unset, empty or relative value is passed over for the next variable. Trailing slashes
        // then go, so "/run/a//" gives "/run/a", while "/" stays whole.
        if (value && value[0] == '/') {
            std::string folder = value;
            while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
            return folder;
        }
    }
    return "/tmp";
}

bool EnsurePrivateFolder(const std::string& path) {
    int fd = -1;
    for (;;) {
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) break;
        if (errno != ENOENT) return false;  // not a folder, or a link
        // Removed by someone else between the two steps: made again.
    }
    struct stat st;
    // Owner and mode are read and changed through the descriptor, so they concern the folder that
    // was opened even if the path is renamed or replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    // A folder of ours that others could enter is closed to them.
    if (ok && (st.st_mode & 077) != 0) ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

MakeFolderResult MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return MakeFolderResult::Made;
    // mkdir gives EEXIST for a file or link as well, so the type is looked up before the name
    // counts as a folder.
    if (errno == EEXIST && IsFolder(path)) return MakeFolderResult::FolderExists;
    return MakeFolderResult::Failed;
}

bool MakePlainFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

CreateFileResult CreateNewFile(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST ? CreateFileResult::Taken : CreateFileResult::Failed;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close stands first so that it runs even after a short write.
    ok = ::close(fd) == 0 && ok;
    return ok ? CreateFileResult::Created : CreateFileResult::Failed;
}

int CreateHeldLockFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const char zero = 0;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting. The byte is written
    // only under the lock, so a file another process holds is left untouched.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, &zero, 1) != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void ReleaseLockFile(int descriptor) {
    if (descriptor >= 0) ::close(descriptor);
}

LockFileState ProbeLockFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // Only ENOENT means missing; any other open error counts as held, so a file that cannot be
    // examined is not reported as free.
    if (fd < 0) return errno == ENOENT ? LockFileState::Missing : LockFileState::Held;
    // Success takes the lock for a moment, and the close below gives it back.
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free ? LockFileState::Free : LockFileState::Held;
}

int LockFolder(const std::string& path) {
    for (;;) {
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return -1;
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                return -1;
            }
        }
        // The holder before us may have removed the folder, and someone may have made it anew:
        // a lock on the removed one keeps out nobody, so it is taken again on what the path names.
        struct stat locked, named;
        if (::fstat(fd, &locked) != 0) {
            ::close(fd);
            return -1;
        }
        // Device and inode together identify a folder. When the path names nothing any more, the
        // next round's open fails and ends the loop with -1.
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev && named.st_ino == locked.st_ino)
            return fd;
        ::close(fd);
    }
}

void UnlockFolder(int descriptor) {
    if (descriptor >= 0) ::close(descriptor);
}

bool ListFolder(const std::string& path, std::vector<std::string>& names) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // On success the stream owns fd and closedir closes it; only a failure leaves it to be closed
    // here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // Cleared only once the folder is open, so a failed call leaves the caller's list as it was.
    names.clear();
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

}  // namespace orv::platform::files
