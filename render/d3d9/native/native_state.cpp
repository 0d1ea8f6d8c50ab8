/*
 * Loads the D3DX and Direct3D 9 libraries by name, resolves their entries into one process-wide
 * state and lets go of them again. LoadNativeLibraries registers the built-in modules first, then
 * takes D3DX before "d3d9.dll", and keeps the function pointers only when the whole set resolves.
 * The state is shared by reference and its fields are not locked here, so loading and unloading
 * must not overlap.
 */
#include "render/d3d9/native/native_state.h"

#include <cstdio>

#include "platform/dll/built_in_modules.h"
#include "render/d3d9/native/native_exports.h"
#include "render/d3d9/native/native_modules.h"

namespace orv::render::d3d9 {
namespace {

namespace dll = platform::dll;

// Windows 9x gets an older D3DX first; this system never is one.
constexpr bool kWindows9x = false;

// The first library that loads wins. With 33 as the newest one present, 36, 35 and 34 fail in turn
// and 33 is returned. The caller owns the handle.
dll::HMODULE LoadD3DX() {
    if (dll::HMODULE library = dll::LoadLibrary("d3dx9_36.dll")) return library;
    if (kWindows9x) return dll::LoadLibrary("d3dx9_31.dll");
    for (int version = 35; version >= 31; --version) {
        char name[32];
        std::snprintf(name, sizeof name, "d3dx9_%d.dll", version);
        if (dll::HMODULE library = dll::LoadLibrary(name)) return library;
    }
    return nullptr;
}

template <class Function>
bool Resolve(dll::HMODULE library, dll::TypedExport<Function> declaration, Function& out) {
    // A failed lookup stores null, so a pointer from an earlier load cannot survive it.
    out = dll::GetProcAddress(library, declaration);
    return out != nullptr;
}

bool ResolveD3DX(dll::HMODULE library, D3DXEntries& entries) {
    // Every entry is looked up even after one is missing, so that nothing half-resolved is used.
    bool all = true;
    // &= still evaluates its right side once the flag is false; && would skip the remaining
    // lookups.
    all &= Resolve(library, kD3DXCheckTextureRequirements, entries.checkTextureRequirements);
    all &= Resolve(library, kD3DXCreateTexture, entries.createTexture);
    all &= Resolve(library, kD3DXCreateVolumeTextureFromFileExA, entries.createVolumeTextureFromFile);
    all &= Resolve(library, kD3DXCreateCubeTextureFromFileExA, entries.createCubeTextureFromFile);
    all &= Resolve(library, kD3DXCreateTextureFromFileExA, entries.createTextureFromFile);
    all &= Resolve(library, kD3DXFrameDestroy, entries.frameDestroy);
    all &= Resolve(library, kD3DXLoadMeshFromXA, entries.loadMeshFromX);
    all &= Resolve(library, kD3DXLoadMeshHierarchyFromXA, entries.loadMeshHierarchyFromX);
    all &= Resolve(library, kD3DXCleanMesh, entries.cleanMesh);
    all &= Resolve(library, kD3DXCreateMeshFVF, entries.createMeshFVF);
    all &= Resolve(library, kD3DXCreateEffectFromFileA, entries.createEffectFromFile);
    all &= Resolve(library, kD3DXMatrixPerspectiveFovLH, entries.matrixPerspectiveFovLH);
    return all;
}

}  // namespace

NativeState& Native() {
    static NativeState state;
    return state;
}

bool LoadNativeLibraries() {
    RegisterD3D9Modules();
    NativeState& native = Native();
    // The null checks keep a repeated call from taking a second handle, which
    // UnloadNativeLibraries would not free.
    if (native.d3dxLibrary == nullptr) native.d3dxLibrary = LoadD3DX();
    if (native.d3dxLibrary == nullptr) return false;
    if (native.d3d9Library == nullptr) native.d3d9Library = dll::LoadLibrary("d3d9.dll");
    if (native.d3d9Library == nullptr) return false;
    const bool created = Resolve(native.d3d9Library, kDirect3DCreate9, native.direct3DCreate9);
    const bool d3dx = ResolveD3DX(native.d3dxLibrary, native.d3dx);
    if (created && d3dx) return true;
    // A partial set is dropped, but both libraries stay loaded, so a retry only resolves again.
    native.direct3DCreate9 = nullptr;
    native.d3dx = {};
    return false;
}

void UnloadNativeLibraries() {
    NativeState& native = Native();
    // The entries point into the libraries, so they are cleared before those are freed.
    native.direct3DCreate9 = nullptr;
    native.d3dx = {};
    if (native.d3dxLibrary) dll::FreeLibrary(native.d3dxLibrary);
    if (native.d3d9Library) dll::FreeLibrary(native.d3d9Library);
    native.d3dxLibrary = nullptr;
    native.d3d9Library = nullptr;
}

bool SystemHasLocaleInfoEx() {
    dll::HMODULE kernel = dll::LoadLibrary("kernel32.dll");
    if (kernel == nullptr) return false;
    const bool found = dll::GetProcAddress(kernel, dll::kGetLocaleInfoEx) != nullptr;
    dll::FreeLibrary(kernel);
    return found;
}

}  // namespace orv::render::d3d9
