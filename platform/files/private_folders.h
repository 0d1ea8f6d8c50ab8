#pragma once
// Folder and file primitives for the runtime's private temp folders: nothing here follows a
// symbolic link, and folders are made for this user alone.
#include <string>
#include <vector>

namespace orv::platform::files {

// The user's private temp folder: $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp; no trailing '/'.
std::string UserTempFolder();

// Makes `path` a folder only this user can use (mode 0700), or accepts one that exists as a real
// folder (not a link) owned by this user, closing it to others; one that someone else removes
// meanwhile is made again. False otherwise.
bool EnsurePrivateFolder(const std::string& path);

enum class MakeFolderResult { Made, FolderExists, Failed };
// Makes one folder, mode 0700. FolderExists when a real folder is already there; Failed for
// anything else in the way (a file, a link) or an error.
MakeFolderResult MakeFolder(const std::string& path);
// Makes one folder with the permissions the user's file-creation mask leaves (for the program's own
// folders, unlike the private ones above); false when it cannot be made or already exists.
bool MakePlainFolder(const std::string& path);

// True when `path` is a real folder (a link to a folder is not).
bool IsFolder(const std::string& path);

enum class CreateFileResult { Created, Taken, Failed };
// Creates a new file holding `bytes`; Taken when the name exists already (as anything).
CreateFileResult CreateNewFile(const std::string& path, const std::string& bytes);

// A lock file held for the whole run: while this process lives and keeps it, other processes
// cannot take its lock.
int CreateHeldLockFile(const std::string& path);  // the descriptor, or -1
void ReleaseLockFile(int descriptor);

enum class LockFileState { Missing, Held, Free };
// Whether the lock file at `path` is held by a running process.
LockFileState ProbeLockFile(const std::string& path);

// Holds an exclusive lock on a folder while runs make or clean instance folders in it. The lock is
// on the folder the path names once the lock is held: a folder removed (and perhaps made anew)
// while this waited is locked again as it now stands. -1 when there is no such folder.
int LockFolder(const std::string& path);  // the descriptor, or -1
void UnlockFolder(int descriptor);

// The names in a folder, without "." and ".."; false when it cannot be listed.
bool ListFolder(const std::string& path, std::vector<std::string>& names);

// Removes a file or a link (never what a link points to).
bool RemoveFile(const std::string& path);
// Removes a folder that is empty.
bool RemoveEmptyFolder(const std::string& path);

}  // namespace orv::platform::files
