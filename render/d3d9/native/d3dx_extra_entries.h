#pragma once
// D3DX entries that neither the D3DX texture functions nor the model library provide: texture
// creation by the requirements check, the perspective matrix, effect creation (the effect
// library's), and mesh cleaning, which answers "not available yet" (see native_modules.h).
#include "render/d3d9/native/d3dx_entries.h"

namespace orv::render::d3d9::extra {

// A texture of the size, levels and format that D3DXCheckTextureRequirements makes of the request,
// in the default or managed pool.
HRESULT CreateTexture(platform::d3d9::Device9* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                      std::uint32_t usage, platform::d3d9::D3DFORMAT format, platform::d3d9::D3DPOOL pool,
                      platform::d3d9::Texture9** texture);

HRESULT CleanMesh(std::uint32_t cleanType, XMesh* mesh, const std::uint32_t* adjacencyIn, XMesh** cleaned,
                  std::uint32_t* adjacencyOut, XBuffer** errors);
HRESULT CreateEffectFromFile(platform::d3d9::Device9* device, const char* path, const XMacro* defines,
                             XInclude* include, std::uint32_t flags, XEffectPool* pool, XEffect** effect,
                             XBuffer** errors);

// The left-handed perspective projection: x and y scaled by cot(fovY / 2) (x also divided by the
// aspect ratio), z mapped from [zNear, zFar] to [0, 1], w = z.
platform::d3d9::Matrix9* MatrixPerspectiveFovLH(platform::d3d9::Matrix9* out, float fovY, float aspect, float zNear,
                                                float zFar);

}  // namespace orv::render::d3d9::extra
