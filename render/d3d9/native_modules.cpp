/*
 * Publishes the program's own Direct3D 9 and D3DX functions under the DLL and export names that
 * the loader asks for. RegisterD3D9Modules must run before the first lookup by name; it passes
 * through a once-flag to RegisterModules, which hands name and address pairs to the module
 * registry.
 */
#include "render/d3d9/native_modules.h"

#include <mutex>

#include "platform/d3dx9/model/model_functions.h"
#include "platform/dll/built_in_modules.h"
#include "render/d3d9/d3dx_extra_entries.h"
#include "render/d3d9/native_headers.h"

namespace orv::render::d3d9 {
namespace {

// The cast drops the function's type, so whoever looks the entry up must cast it back to the same
// signature.
template <class Function>
void* Address(Function* function) {
    return reinterpret_cast<void*>(function);
}

void RegisterModules() {
    namespace dll = platform::dll;
    namespace d3dx9 = platform::d3dx9;
    dll::RegisterSystemModules();
    dll::RegisterBuiltInModule("d3d9.dll", {{"Direct3DCreate9", Address(&platform::d3d9::Direct3DCreate9)}});
    // This is the first name LoadD3DX tries, so its search ends here while the module is on. The
    // strings are the lookup keys: a misspelt one compiles but is not found, and one missing
    // required entry makes LoadNativeLibraries fail.
    dll::RegisterBuiltInModule(
        "d3dx9_36.dll", {
                            {"D3DXCheckTextureRequirements", Address(&d3dx9::D3DXCheckTextureRequirements)},
                            {"D3DXCreateTexture", Address(&extra::CreateTexture)},
                            {"D3DXCreateVolumeTextureFromFileExA", Address(&d3dx9::D3DXCreateVolumeTextureFromFileExA)},
                            {"D3DXCreateCubeTextureFromFileExA", Address(&d3dx9::D3DXCreateCubeTextureFromFileExA)},
                            {"D3DXCreateTextureFromFileExA", Address(&d3dx9::D3DXCreateTextureFromFileExA)},
                            {"D3DXFrameDestroy", Address(&d3dx9::D3DXFrameDestroy)},
                            {"D3DXLoadMeshFromXA", Address(&d3dx9::D3DXLoadMeshFromXA)},
                            {"D3DXLoadMeshHierarchyFromXA", Address(&d3dx9::D3DXLoadMeshHierarchyFromXA)},
                            {"D3DXCleanMesh", Address(&extra::CleanMesh)},
                            {"D3DXCreateMeshFVF", Address(&d3dx9::D3DXCreateMeshFVF)},
                            {"D3DXCreateBuffer", Address(&d3dx9::D3DXCreateBuffer)},
                            {"D3DXGetFVFVertexSize", Address(&d3dx9::D3DXGetFVFVertexSize)},
                            {"D3DXSaveMeshHierarchyToFileA", Address(&d3dx9::D3DXSaveMeshHierarchyToFileA)},
                            {"D3DXCreateAnimationController", Address(&d3dx9::D3DXCreateAnimationController)},
                            {"D3DXCreateKeyframedAnimationSet", Address(&d3dx9::D3DXCreateKeyframedAnimationSet)},
                            {"D3DXQuaternionRotationMatrix", Address(&d3dx9::D3DXQuaternionRotationMatrix)},
                            {"D3DXMatrixRotationQuaternion", Address(&d3dx9::D3DXMatrixRotationQuaternion)},
                            {"D3DXCreateEffectFromFileA", Address(&extra::CreateEffectFromFile)},
                            {"D3DXMatrixPerspectiveFovLH", Address(&extra::MatrixPerspectiveFovLH)},
                        });
}

}  // namespace

void RegisterD3D9Modules() {
    static std::once_flag once;
    // Concurrent callers wait until the registration has finished. If it throws, the flag stays
    // unset and the next call tries again.
    std::call_once(once, [] { RegisterModules(); });
}

}  // namespace orv::render::d3d9
