#pragma once
// Folder listings, making and removing folders, and the process's current folder. Listings and the
// current folder go through the file function table (findFirst, findNext, setCurrentFolder,
// getCurrentFolder), making and removing folders through its override cells when they are set, so
// that a plug-in that redirects file access redirects these too.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::services {

// One open listing (handle type "dir"); the handle is the record's address.
struct DirectoryObject {
    DirectoryObject() = default;

    host::ObjectHeader header{host::HandleType::Dir, this};
    ListNode<DirectoryObject> node;  // in the list of every directory object
    std::intptr_t search = -1;       // the table's search handle once the first entry was found
    std::string path;                // the normalised folder path; "/*" is appended at the first read
    bool started = false;            // set by the first read
    bool standardSearch = false;     // `search` came from the standard findFirst, which can end it
};

// Every open directory object, in order of opening.
const IntrusiveList<DirectoryObject>& DirectoryObjects();

// A listing of the folder at `path` (normalised); null when the path names no folder.
DirectoryObject* OpenDirectoryObject(const char* path);

// The next entry's name, in the order the file system lists them ("." and ".." included); false
// (and `name` untouched) once the entries are exhausted, when the folder cannot be listed, or for a
// null directory.
bool ReadDirectoryEntry(DirectoryObject* directory, std::string& name);

// Ends the listing and frees the object; null does nothing. A search that a replaced findFirst
// started is left to the function that started it (the table has no cell to end it), since the
// standard end of a search would take a foreign handle for its own record.
void CloseDirectoryObject(DirectoryObject* directory);

// Makes the path's last folder (its parent must exist); 1 on success, else 0.
std::int32_t CreateDirectoryPath(const char* path);
// Removes an empty folder; 1 on success, else 0.
std::int32_t RemoveDirectoryPath(const char* path);

// Makes the folder current; the path of a file makes the file's folder current. Failure leaves the
// current folder as it is.
void ChangeCurrentDirectory(const char* path);
// The current folder; false when it cannot be read.
bool QueryCurrentDirectory(std::string& path);

// The shutdown step: closes every directory object still open.
void CloseAllDirectories();

}  // namespace orv::services
