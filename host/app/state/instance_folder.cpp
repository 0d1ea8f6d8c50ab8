#include "host/app/state/instance_folder.h"

#include <vector>

#include "base/path_helpers.h"
#include "platform/files/private_folders.h"

namespace orv::host {
namespace {

constexpr char kLockFileName[] = "0.xrlock";

std::string g_instanceFolder;
int g_lockFile = -1;

// Holds the root's lock while this run makes or cleans instance folders, so that one run's cleanup
// never meets another run's folder between its making and the taking of its lock file.
class RootLock {
 public:
    explicit RootLock(const std::string& root) : fd_(platform::files::LockFolder(root)) {}
    ~RootLock() { platform::files::UnlockFolder(fd_); }
    bool held() const { return fd_ >= 0; }

 private:
    int fd_;
};

bool TakeInstanceFolder(const std::string& root) {
    for (unsigned n = 0;; ++n) {
        std::string folder = root + "/" + std::to_string(n);
        if (platform::files::IsFolder(folder)) continue;
        switch (platform::files::MakeFolder(folder)) {
            case platform::files::MakeFolderResult::FolderExists:
                continue;  // another run took it just now
            case platform::files::MakeFolderResult::Failed:
                return false;  // e.g. a file of that name
            case platform::files::MakeFolderResult::Made:
                break;
        }
        g_lockFile = platform::files::CreateHeldLockFile(folder + "/" + kLockFileName);
        if (g_lockFile < 0) return false;
        g_instanceFolder = folder;
        return true;
    }
}

}  // namespace

bool GetInstanceRootPath(std::string& out) {
    std::string root = platform::files::UserTempFolder() + "/Orrivane";
    MakeAbsolutePath(root);
    out += root;
    return true;
}

bool CreateInstanceFolder(std::string& appFolderPath) {
    std::string root;
    if (!GetInstanceRootPath(root)) return false;
    // The root can vanish between making it and locking it, when another run's shutdown removes it
    // empty; then it is made again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!platform::files::EnsurePrivateFolder(root)) return false;
        RootLock lock(root);
        if (!lock.held() || !platform::files::IsFolder(root)) continue;
        std::vector<std::string> names;
        platform::files::ListFolder(root, names);
        for (const std::string& name : names) DeleteStaleInstanceFolder(root + "/" + name);
        if (!TakeInstanceFolder(root)) return false;
        for (const char* side : {"/usr", "/app"}) {
            if (platform::files::MakeFolder(g_instanceFolder + side) != platform::files::MakeFolderResult::Made)
                return false;
        }
        appFolderPath = g_instanceFolder + "/app";
        return true;
    }
    return false;
}

bool MakeInstanceTempFile(std::string& path, const std::string& kind, bool userSide) {
    if (g_instanceFolder.empty()) return false;
    return MakeNumberedTempFile(g_instanceFolder + (userSide ? "/usr" : "/app"), kind, path);
}

bool MakeNumberedTempFile(const std::string& sideFolder, const std::string& kind, std::string& path) {
    const std::string folder = sideFolder + "/" + kind;
    if (platform::files::MakeFolder(folder) == platform::files::MakeFolderResult::Failed) return false;
    for (unsigned m = 0;; ++m) {
        std::string name = folder + "/" + std::to_string(m) + "." + kind;
        switch (platform::files::CreateNewFile(name, std::string(1, '\0'))) {
            case platform::files::CreateFileResult::Taken:
                continue;
            case platform::files::CreateFileResult::Failed:
                return false;
            case platform::files::CreateFileResult::Created:
                path = name;
                return true;
        }
    }
}

void DeleteStaleInstanceFolder(const std::string& path) {
    if (!platform::files::IsFolder(path)) {  // a file, or a link: removed, never followed
        platform::files::RemoveFile(path);
        return;
    }
    const std::string lockFile = path + "/" + kLockFileName;
    switch (platform::files::ProbeLockFile(lockFile)) {
        case platform::files::LockFileState::Held:
            return;  // a running instance: keep it whole
        case platform::files::LockFileState::Free:
            platform::files::RemoveFile(lockFile);
            break;
        case platform::files::LockFileState::Missing:
            break;
    }
    std::vector<std::string> names;
    if (!platform::files::ListFolder(path, names)) return;
    for (const std::string& name : names) DeleteStaleInstanceFolder(path + "/" + name);
    platform::files::RemoveEmptyFolder(path);
}

void RemoveInstanceFolders() {
    platform::files::ReleaseLockFile(g_lockFile);
    g_lockFile = -1;
    g_instanceFolder.clear();
    std::string root;
    if (!GetInstanceRootPath(root) || !platform::files::IsFolder(root)) return;
    RootLock lock(root);
    if (!lock.held()) return;
    std::vector<std::string> names;
    platform::files::ListFolder(root, names);
    for (const std::string& name : names) DeleteStaleInstanceFolder(root + "/" + name);
    platform::files::RemoveEmptyFolder(root);  // when no other run is left in it
}

}  // namespace orv::host
