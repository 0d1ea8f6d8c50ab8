#pragma once
// The D3DX entry points that the back-end resolves by name, as function types: the texture loaders'
// and the requirements check's are those of the D3DX texture functions; the mesh and frame entries
// take the model library's objects; the effect entry takes the effect library's.
#include <cstdint>

#include "platform/d3d9/types/records.h"
#include "platform/d3d9/types/result_codes.h"
#include "platform/d3dx9/model/model_objects.h"
#include "platform/effects/d3d9/effect_entries.h"
#include "render/d3d9/native/native_headers.h"

namespace orv::render::d3d9 {

using platform::d3d9::HRESULT;

// Objects of the mesh and frame entries, from the model library (its buffer also carries the effect
// entry's messages), and of the effect entry, from the effect library; both are linked in.
using platform::d3dx9::XAllocateHierarchy;
using platform::d3dx9::XAnimationController;
using platform::d3dx9::XBuffer;
using platform::d3dx9::XFrame;
using platform::d3dx9::XLoadUserData;
using platform::d3dx9::XMesh;
using XEffect = platform::effects::Effect9;
using XMacro = platform::effects::Macro9;
struct XEffectPool;
struct XInclude;

using Direct3DCreate9Function = decltype(&platform::d3d9::Direct3DCreate9);

using CheckTextureRequirementsFunction = decltype(&platform::d3dx9::D3DXCheckTextureRequirements);
using CreateVolumeTextureFromFileFunction = decltype(&platform::d3dx9::D3DXCreateVolumeTextureFromFileExA);
using CreateCubeTextureFromFileFunction = decltype(&platform::d3dx9::D3DXCreateCubeTextureFromFileExA);
using CreateTextureFromFileFunction = decltype(&platform::d3dx9::D3DXCreateTextureFromFileExA);
using CreateTextureFunction = HRESULT (*)(platform::d3d9::Device9* device, std::uint32_t width, std::uint32_t height,
                                          std::uint32_t levels, std::uint32_t usage, platform::d3d9::D3DFORMAT format,
                                          platform::d3d9::D3DPOOL pool, platform::d3d9::Texture9** texture);
using FrameDestroyFunction = HRESULT (*)(XFrame* root, XAllocateHierarchy* allocator);
using LoadMeshFromXFunction = HRESULT (*)(const char* path, std::uint32_t options, platform::d3d9::Device9* device,
                                          XBuffer** adjacency, XBuffer** materials, XBuffer** effectInstances,
                                          std::uint32_t* materialCount, XMesh** mesh);
using LoadMeshHierarchyFromXFunction = HRESULT (*)(const char* path, std::uint32_t options,
                                                   platform::d3d9::Device9* device, XAllocateHierarchy* allocator,
                                                   XLoadUserData* userData, XFrame** root,
                                                   XAnimationController** animation);
using CleanMeshFunction = HRESULT (*)(std::uint32_t cleanType, XMesh* mesh, const std::uint32_t* adjacencyIn,
                                      XMesh** cleaned, std::uint32_t* adjacencyOut, XBuffer** errors);
using CreateMeshFVFFunction = HRESULT (*)(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options,
                                          std::uint32_t fvf, platform::d3d9::Device9* device, XMesh** mesh);
using CreateEffectFromFileFunction = HRESULT (*)(platform::d3d9::Device9* device, const char* path,
                                                 const XMacro* defines, XInclude* include, std::uint32_t flags,
                                                 XEffectPool* pool, XEffect** effect, XBuffer** errors);
using MatrixPerspectiveFovLHFunction = platform::d3d9::Matrix9* (*)(platform::d3d9::Matrix9* out, float fovY,
                                                                    float aspect, float zNear, float zFar);

// Every entry the back-end resolves in the D3DX library; all of them must be there.
struct D3DXEntries {
    CheckTextureRequirementsFunction checkTextureRequirements = nullptr;
    CreateTextureFunction createTexture = nullptr;
    CreateVolumeTextureFromFileFunction createVolumeTextureFromFile = nullptr;
    CreateCubeTextureFromFileFunction createCubeTextureFromFile = nullptr;
    CreateTextureFromFileFunction createTextureFromFile = nullptr;
    FrameDestroyFunction frameDestroy = nullptr;
    LoadMeshFromXFunction loadMeshFromX = nullptr;
    LoadMeshHierarchyFromXFunction loadMeshHierarchyFromX = nullptr;
    CleanMeshFunction cleanMesh = nullptr;
    CreateMeshFVFFunction createMeshFVF = nullptr;
    CreateEffectFromFileFunction createEffectFromFile = nullptr;
    MatrixPerspectiveFovLHFunction matrixPerspectiveFovLH = nullptr;
};

}  // namespace orv::render::d3d9
