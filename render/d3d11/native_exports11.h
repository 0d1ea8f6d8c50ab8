#pragma once
// The exports of the libraries that the Direct3D 11 back-end loads by name, each declared once with
// its function's type: the module table registers the engine's own functions through these
// (native_modules11.cpp) and the render factory checks for and resolves them through these
// (render_factory11.cpp), so that a signature that drifts on either side does not compile.
#include <cstddef>

#include "platform/dll/typed_export.h"
#include "render/d3d11/d3dx11_entries.h"
#include "render/d3d11/native_modules11.h"

namespace orv::render::d3d11 {

using platform::dll::TypedExport;

// Entries that the factory checks for but does not call.
using D3D11CreateDeviceAndSwapChainFunction = decltype(&native::D3D11CreateDeviceAndSwapChain);
using D3DGetInputSignatureBlobFunction = native::HRESULT (*)(const void* shader, std::size_t size, void** blob);
using D3DReflectFunction = native::HRESULT (*)(const void* shader, std::size_t size, const void* interfaceId,
                                               void** reflector);

// "dxgi.dll"
inline constexpr TypedExport<CreateDXGIFactoryFunction> kCreateDXGIFactory{"CreateDXGIFactory"};
// "d3d11.dll"
inline constexpr TypedExport<D3D11CreateDeviceFunction> kD3D11CreateDevice{"D3D11CreateDevice"};
inline constexpr TypedExport<D3D11CreateDeviceAndSwapChainFunction> kD3D11CreateDeviceAndSwapChain{
    "D3D11CreateDeviceAndSwapChain"};
// "d3d10.dll"
inline constexpr TypedExport<D3D10CreateBlobFunction> kD3D10CreateBlob{"D3D10CreateBlob"};
// "d3dx11_42.dll"
inline constexpr TypedExport<D3DX11CompileFromFileFunction> kD3DX11CompileFromFileA{"D3DX11CompileFromFileA"};
inline constexpr TypedExport<D3DX11GetImageInfoFunction> kD3DX11GetImageInfoFromFileA{"D3DX11GetImageInfoFromFileA"};
inline constexpr TypedExport<D3DX11CreateTextureFunction> kD3DX11CreateTextureFromFileA{"D3DX11CreateTextureFromFileA"};
inline constexpr TypedExport<D3DX11LoadTextureFunction> kD3DX11LoadTextureFromTexture{"D3DX11LoadTextureFromTexture"};
inline constexpr TypedExport<D3DX11FilterTextureFunction> kD3DX11FilterTexture{"D3DX11FilterTexture"};
// "Effects11.dll"
inline constexpr TypedExport<D3DX11CreateEffectFromMemoryFunction> kD3DX11CreateEffectFromMemory{
    "D3DX11CreateEffectFromMemory"};
// "D3DCompiler_42.dll"
inline constexpr TypedExport<D3DGetInputSignatureBlobFunction> kD3DGetInputSignatureBlob{"D3DGetInputSignatureBlob"};
inline constexpr TypedExport<D3DReflectFunction> kD3DReflect{"D3DReflect"};

}  // namespace orv::render::d3d11
