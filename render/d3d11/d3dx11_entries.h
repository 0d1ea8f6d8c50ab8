#pragma once
// The D3DX 11 effect compiler and texture entries of "d3dx11_42.dll", with their signatures, for the module table and
// the asset factory (native_exports11.h declares them by name).
#include "platform/d3dx11/texture_loading.h"
#include "platform/effects/d3d11/effect11_entries.h"

namespace orv::render::d3d11 {

using D3DX11GetImageInfoFunction = decltype(&platform::d3dx11::D3DX11GetImageInfoFromFileA);
using D3DX11CreateTextureFunction = decltype(&platform::d3dx11::D3DX11CreateTextureFromFileA);
using D3DX11LoadTextureFunction = decltype(&platform::d3dx11::D3DX11LoadTextureFromTexture);
using D3DX11FilterTextureFunction = decltype(&platform::d3dx11::D3DX11FilterTexture);

using D3DX11CompileFromFileFunction = decltype(&platform::effects::D3DX11CompileFromFileA);

// The entries as the render factory resolved them from the loaded library.
struct D3DX11Entries {
    D3DX11CompileFromFileFunction compileFromFile = nullptr;
    D3DX11GetImageInfoFunction getImageInfo = nullptr;
    D3DX11CreateTextureFunction createTexture = nullptr;
    D3DX11LoadTextureFunction loadTexture = nullptr;
    D3DX11FilterTextureFunction filterTexture = nullptr;
};

}  // namespace orv::render::d3d11
