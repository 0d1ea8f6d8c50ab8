#pragma once
// The back-end's native objects, kept process-wide as the rest of the engine expects (one Direct3D
// object, one native device): the loaded libraries and their resolved entries, the Direct3D object
// and the selected adapter, the native device and its vertex declaration, and the back-buffer format
// of the last created device.
#include <cstdint>

#include "platform/dll/library.h"
#include "render/d3d9/native/d3dx_entries.h"
#include "render/d3d9/native/native_headers.h"

namespace orv::render::d3d9 {

struct NativeState {
    platform::dll::HMODULE d3dxLibrary = nullptr;
    platform::dll::HMODULE d3d9Library = nullptr;
    Direct3DCreate9Function direct3DCreate9 = nullptr;
    D3DXEntries d3dx;
    platform::d3d9::Direct3D9* direct3D = nullptr;
    std::uint32_t adapter = 0;
    platform::d3d9::Device9* device = nullptr;
    platform::d3d9::VertexDeclaration9* declaration = nullptr;
    platform::d3d9::D3DFORMAT lastBackBufferFormat = platform::d3d9::D3DFMT_UNKNOWN;
};

NativeState& Native();

// The first two steps of the factory's initialisation: loads the D3DX library (version 36, else the
// newest of 35 down to 31) and "d3d9.dll", and resolves every entry the back-end uses. False when a
// library or an entry is missing; what was loaded stays loaded until UnloadNativeLibraries, and a
// later call loads nothing twice.
bool LoadNativeLibraries();
void UnloadNativeLibraries();

// Whether the system's "kernel32.dll" exports "GetLocaleInfoEx" (Windows Vista and later).
bool SystemHasLocaleInfoEx();

}  // namespace orv::render::d3d9
