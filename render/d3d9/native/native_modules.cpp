/*
 * Fills the built-in module table so that loading a Direct3D library by name finds functions
 * linked into the program. Each entry pairs a typed export from native_exports.h with a function
 * address. RegisterD3D9Modules is the way in and runs the registration once per process; it has to
 * come before the back-end resolves its entries by name.
 */
#include "render/d3d9/native/native_modules.h"

#include <mutex>

#include "platform/dll/built_in_modules.h"
#include "render/d3d9/native/d3dx_extra_entries.h"
#include "render/d3d9/native/native_exports.h"

namespace orv::render::d3d9 {
namespace {

void RegisterModules() {
    namespace dll = platform::dll;
    namespace d3dx9 = platform::d3dx9;
    dll::RegisterSystemModules();
    dll::RegisterBuiltInModule("d3d9.dll", {{kDirect3DCreate9, &platform::d3d9::Direct3DCreate9}});
    // Entries from the extra namespace fill in what the texture and model libraries don't provide.
    // A new export must be added to this list as well as to native_exports.h, since declaring it
    // there does not register it.
    dll::RegisterBuiltInModule("d3dx9_36.dll",
                               {
                                   {kD3DXCheckTextureRequirements, &d3dx9::D3DXCheckTextureRequirements},
                                   {kD3DXCreateTexture, &extra::CreateTexture},
                                   {kD3DXCreateVolumeTextureFromFileExA, &d3dx9::D3DXCreateVolumeTextureFromFileExA},
                                   {kD3DXCreateCubeTextureFromFileExA, &d3dx9::D3DXCreateCubeTextureFromFileExA},
                                   {kD3DXCreateTextureFromFileExA, &d3dx9::D3DXCreateTextureFromFileExA},
                                   {kD3DXFrameDestroy, &d3dx9::D3DXFrameDestroy},
                                   {kD3DXLoadMeshFromXA, &d3dx9::D3DXLoadMeshFromXA},
                                   {kD3DXLoadMeshHierarchyFromXA, &d3dx9::D3DXLoadMeshHierarchyFromXA},
                                   {kD3DXCleanMesh, &extra::CleanMesh},
                                   {kD3DXCreateMeshFVF, &d3dx9::D3DXCreateMeshFVF},
                                   {kD3DXCreateBuffer, &d3dx9::D3DXCreateBuffer},
                                   {kD3DXGetFVFVertexSize, &d3dx9::D3DXGetFVFVertexSize},
                                   {kD3DXSaveMeshHierarchyToFileA, &d3dx9::D3DXSaveMeshHierarchyToFileA},
                                   {kD3DXCreateAnimationController, &d3dx9::D3DXCreateAnimationController},
                                   {kD3DXCreateKeyframedAnimationSet, &d3dx9::D3DXCreateKeyframedAnimationSet},
                                   {kD3DXQuaternionRotationMatrix, &d3dx9::D3DXQuaternionRotationMatrix},
                                   {kD3DXMatrixRotationQuaternion, &d3dx9::D3DXMatrixRotationQuaternion},
                                   {kD3DXCreateEffectFromFileA, &extra::CreateEffectFromFile},
                                   {kD3DXMatrixPerspectiveFovLH, &extra::MatrixPerspectiveFovLH},
                               });
}

}  // namespace

// Threads that call this at the same time wait until the first has finished, so each returns with
// the tables filled. Later calls do not register again, so they don't bring back a module or entry
// that was switched off in the meantime.
void RegisterD3D9Modules() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterModules(); });
}

}  // namespace orv::render::d3d9
