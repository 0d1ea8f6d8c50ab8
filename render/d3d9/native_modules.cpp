#include "render/d3d9/native_modules.h"

#include <mutex>

#include "platform/dll/built_in_modules.h"
#include "render/d3d9/d3dx_later_entries.h"
#include "render/d3d9/native_headers.h"

namespace orv::render::d3d9 {
namespace {

template <class Function>
void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

void RegisterModules() {
    namespace dll = platform::dll;
    dll::RegisterSystemModules();
    dll::RegisterBuiltInModule("d3d9.dll", {{"Direct3DCreate9", Address(&platform::d3d9::Direct3DCreate9)}});
    dll::RegisterBuiltInModule("d3dx9_36.dll",
                               {
                                   {"D3DXFrameDestroy", Address(&later::FrameDestroy)},
                                   {"D3DXLoadMeshFromXA", Address(&later::LoadMeshFromX)},
                                   {"D3DXLoadMeshHierarchyFromXA", Address(&later::LoadMeshHierarchyFromX)},
                                   {"D3DXCleanMesh", Address(&later::CleanMesh)},
                                   {"D3DXCreateMeshFVF", Address(&later::CreateMeshFVF)},
                                   {"D3DXCreateEffectFromFileA", Address(&later::CreateEffectFromFile)},
                                   {"D3DXMatrixPerspectiveFovLH", Address(&later::MatrixPerspectiveFovLH)},
                               });
}

}  // namespace

void RegisterD3D9Modules() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterModules(); });
}

}  // namespace orv::render::d3d9
