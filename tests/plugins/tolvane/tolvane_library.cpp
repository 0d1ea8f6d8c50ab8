/*
 * Opens the shared library named by TOLVANE_SO once and resolves its exports by name into one
 * table of typed pointers, which every caller of Get then shares.
 */
#include "tests/plugins/tolvane/tolvane_library.h"

namespace orv::tolvane::tests {
namespace {

// T is deduced from the cell, so the field's declaration alone decides the signature used for the
// call. A missing name leaves null there and records a non-fatal failure, so the remaining lookups
// still run.
template <typename T>
void Find(void* handle, const char* name, T* cell) {
    *cell = reinterpret_cast<T>(dlsym(handle, name));
    EXPECT_NE(*cell, nullptr) << "Tolvane.so does not export " << name;
}

TolvaneLibrary Load() {
    TolvaneLibrary library;
    library.handle = dlopen(TOLVANE_SO, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library.handle, nullptr) << dlerror();
    // EXPECT_NE does not stop the function, and dlsym with a null handle would search the
    // program's global symbols instead.
    if (library.handle == nullptr) return library;
    void* h = library.handle;
    Find(h, "?ReceiveCoreDataPtr@@YAXPAX@Z", &library.ReceiveCoreDataPtr);
    Find(h, "?RefreshD3D@@YAXH@Z", &library.RefreshD3D);
    Find(h, "?GetAssociatedDLLs@@YAHXZ", &library.GetAssociatedDLLs);
    Find(h, "?Destructor@@YAXXZ", &library.Destructor);
    Find(h, "?LoadDBOEx@@YAHPADPAPAUsObject@@@Z", &library.LoadDBOEx);
    Find(h, "?SaveDBOEx@@YAHPADPAUsObject@@@Z", &library.SaveDBOEx);
    Find(h, "?DBOConvertObjectToBlock@@YA_NPAUsObject@@PAK1@Z", &library.DBOConvertObjectToBlock);
    Find(h, "?DBOConvertBlockToObject@@YA_NKKPAPAUsObject@@@Z", &library.DBOConvertBlockToObject);
    Find(h, "?DBOLoadBlockFile@@YA_NPADPAK1@Z", &library.DBOLoadBlockFile);
    Find(h, "?DBOSaveBlockFile@@YA_NPADKK@Z", &library.DBOSaveBlockFile);
    Find(h, "?ConstructObject@@YA_NPAPAUsObject@@PAPAD@Z", &library.ConstructObject);
    Find(h, "?RepairHierarchy@@YAXH@Z", &library.RepairHierarchy);
    library.declaration = static_cast<const char*>(dlsym(h, "StringResource101"));
    EXPECT_NE(library.declaration, nullptr);
    return library;
}

}  // namespace

const TolvaneLibrary& TolvaneLibrary::Get() {
    // A failed load is kept too: later callers get the same null pointers without a new failure.
    static const TolvaneLibrary library = Load();
    return library;
}

}  // namespace orv::tolvane::tests
