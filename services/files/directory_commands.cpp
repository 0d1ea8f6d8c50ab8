// The directory commands. A directory handle is the DirectoryObject's address; the validating
// entries have checked it (null allowed) before a bare entry runs.

#include <string>

#include "base/engine_memory.h"
#include "base/handles.h"
#include "gen/commands/files.h"
#include "services/files/directory.h"

namespace orv::cmd {

using namespace orv::services;

namespace {}  // namespace

std::uintptr_t OpenDir(const char* path) { return reinterpret_cast<std::uintptr_t>(OpenDirectoryObject(path)); }

void ReadDir(char** result, std::uintptr_t directory) {
    std::string name;
    if (result && ReadDirectoryEntry(FromHandle<DirectoryObject>(directory), name))
        *result = CopyTextToEngineMemory(name.c_str());
}

void CloseDir(std::uintptr_t directory) { CloseDirectoryObject(FromHandle<DirectoryObject>(directory)); }

std::int32_t MakeDirectory(const char* path) { return CreateDirectoryPath(path); }

std::int32_t DeleteDirectory(const char* path) { return RemoveDirectoryPath(path); }

void SetCurrentDir(const char* path) { ChangeCurrentDirectory(path); }

void GetCurrentDir(char** result) {
    std::string path;
    if (result && QueryCurrentDirectory(path)) *result = CopyTextToEngineMemory(path.c_str());
}

}  // namespace orv::cmd
