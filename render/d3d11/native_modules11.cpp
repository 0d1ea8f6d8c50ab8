#include "render/d3d11/native_modules11.h"

#include <mutex>

#include "platform/dll/built_in_modules.h"
#include "platform/effects/effect11_entries.h"
#include "render/d3d11/d3dx11_entries.h"

namespace orv::render::d3d11 {
namespace {

template <class Function>
void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

// Shader reflection of bare shader blobs has no provider: the effect stand-in reflects its own
// passes, and no caller asks for these. Every output pointer (the last argument) is cleared.
native::HRESULT GetInputSignatureBlob(const void*, std::size_t, void** blob) {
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
    dll::RegisterBuiltInModule("dxgi.dll", {{"CreateDXGIFactory", Address(&native::CreateDXGIFactory)}});
    dll::RegisterBuiltInModule("d3d11.dll",
                               {{"D3D11CreateDevice", Address(&native::D3D11CreateDevice)},
                                {"D3D11CreateDeviceAndSwapChain", Address(&native::D3D11CreateDeviceAndSwapChain)}});
    dll::RegisterBuiltInModule("d3d10.dll", {{"D3D10CreateBlob", Address(&native::D3D10CreateBlob)}});
    dll::RegisterBuiltInModule("d3dx11_42.dll",
                               {{"D3DX11CompileFromFileA", Address(&platform::effects::D3DX11CompileFromFileA)},
                                {"D3DX11GetImageInfoFromFileA", D3DX11ImageInfoEntry()},
                                {"D3DX11CreateTextureFromFileA", D3DX11CreateTextureEntry()},
                                {"D3DX11LoadTextureFromTexture", D3DX11LoadTextureEntry()},
                                {"D3DX11FilterTexture", D3DX11FilterTextureEntry()}});
    dll::RegisterBuiltInModule("Effects11.dll", {{"D3DX11CreateEffectFromMemory", Address(&platform::effects::D3DX11CreateEffectFromMemory)}});
    dll::RegisterBuiltInModule("D3DCompiler_42.dll", {{"D3DGetInputSignatureBlob", Address(&GetInputSignatureBlob)},
                                                      {"D3DReflect", Address(&Reflect)}});
}

}  // namespace

void RegisterD3D11Modules() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterModules(); });
}

}  // namespace orv::render::d3d11
