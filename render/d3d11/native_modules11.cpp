/*
 * Offers the engine's own functions as exports of modules that carry the Direct3D library names,
 * so that loading those libraries by name finds them. RegisterD3D11Modules is the way in and has
 * to run before the names are looked up. It registers the system modules, then one module per
 * library, pairing each typed export with its function.
 */
#include "render/d3d11/native_modules11.h"

#include <mutex>

#include "platform/dll/built_in_modules.h"
#include "render/d3d11/native_exports11.h"

namespace orv::render::d3d11 {
namespace {

// Shader reflection of bare shader blobs has no provider: the effect stand-in reflects its own
// passes, and no caller asks for these. Every output pointer (the last argument) is cleared.
native::HRESULT GetInputSignatureBlob(const void*, std::size_t, void** blob) {
    // The caller may pass no output pointer; the result is the same either way.
    if (blob) *blob = nullptr;
    return kEntryNotAvailableYet;
}
native::HRESULT Reflect(const void*, std::size_t, const void*, void** reflector) {
    if (reflector) *reflector = nullptr;
    return kEntryNotAvailableYet;
}

void RegisterModules() {
    namespace dll = platform::dll;
    dll::RegisterSystemModules();
    dll::RegisterBuiltInModule("dxgi.dll", {{kCreateDXGIFactory, &native::CreateDXGIFactory}});
    dll::RegisterBuiltInModule("d3d11.dll", {{kD3D11CreateDevice, &native::D3D11CreateDevice},
                                             {kD3D11CreateDeviceAndSwapChain, &native::D3D11CreateDeviceAndSwapChain}});
    dll::RegisterBuiltInModule("d3d10.dll", {{kD3D10CreateBlob, &native::D3D10CreateBlob}});
    dll::RegisterBuiltInModule("d3dx11_42.dll",
                               {{kD3DX11CompileFromFileA, &platform::effects::D3DX11CompileFromFileA},
                                {kD3DX11GetImageInfoFromFileA, &platform::d3dx11::D3DX11GetImageInfoFromFileA},
                                {kD3DX11CreateTextureFromFileA, &platform::d3dx11::D3DX11CreateTextureFromFileA},
                                {kD3DX11LoadTextureFromTexture, &platform::d3dx11::D3DX11LoadTextureFromTexture},
                                {kD3DX11FilterTexture, &platform::d3dx11::D3DX11FilterTexture}});
    dll::RegisterBuiltInModule("Effects11.dll",
                               {{kD3DX11CreateEffectFromMemory, &platform::effects::D3DX11CreateEffectFromMemory}});
    // Both entries are registered so that a check for their names succeeds, although calling
    // either returns kEntryNotAvailableYet.
    dll::RegisterBuiltInModule("D3DCompiler_42.dll",
                               {{kD3DGetInputSignatureBlob, &GetInputSignatureBlob}, {kD3DReflect, &Reflect}});
}

}  // namespace

void RegisterD3D11Modules() {
    // Repeated calls do nothing, and a thread that arrives during the first call waits until
    // registration is complete.
    static std::once_flag once;
    std::call_once(once, [] { RegisterModules(); });
}

}  // namespace orv::render::d3d11
