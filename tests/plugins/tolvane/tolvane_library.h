#pragma once
// Tolvane.so as its host sees it: loaded with dlopen and its exports found by their decorated
// names.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "plugins/tolvane/host_records.h"

namespace orv::tolvane::tests {

struct TolvaneLibrary {
    void* handle = nullptr;
    void (*ReceiveCoreDataPtr)(void*) = nullptr;
    void (*RefreshD3D)(std::int32_t) = nullptr;
    std::int32_t (*GetAssociatedDLLs)() = nullptr;
    void (*Destructor)() = nullptr;
    std::int32_t (*LoadDBOEx)(char*, sObject**) = nullptr;
    std::int32_t (*SaveDBOEx)(char*, sObject*) = nullptr;
    bool (*DBOConvertObjectToBlock)(sObject*, std::uintptr_t*, DWORD*) = nullptr;
    bool (*DBOConvertBlockToObject)(std::uintptr_t, DWORD, sObject**) = nullptr;
    bool (*DBOLoadBlockFile)(char*, std::uintptr_t*, DWORD*) = nullptr;
    bool (*DBOSaveBlockFile)(char*, std::uintptr_t, DWORD) = nullptr;
    bool (*ConstructObject)(sObject**, char**) = nullptr;
    void (*RepairHierarchy)(std::int32_t) = nullptr;
    const char* declaration = nullptr;

    // Loads the library once for the test program and finds every export; a missing one fails
    // the test that asked.
    static const TolvaneLibrary& Get();
};

}  // namespace orv::tolvane::tests
