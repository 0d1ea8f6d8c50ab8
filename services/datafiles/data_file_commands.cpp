// The DFS and KFS commands. A handle is the DataFileHandle's address; the validating entries have
// checked it strictly as "dfs" or "kfs" before a bare entry runs. Opening takes the lowest free
// slot and tells the library; every other command passes the handle's slot and its own arguments
// to the library function of the same name.

#include <cstring>
#include <new>

#include "base/engine_memory.h"
#include "base/handles.h"
#include "base/text_result.h"
#include "gen/commands/datafiles.h"
#include "services/datafiles/data_files.h"

namespace orv::services {

// Ends a handle: tells the library to close its slot (also after a failed open, which the library
// accepts), frees the slot, unlinks and frees the record.
void DestroyDataFileHandle(DataFileHandle* handle) {
    const host::HandleType tag = handle->header.tag();
    handle->header.Release();
    if (handle->slot > 0) {
        const DataFileFunctions& f = DataFileFunctionTable();
        auto close = tag == host::HandleType::Dfs ? f.DFSClose : f.KFSClose;
        if (close) close(handle->slot);
        FreeDataFileSlot(handle->slot);
    }
    UnlinkListNode(DataFileHandleList(tag), &handle->node, false);
    delete handle;
}

namespace {

std::int32_t Slot(std::uintptr_t handle) { return FromHandle<DataFileHandle>(handle)->slot; }

constexpr std::int32_t kFailedStatus = -100;  // the library's statuses at or below it are failures
constexpr std::int32_t kNoLibrary = -1;       // the result of a command whose function is not bound

// Makes a handle with the lowest free slot and lets `open` open the file there; 0 (and the slot
// free again) when memory, the slots or the library fail. All slots taken: the library is not
// called at all. The run's first opening loads the library; a library that cannot be loaded
// fails the opening.
template <class Open>
std::uintptr_t OpenDataFile(host::HandleType tag, const char* name, Open open) {
    if (name == nullptr) return 0;
    if (!EnsureDataFileLibrary()) return 0;
    auto* handle = new (std::nothrow) DataFileHandle(tag);
    if (handle == nullptr) return 0;
    AppendListNode(DataFileHandleList(tag), handle->node, handle);
    handle->slot = TakeDataFileSlot();
    if (handle->slot > 0 && open(handle->slot) > kFailedStatus) return reinterpret_cast<std::uintptr_t>(handle);
    DestroyDataFileHandle(handle);
    return 0;
}

template <class Function, class... Args>
std::int32_t Forward(Function function, Args... args) {
    return function ? function(args...) : kNoLibrary;
}

std::int32_t NegativeAsMinusOne(std::int32_t result) { return result < 0 ? -1 : result; }

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

std::uintptr_t DFSCreate(const char* name) {
    return OpenDataFile(host::HandleType::Dfs, name,
                        [&](std::int32_t slot) { return Forward(DataFileFunctionTable().DFSCreate, slot, name); });
}

std::uintptr_t DFSOpen(const char* name) {
    return OpenDataFile(host::HandleType::Dfs, name,
                        [&](std::int32_t slot) { return Forward(DataFileFunctionTable().DFSOpen, slot, name); });
}

void DFSClose(std::uintptr_t handle) { DestroyDataFileHandle(FromHandle<DataFileHandle>(handle)); }

void DFSLoad(std::uintptr_t handle, std::int32_t x) { Forward(DataFileFunctionTable().DFSLoad, Slot(handle), x); }

std::int32_t DFSAdd(std::uintptr_t handle) {
    return NegativeAsMinusOne(Forward(DataFileFunctionTable().DFSAdd, Slot(handle)));
}

void DFSDelete(std::uintptr_t handle, std::int32_t x) { Forward(DataFileFunctionTable().DFSDelete, Slot(handle), x); }

void DFSField(std::uintptr_t handle, std::int32_t x) { Forward(DataFileFunctionTable().DFSField, Slot(handle), x); }

void DFSGet(char** result, std::uintptr_t handle, std::int32_t x) {
    if (result == nullptr) return;
    auto get = DataFileFunctionTable().DFSGet;
    const char* text = get ? get(Slot(handle), x) : nullptr;
    if (text == nullptr) {
        *result = nullptr;  // the field has no text
        return;
    }
    text::GiveText(result, text, std::strlen(text));
}

void DFSPut(std::uintptr_t handle, std::int32_t x, const char* y) {
    Forward(DataFileFunctionTable().DFSPut, Slot(handle), x, y);
}

void DFSSave(std::uintptr_t handle, std::int32_t x) { Forward(DataFileFunctionTable().DFSSave, Slot(handle), x); }

std::uintptr_t KFSCreate(const char* name, std::int32_t n, std::int32_t y, std::int32_t z) {
    const std::int32_t clamped = n < 0 ? 0 : n > 50 ? 50 : n;
    return OpenDataFile(host::HandleType::Kfs, name, [&](std::int32_t slot) {
        return Forward(DataFileFunctionTable().KFSCreate, slot, name, clamped, y, z);
    });
}

std::uintptr_t KFSOpen(const char* name) {
    return OpenDataFile(host::HandleType::Kfs, name,
                        [&](std::int32_t slot) { return Forward(DataFileFunctionTable().KFSOpen, slot, name); });
}

void KFSClose(std::uintptr_t handle) { DestroyDataFileHandle(FromHandle<DataFileHandle>(handle)); }

void KFSAdd(std::uintptr_t handle, const char* x, std::int32_t y) {
    Forward(DataFileFunctionTable().KFSAdd, Slot(handle), x, y);
}

std::int32_t KFSCount(std::uintptr_t handle) { return Forward(DataFileFunctionTable().KFSCount, Slot(handle)); }

std::int32_t KFSDelete(std::uintptr_t handle) {
    return NegativeAsMinusOne(Forward(DataFileFunctionTable().KFSDelete, Slot(handle)));
}

std::int32_t KFSFind(std::uintptr_t handle, const char* x) {
    return NegativeAsMinusOne(Forward(DataFileFunctionTable().KFSFind, Slot(handle), x));
}

std::int32_t KFSNext(std::uintptr_t handle) {
    return NegativeAsMinusOne(Forward(DataFileFunctionTable().KFSNext, Slot(handle)));
}

std::int32_t KFSPrevious(std::uintptr_t handle) {
    return NegativeAsMinusOne(Forward(DataFileFunctionTable().KFSPrevious, Slot(handle)));
}

void KFSReset(std::uintptr_t handle) { Forward(DataFileFunctionTable().KFSReset, Slot(handle)); }

}  // namespace orv::cmd
