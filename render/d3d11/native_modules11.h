#pragma once
// The libraries the Direct3D 11 back-end loads by name, registered as built-in modules: "dxgi.dll",
// "d3d11.dll", "d3d10.dll", "d3dx11_42.dll", "Effects11.dll" and "D3DCompiler_42.dll", each with
// the entries the back-end resolves. The effect framework is linked into the program, so
// "Effects11.dll" is a built-in module like the others: nothing is written to a temp path and
// loaded from there. Tests switch a module or an entry off to reach the "missing" paths.
// Idempotent; the factory's initialisation calls it.
#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"
#include "platform/d3d11/dxgi.h"
#include "platform/effects/d3d11/effect11_entries.h"

namespace orv::render::d3d11 {

void RegisterD3D11Modules();

namespace native = platform::d3d11;

// The entries the back-end calls, by their signatures here.
using CreateDXGIFactoryFunction = native::HRESULT (*)(const char*, native::DXGIFactory**);
using D3D11CreateDeviceFunction = decltype(&native::D3D11CreateDevice);
using D3D10CreateBlobFunction = decltype(&native::D3D10CreateBlob);
using D3DX11CreateEffectFromMemoryFunction = decltype(&platform::effects::D3DX11CreateEffectFromMemory);

// Entries without a provider in this program (the reflection of bare shader blobs) answer this and
// write null into their outputs.
inline constexpr native::HRESULT kEntryNotAvailableYet = native::E_NOTIMPL;

}  // namespace orv::render::d3d11
