#include "platform/files/folder_search.h"

#include <dirent.h>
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

// Reads entries until one matches; fills `entry` from it.
bool ReadMatchingEntry(FolderSearch& search, FolderEntry& entry) {
    while (dirent* item = readdir(search.folder)) {
        if (!MatchesPattern(search.namePattern, item->d_name)) continue;
        entry = FolderEntry{};
        entry.name = item->d_name;
        struct stat info {};
        if (lstat((search.folderPath + item->d_name).c_str(), &info) == 0) {
            entry.isFolder = S_ISDIR(info.st_mode);
            entry.lastAccessTime = Nanoseconds(info.st_atim);
            entry.lastWriteTime = Nanoseconds(info.st_mtim);
            entry.size = entry.isFolder ? 0 : static_cast<std::uint64_t>(info.st_size);
        } else {
            entry.isFolder = item->d_type == DT_DIR;
        }
        return true;
    }
    return false;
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
    closedir(record->folder);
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
