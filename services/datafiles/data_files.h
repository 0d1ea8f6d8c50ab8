#pragma once
// The runtime's side of DFS and KFS data files. The files themselves live in the data-file library
// (services/datafiles/library/datafile_library.h), which the runtime writes out and loads at the
// run's first opening of a data file and whose 20 functions it binds by name. The library knows an
// open file only by a slot number from 1 to 256; the runtime hands those numbers out, lowest free
// first, from one table shared by DFS and KFS files, and gives the program a handle per open file.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::services {

inline constexpr std::int32_t kDataFileSlotCount = 256;

// One open data file: tag "dfs" or "kfs", its link in the DFS or KFS handle list, and its slot
// (0 only while an open is failing).
struct DataFileHandle {
    explicit DataFileHandle(host::HandleType tag) : header(tag, this) {}

    host::ObjectHeader header;
    ListNode<DataFileHandle> node;
    std::int32_t slot = 0;
};

// The library's functions as the runtime calls them; every one is null until bound.
struct DataFileFunctions {
#define DATAFILE_FUNCTION(set, name, result, parameters) result(*name) parameters;
#include "services/datafiles/library/datafile_functions.def"
#undef DATAFILE_FUNCTION
};

// The bound functions. Binding fills them; tests may put their own in.
DataFileFunctions& DataFileFunctionTable();

// Look the KFS or the DFS set up by name in the loaded library `module` (a platform/dll module);
// both do nothing for null. Binding the DFS set also frees every slot.
void BindKfsExports(void* module);
void BindDfsExports(void* module);

// Whether the library `module` exports all 20 functions.
bool ExportsEveryDataFileFunction(void* module);

// The open data files, in the order of opening.
const IntrusiveList<DataFileHandle>& DfsHandles();
const IntrusiveList<DataFileHandle>& KfsHandles();

// Whether slot 1..256 is taken by an open file.
bool IsDataFileSlotInUse(std::int32_t slot);

// For the commands: the lowest free slot, taken (0 when all are in use); freeing a slot; the
// handle list of a tag; ending a handle (the library closes its slot, the slot is freed, the
// record unlinked and freed).
std::int32_t TakeDataFileSlot();
void FreeDataFileSlot(std::int32_t slot);
IntrusiveList<DataFileHandle>& DataFileHandleList(host::HandleType tag);
void DestroyDataFileHandle(DataFileHandle* handle);

// Shutdown: closes every open DFS or KFS file, first to last, telling the library.
void CloseAllDfsHandles();
void CloseAllKfsHandles();
// Both, DFS first: the runtime's data-file shutdown step.
void ShutdownDataFiles();

// The data-file library's image as the runtime carries it: consecutive chunks, each a 32-bit
// little-endian byte count (at most 20,000) followed by that many bytes of the library file.
// Chunk `index` (from 0), pointing at its count; null past the last.
const std::uint8_t* DllImageChunkAt(std::uint32_t index);
// The next chunk of one walk over the image, pointing at its count; null after the last. Each
// LoadDataFileLibrary starts the walk afresh at the first chunk.
const std::uint8_t* NextDllImageChunk();

// Before a data file is opened in a started run: writes out, loads and binds the data-file library
// into the run's `app` folder when it is not loaded yet (the module kept in the host's record).
// True when it is loaded now or already was, and when no run is started (nothing to load into: the
// bound functions, if any, are used as they are); false when the run's load failed.
bool EnsureDataFileLibrary();

// The library's life. InitDataFileBindings (a start-up step) clears the bound functions;
// LoadDataFileLibrary writes the data-file library that the runtime carries to a new temp file in
// the run's `app` folder (<app folder>/_tmp/<m>._tmp) and loads it, giving the module or null (each
// call writes and loads the library afresh); BindDataFileFunctions binds the KFS set, then the DFS
// set; UnloadDataFileLibrary (at shutdown) drops the bound functions and unloads the library.
void InitDataFileBindings();
void* LoadDataFileLibrary(const std::string& appFolderPath);
void BindDataFileFunctions(void* module);
void UnloadDataFileLibrary(void* module);

}  // namespace orv::services
