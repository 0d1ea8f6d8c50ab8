#pragma once
// D3DX entries that the D3DX texture functions do not provide: texture creation by the requirements
// check, the perspective matrix, and the mesh, frame and effect entries that answer "not available
// yet" (see native_modules.h).
#include "render/d3d9/d3dx_entries.h"

namespace orv::render::d3d9::extra {

// A texture of the size, levels and format that D3DXCheckTextureRequirements makes of the request,
// in the default or managed pool.
HRESULT CreateTexture(platform::d3d9::Device9* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                      std::uint32_t usage, platform::d3d9::D3DFORMAT format, platform::d3d9::D3DPOOL pool,
                      platform::d3d9::Texture9** texture);

HRESULT FrameDestroy(XFrame* root, XAllocateHierarchy* allocator);
HRESULT LoadMeshFromX(const char* path, std::uint32_t options, platform::d3d9::Device9* device, XBuffer** adjacency,
                      XBuffer** materials, XBuffer** effectInstances, std::uint32_t* materialCount, XMesh** mesh);
HRESULT LoadMeshHierarchyFromX(const char* path, std::uint32_t options, platform::d3d9::Device9* device,
                               XAllocateHierarchy* allocator, XLoadUserData* userData, XFrame** root,
                               XAnimationController** animation);
HRESULT CleanMesh(std::uint32_t cleanType, XMesh* mesh, const std::uint32_t* adjacencyIn, XMesh** cleaned,
                  std::uint32_t* adjacencyOut, XBuffer** errors);
HRESULT CreateMeshFVF(std::uint32_t faces, std::uint32_t vertices, std::uint32_t options, std::uint32_t fvf,
                      platform::d3d9::Device9* device, XMesh** mesh);
HRESULT CreateEffectFromFile(platform::d3d9::Device9* device, const char* path, const XMacro* defines,
                             XInclude* include, std::uint32_t flags, XEffectPool* pool, XEffect** effect,
                             XBuffer** errors);

// The left-handed perspective projection: x and y scaled by cot(fovY / 2) (x also divided by the
// aspect ratio), z mapped from [zNear, zFar] to [0, 1], w = z.
platform::d3d9::Matrix9* MatrixPerspectiveFovLH(platform::d3d9::Matrix9* out, float fovY, float aspect, float zNear,
                                                float zFar);

}  // namespace orv::render::d3d9::extra
