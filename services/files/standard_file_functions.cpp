/*
 * Implements the cells of the engine's file function table on top of the C library and the
 * platform's stream and folder helpers. MakeStandardTable collects them, and InitFileFunctionTable
 * passes the result to the host at start-up. A folder walk is carried by its search value:
 * findFirst begins it, findNext advances it, and EndFileSearch ends it.
 */
#include "services/files/standard_file_functions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/files/folder_search.h"
#include "platform/files/streams.h"

namespace orv::services {

namespace {

// The file layer serialises every call on its streams (it has no lock of its own and its callers
// hold theirs), so the stream functions skip the C library's per-call stream lock.
std::size_t StandardRead(void* destination, std::size_t size, std::size_t count, std::FILE* stream) {
    return fread_unlocked(destination, size, count, stream);
}
int StandardAtEnd(std::FILE* stream) { return feof_unlocked(stream); }
int StandardHasError(std::FILE* stream) { return ferror_unlocked(stream); }
void StandardClearError(std::FILE* stream) { clearerr_unlocked(stream); }
int StandardRemove(const char* path) { return path ? std::remove(path) : -1; }

void FillFindData(const platform::files::FolderEntry& entry, host::FindData* data) {
    // A folder gets the directory bit alone; anything else is reported as a normal file.
    data->attributes = entry.isFolder ? host::kFindDirectory : platform::files::kFindNormalFile;
    data->lastAccessTime = entry.lastAccessTime;
    data->lastWriteTime = entry.lastWriteTime;
    data->size = entry.size;
    // A name too long for the record is cut, keeping one byte for the terminating zero stored
    // below.
    const std::size_t length = std::min(entry.name.size(), sizeof data->name - 1);
    std::memcpy(data->name, entry.name.data(), length);
    data->name[length] = '\0';
}

std::intptr_t StandardFindFirst(const char* pattern, host::FindData* data) {
    if (!data) return host::kInvalidSearch;
    platform::files::FolderEntry entry;
    const std::intptr_t search = platform::files::BeginFolderSearch(pattern, entry);
    // The platform's "no search" value is translated to the host's, which callers test for; the
    // record stays untouched on failure.
    if (search == platform::files::kNoFolderSearch) return host::kInvalidSearch;
    FillFindData(entry, data);
    return search;
}

int StandardFindNext(std::intptr_t search, host::FindData* data) {
    if (!data || search == host::kInvalidSearch) return 0;
    platform::files::FolderEntry entry;
    if (!platform::files::NextFolderEntry(search, entry)) return 0;
    FillFindData(entry, data);
    return 1;
}

int StandardSetCurrentFolder(const char* path) { return platform::files::SetCurrentFolder(path) ? 1 : 0; }

std::uint32_t StandardGetCurrentFolder(std::uint32_t bufferSize, char* buffer) {
    std::string folder;
    // Refusing a length of 0xFFFFFFFF or more keeps the cast below exact and stops length + 1 from
    // wrapping to 0, which would read as a failure.
    if (!platform::files::GetCurrentFolder(folder) || folder.size() >= 0xFFFFFFFFu) return 0;
    const auto length = static_cast<std::uint32_t>(folder.size());
    // The zero needs room too. For "/data" (5 characters) a buffer of 5 gets nothing stored and
    // the answer 6; a buffer of 6 is filled and the answer is 5. A result below the buffer size,
    // other than 0, therefore means the text was stored.
    if (!buffer || bufferSize <= length) return length + 1;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return length;
}

host::FileFunctionTable MakeStandardTable() {
    // Value-initialised, so a cell not assigned below stays null.
    host::FileFunctionTable table{};
    table.open = &platform::files::OpenStream;
    table.read = &StandardRead;
    table.seek = &platform::files::SeekStream;
    table.tell = &platform::files::TellStream;
    table.flush = &platform::files::FlushStream;
    table.atEnd = &StandardAtEnd;
    table.hasError = &StandardHasError;
    table.clearError = &StandardClearError;
    table.remove = &StandardRemove;
    table.findFirst = &StandardFindFirst;
    table.findNext = &StandardFindNext;
    table.setCurrentFolder = &StandardSetCurrentFolder;
    table.getCurrentFolder = &StandardGetCurrentFolder;
    return table;
}

}  // namespace

const host::FileFunctionTable& StandardFileFunctions() {
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const host::FileFunctionTable table = MakeStandardTable();
    return table;
}

void InitFileFunctionTable() { host::SetStandardFileFunctions(StandardFileFunctions()); }

void EndFileSearch(std::intptr_t search) {
    if (search != host::kInvalidSearch) platform::files::EndFolderSearch(search);
}

}  // namespace orv::services
