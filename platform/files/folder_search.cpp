#include "platform/files/folder_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace orv::platform::files {

namespace {

struct FolderSearch {
    DIR* folder = nullptr;
    std::string folderPath;  // with a trailing "/", or empty for the current folder
    std::string namePattern;
};

// Whether `name` matches `pattern` with "*" and "?" as wildcards.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// What the system says of the entry at `path`, as a search finds it: a link stands for what it
// names (a link to a folder is found as a folder), a link that names nothing for itself (a file
// that holds no bytes). False, with errno set, when the entry itself cannot be looked up.
bool LookUpEntry(const std::string& path, struct stat& info) {
    if (lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISLNK(info.st_mode)) return true;
    struct stat named {};
    if (stat(path.c_str(), &named) == 0)
        info = named;
    else
        info.st_size = 0;
    return true;
}

// The entry of that name, from what LookUpEntry said of it.
FolderEntry EntryOf(const char* name, const struct stat& info) {
    FolderEntry entry;
    entry.name = name;
    entry.isFolder = S_ISDIR(info.st_mode);
    entry.lastAccessTime = Nanoseconds(info.st_atim);
    entry.lastWriteTime = Nanoseconds(info.st_mtim);
    entry.size = entry.isFolder ? 0 : static_cast<std::uint64_t>(info.st_size);
    return entry;
}

// Reads entries until one matches; fills `entry` from it.
bool ReadMatchingEntry(FolderSearch& search, FolderEntry& entry) {
    if (search.folder == nullptr) return false;  // a named entry's search has nothing more
    while (dirent* item = readdir(search.folder)) {
        if (!MatchesPattern(search.namePattern, item->d_name)) continue;
        struct stat info {};
        if (LookUpEntry(search.folderPath + item->d_name, info)) {
            entry = EntryOf(item->d_name, info);
        } else {
            entry = FolderEntry{};
            entry.name = item->d_name;
            entry.isFolder = item->d_type == DT_DIR;
        }
        return true;
    }
    return false;
}

enum class Lookup { kFound, kNone, kReadTheFolder };

// A name without wildcards matches only itself, so its entry is asked for alone instead of reading
// a folder of any size. Where that could answer otherwise than reading the folder would (the folder
// cannot be read, or the entry cannot be looked up for another reason than its absence), the folder
// is read after all.
Lookup LookUpNamedEntry(const FolderSearch& search, FolderEntry& entry) {
    if (search.namePattern.find_first_of("*?") != std::string::npos) return Lookup::kReadTheFolder;
    if (search.namePattern.empty()) return Lookup::kNone;  // no entry has an empty name
    struct stat info {};
    if (!LookUpEntry(search.folderPath + search.namePattern, info))
        return errno == ENOENT || errno == ENOTDIR ? Lookup::kNone : Lookup::kReadTheFolder;
    const char* folder = search.folderPath.empty() ? "." : search.folderPath.c_str();
    if (faccessat(AT_FDCWD, folder, R_OK, AT_EACCESS) != 0) return Lookup::kReadTheFolder;
    entry = EntryOf(search.namePattern.c_str(), info);
    return Lookup::kFound;
}

}  // namespace

std::intptr_t BeginFolderSearch(const char* pattern, FolderEntry& first) {
    if (!pattern) return kNoFolderSearch;
    std::string text(pattern);
    for (char& c : text)
        if (c == '\\') c = '/';
    auto search = new FolderSearch;
    const std::size_t slash = text.rfind('/');
    if (slash != std::string::npos) {
        search->folderPath = text.substr(0, slash + 1);
        search->namePattern = text.substr(slash + 1);
    } else {
        search->namePattern = text;
    }
    if (search->namePattern == "*.*") search->namePattern = "*";
    switch (LookUpNamedEntry(*search, first)) {
        case Lookup::kFound:
            return reinterpret_cast<std::intptr_t>(search);
        case Lookup::kNone:
            delete search;
            return kNoFolderSearch;
        case Lookup::kReadTheFolder:
            break;
    }
    search->folder = opendir(search->folderPath.empty() ? "." : search->folderPath.c_str());
    if (!search->folder || !ReadMatchingEntry(*search, first)) {
        if (search->folder) closedir(search->folder);
        delete search;
        return kNoFolderSearch;
    }
    return reinterpret_cast<std::intptr_t>(search);
}

bool NextFolderEntry(std::intptr_t search, FolderEntry& entry) {
    if (search == kNoFolderSearch || search == 0) return false;
    return ReadMatchingEntry(*reinterpret_cast<FolderSearch*>(search), entry);
}

void EndFolderSearch(std::intptr_t search) {
    if (search == kNoFolderSearch || search == 0) return;
    auto record = reinterpret_cast<FolderSearch*>(search);
    if (record->folder != nullptr) closedir(record->folder);
    delete record;
}

bool SetCurrentFolder(const char* path) { return path && chdir(path) == 0; }

bool GetCurrentFolder(std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) {
            path = buffer.data();
            return true;
        }
        if (errno != ERANGE) return false;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace orv::platform::files
