#pragma once
// Walking the entries of a folder that match a name pattern, and the process's current folder.
#include <cstdint>
#include <string>

namespace orv::platform::files {

struct FolderEntry {
    bool isFolder = false;
    std::int64_t lastAccessTime = 0;  // nanoseconds since 1970-01-01 UTC
    std::int64_t lastWriteTime = 0;   // nanoseconds since 1970-01-01 UTC
    std::uint64_t size = 0;           // bytes; 0 for a folder
    std::string name;
};

// What BeginFolderSearch gives when no entry matches or the folder cannot be read.
inline constexpr std::intptr_t kNoFolderSearch = -1;

// Starts a walk over the entries of the pattern's folder (the part before its last "/" or "\",
// the current folder when there is none) whose names match the pattern's last part: "*" stands
// for any run of characters, "?" for any one character, every other character for itself (case
// counts), and "*.*" for every name. "." and ".." are reported like any other entry, in the order
// the file system gives. On success fills `first` and gives a search handle for NextFolderEntry
// and EndFolderSearch. A last part without wildcards names at most one entry, which is looked up by
// itself rather than by reading the folder; the answer is the same.
std::intptr_t BeginFolderSearch(const char* pattern, FolderEntry& first);

// Fills the next matching entry; false when there is none left (or the handle is kNoFolderSearch).
bool NextFolderEntry(std::intptr_t search, FolderEntry& entry);

// Ends a walk; kNoFolderSearch does nothing.
void EndFolderSearch(std::intptr_t search);

// Changes the process's current folder; true on success.
bool SetCurrentFolder(const char* path);

// The process's current folder; false when it cannot be read.
bool GetCurrentFolder(std::string& path);

}  // namespace orv::platform::files
