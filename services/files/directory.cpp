/*
 * Keeps folder listings as heap records on one list shared by the file, and makes, removes, enters
 * and reports folders. Opening a listing only checks and stores the path; the first read starts
 * the search through the file function table and later reads step it. Closing unlinks the record,
 * ends its search when the standard function began it, and frees it. The shutdown step closes
 * whatever the list still holds.
 */
#include "services/files/directory.h"

#include <new>
#include <vector>

#include "base/path_helpers.h"
#include "host/app/state/file_functions.h"
#include "platform/files/folder_search.h"
#include "platform/files/private_folders.h"
#include "services/files/file_commands.h"
#include "services/files/standard_file_functions.h"

namespace orv::services {

namespace {

IntrusiveList<DirectoryObject> g_directories;

}  // namespace

const IntrusiveList<DirectoryObject>& DirectoryObjects() { return g_directories; }

DirectoryObject* OpenDirectoryObject(const char* path) {
    std::string normalised(TextOrEmpty(path));
    if (normalised.empty()) return nullptr;
    MakeAbsolutePath(normalised);
    // Kind 2 is a folder; a file (1) or nothing (0) is refused before a record is allocated.
    if (GetPathKind(normalised.c_str()) != 2) return nullptr;
    auto directory = new (std::nothrow) DirectoryObject;
    if (!directory) return nullptr;
    directory->path = std::move(normalised);
    AppendListNode(g_directories, directory->node, directory);
    return directory;
}

bool ReadDirectoryEntry(DirectoryObject* directory, std::string& name) {
    if (!directory) return false;
    host::FindData entry{};
    bool found = false;
    if (!directory->started) {
        MakeAbsolutePath(directory->path);
        // The root "/" already ends with a separator.
        if (directory->path.empty() || directory->path.back() != '/') directory->path += '/';
        directory->path += '*';
        // Held in a local so that the comparison below is with the very function that was called.
        const host::FindFirstFunction findFirst = host::FileFunctions.findFirst;
        const std::intptr_t search = findFirst(directory->path.c_str(), &entry);
        if (search != host::kInvalidSearch) {
            directory->search = search;
            directory->standardSearch = findFirst == StandardFileFunctions().findFirst;
            found = true;
        }
    } else if (directory->search != host::kInvalidSearch) {
        found = host::FileFunctions.findNext(directory->search, &entry) != 0;
    }
    directory->started = true;
    if (!found || entry.name[0] == '\0') return false;
    name = entry.name;
    return true;
}

void CloseDirectoryObject(DirectoryObject* directory) {
    if (!directory) return;
    UnlinkListNode(g_directories, &directory->node, false);
    directory->header.Release();
    if (directory->standardSearch) EndFileSearch(directory->search);
    delete directory;
}

std::int32_t CreateDirectoryPath(const char* path) {
    // The override gets the path as given, not made absolute.
    if (host::FileFunctions.makeFolderOverride) return host::FileFunctions.makeFolderOverride(path) ? 1 : 0;
    std::string normalised(TextOrEmpty(path));
    MakeAbsolutePath(normalised);
    return platform::files::MakePlainFolder(normalised) ? 1 : 0;
}

std::int32_t RemoveDirectoryPath(const char* path) {
    if (host::FileFunctions.removeFolderOverride) return host::FileFunctions.removeFolderOverride(path) ? 1 : 0;
    std::string normalised(TextOrEmpty(path));
    MakeAbsolutePath(normalised);
    return platform::files::RemoveEmptyFolder(normalised) ? 1 : 0;
}

void ChangeCurrentDirectory(const char* path) {
    std::string normalised(TextOrEmpty(path));
    MakeAbsolutePath(normalised);
    // Only a file is replaced by its folder; a path that names nothing is passed on unchanged.
    if (GetPathKind(normalised.c_str()) == 1) GetPathDirectory(normalised, normalised);
    host::FileFunctions.setCurrentFolder(normalised.c_str());
}

bool QueryCurrentDirectory(std::string& path) {
    std::string current;
    if (!platform::files::GetCurrentFolder(current) || current.empty() || current.size() >= 0xFFFFFFFFu) return false;
    const auto size = static_cast<std::uint32_t>(current.size() + 1);
    // The platform call above serves only to size this buffer: "/data" needs 6 bytes with its
    // zero. The text itself comes from the table's function.
    std::vector<char> buffer(size, '\0');
    host::FileFunctions.getCurrentFolder(size, buffer.data());
    buffer.back() = '\0';
    path = buffer.data();
    return true;
}

// Each close unlinks the first node, so the loop advances without touching a freed one.
void CloseAllDirectories() {
    while (g_directories.first) CloseDirectoryObject(g_directories.first->owner);
}

}  // namespace orv::services
