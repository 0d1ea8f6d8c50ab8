#include "services/datafiles/data_files.h"

#include <cstddef>
#include <string>
#include <vector>

#include "host/app/state/host_state.h"
#include "host/app/state/instance_folder.h"
#include "platform/dll/library.h"
#include "platform/files/private_folders.h"
#include "platform/files/whole_file.h"

// The image that the build generates from the data-file library (tools/dll_image).
namespace orv {
extern const std::uint8_t kDataFileLibraryImage[];
extern const std::uint32_t kDataFileLibraryImageChunks;
}  // namespace orv

namespace orv::services {

// The handle's words in order: tag and self, the list link, then the slot.
static_assert(offsetof(DataFileHandle, header) == 0);
static_assert(offsetof(DataFileHandle, node) == 16);
static_assert(offsetof(DataFileHandle, slot) == 40);

namespace {

DataFileFunctions g_functions{};
std::uint8_t g_slotInUse[kDataFileSlotCount];
IntrusiveList<DataFileHandle> g_dfsHandles;
IntrusiveList<DataFileHandle> g_kfsHandles;
std::uint32_t g_nextChunk = 0;

template <class Function>
void Bind(platform::dll::HMODULE module, Function& cell, const char* name) {
    cell = reinterpret_cast<Function>(platform::dll::GetProcAddress(module, name));
}

const char* const kFunctionNames[] = {
#define DATAFILE_FUNCTION(set, name, result, parameters) #name,
#include "services/datafiles/library/datafile_functions.def"
#undef DATAFILE_FUNCTION
};

void CloseAll(IntrusiveList<DataFileHandle>& list, void (*destroy)(DataFileHandle*)) {
    while (list.first) destroy(list.first->owner);
}

void FreeEverySlot() {
    for (std::uint8_t& slot : g_slotInUse) slot = 0;
}

// The kind of temp file the library is written to.
constexpr char kLibraryKind[] = "_tmp";

// Makes and reserves (one byte 0) the library's temp file in `appFolder` as the run's temp files
// are laid out: <app folder>/_tmp/<m>._tmp with the smallest free m, the kind folder made on first
// use. False when there is no such app folder or nothing can be made in it.
bool ReserveLibraryFile(const std::string& appFolder, std::string& path) {
    if (appFolder.empty() || !platform::files::IsFolder(appFolder)) return false;
    return host::MakeNumberedTempFile(appFolder, kLibraryKind, path);
}

}  // namespace

DataFileFunctions& DataFileFunctionTable() { return g_functions; }

void BindKfsExports(void* module) {
    if (!module) return;
    auto* m = static_cast<platform::dll::HMODULE>(module);
    // Only the KFS set's functions are bound here.
    auto BindKfs = [m](auto& cell, const char* name) { Bind(m, cell, name); };
    auto BindDfs = [](auto&, const char*) {};
#define DATAFILE_FUNCTION(set, name, result, parameters) Bind##set(g_functions.name, #name);
#include "services/datafiles/library/datafile_functions.def"
#undef DATAFILE_FUNCTION
}

void BindDfsExports(void* module) {
    if (!module) return;
    auto* m = static_cast<platform::dll::HMODULE>(module);
    // Only the DFS set's functions are bound here.
    auto BindDfs = [m](auto& cell, const char* name) { Bind(m, cell, name); };
    auto BindKfs = [](auto&, const char*) {};
#define DATAFILE_FUNCTION(set, name, result, parameters) Bind##set(g_functions.name, #name);
#include "services/datafiles/library/datafile_functions.def"
#undef DATAFILE_FUNCTION
    FreeEverySlot();
}

bool ExportsEveryDataFileFunction(void* module) {
    if (!module) return false;
    for (const char* name : kFunctionNames)
        if (!platform::dll::GetProcAddress(static_cast<platform::dll::HMODULE>(module), name)) return false;
    return true;
}

const IntrusiveList<DataFileHandle>& DfsHandles() { return g_dfsHandles; }
const IntrusiveList<DataFileHandle>& KfsHandles() { return g_kfsHandles; }

bool IsDataFileSlotInUse(std::int32_t slot) {
    return slot >= 1 && slot <= kDataFileSlotCount && g_slotInUse[slot - 1] != 0;
}

// Takes the lowest free slot; 0 when all are in use.
std::int32_t TakeDataFileSlot() {
    for (std::int32_t i = 0; i < kDataFileSlotCount; ++i) {
        if (!g_slotInUse[i]) {
            g_slotInUse[i] = 1;
            return i + 1;
        }
    }
    return 0;
}

void FreeDataFileSlot(std::int32_t slot) {
    if (slot >= 1 && slot <= kDataFileSlotCount) g_slotInUse[slot - 1] = 0;
}

IntrusiveList<DataFileHandle>& DataFileHandleList(host::HandleType tag) {
    return tag == host::HandleType::Dfs ? g_dfsHandles : g_kfsHandles;
}

void CloseAllDfsHandles() { CloseAll(g_dfsHandles, DestroyDataFileHandle); }
void CloseAllKfsHandles() { CloseAll(g_kfsHandles, DestroyDataFileHandle); }

void ShutdownDataFiles() {
    CloseAllDfsHandles();
    CloseAllKfsHandles();
}

const std::uint8_t* DllImageChunkAt(std::uint32_t index) {
    if (index >= kDataFileLibraryImageChunks) return nullptr;
    const std::uint8_t* chunk = kDataFileLibraryImage;
    for (std::uint32_t i = 0; i < index; ++i) {
        const std::uint32_t count = chunk[0] | chunk[1] << 8 | chunk[2] << 16 | std::uint32_t{chunk[3]} << 24;
        chunk += 4 + count;
    }
    return chunk;
}

const std::uint8_t* NextDllImageChunk() {
    const std::uint8_t* chunk = DllImageChunkAt(g_nextChunk);
    if (chunk) ++g_nextChunk;
    return chunk;
}

// ---- start-up and shutdown steps ----

void InitDataFileBindings() {
    // The library is not loaded yet at this point of the start-up, so nothing is bound: no
    // function of an earlier binding is left in the table, and every slot is free.
    g_functions = DataFileFunctions{};
    FreeEverySlot();
}

void* LoadDataFileLibrary(const std::string& appFolderPath) {
    std::string path;
    if (!ReserveLibraryFile(appFolderPath, path)) return nullptr;
    // Every load writes the whole image, so the walk starts at the first chunk each time.
    g_nextChunk = 0;
    std::vector<std::uint8_t> bytes;
    while (const std::uint8_t* chunk = NextDllImageChunk()) {
        const std::uint32_t count = chunk[0] | chunk[1] << 8 | chunk[2] << 16 | std::uint32_t{chunk[3]} << 24;
        bytes.insert(bytes.end(), chunk + 4, chunk + 4 + count);
    }
    if (!platform::files::WriteWholeFile(path, bytes.data(), bytes.size())) return nullptr;
    platform::dll::HMODULE module = platform::dll::LoadLibrary(path.c_str());
    if (!module) return nullptr;
    // A library without every function would leave commands calling through null.
    if (!ExportsEveryDataFileFunction(module)) {
        platform::dll::FreeLibrary(module);
        return nullptr;
    }
    return module;
}

bool EnsureDataFileLibrary() {
    host::HostState& host = host::Host();
    if (host.dataFileModule) return true;
    if (host.appFolderPath.empty()) return true;  // no run started: nothing to load into
    void* module = LoadDataFileLibrary(host.appFolderPath);
    if (!module) return false;
    host.dataFileModule = module;
    BindDataFileFunctions(module);
    return true;
}

void BindDataFileFunctions(void* module) {
    BindKfsExports(module);
    BindDfsExports(module);
}

void UnloadDataFileLibrary(void* module) {
    // The functions go with the library.
    g_functions = DataFileFunctions{};
    if (module) platform::dll::FreeLibrary(static_cast<platform::dll::HMODULE>(module));
}

}  // namespace orv::services
