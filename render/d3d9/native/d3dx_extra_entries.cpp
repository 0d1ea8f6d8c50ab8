/*
 * Supplies D3DX entries that are registered under their library names in native_modules.cpp.
 * Texture creation first adjusts the request and then creates, effect creation forwards its
 * arguments, the matrix is computed in place, and mesh cleaning only reports that it is
 * unavailable. No state is kept between calls.
 */
#include "render/d3d9/native/d3dx_extra_entries.h"

#include <cmath>

#include "platform/d3d9/texture_upload.h"
#include "render/d3d9/native/native_modules.h"

namespace orv::render::d3d9::extra {
namespace {

// Output pointers are optional, so a null one is skipped.
template <class T>
void Clear(T** out) {
    if (out) *out = nullptr;
}

}  // namespace

HRESULT CreateTexture(platform::d3d9::Device9* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                      std::uint32_t usage, platform::d3d9::D3DFORMAT format, platform::d3d9::D3DPOOL pool,
                      platform::d3d9::Texture9** texture) {
    if (texture == nullptr) return platform::d3d9::D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The check rewrites the local copies of size, levels and format, and the creation below uses
    // the adjusted values; the caller's own values don't change.
    const HRESULT checked =
        platform::d3dx9::D3DXCheckTextureRequirements(device, &width, &height, &levels, usage, &format, pool);
    if (platform::d3d9::Failed(checked)) return checked;
    return platform::d3d9::CreateTextureForLoader(device, width, height, levels, usage, format, pool, texture);
}

HRESULT CleanMesh(std::uint32_t, XMesh*, const std::uint32_t*, XMesh** cleaned, std::uint32_t*, XBuffer** errors) {
    Clear(cleaned);
    Clear(errors);
    return kEntryNotAvailableYet;
}

HRESULT CreateEffectFromFile(platform::d3d9::Device9* device, const char* path, const XMacro* defines,
                             XInclude* include, std::uint32_t flags, XEffectPool* pool, XEffect** effect,
                             XBuffer** errors) {
    return platform::effects::D3DXCreateEffectFromFileA(device, path, defines, include, flags, pool, effect, errors);
}

// With fovY = pi/2, aspect 2, zNear 1 and zFar 101, yScale is 1, x is scaled by 0.5 and depth is
// 1.01. Then z = 1 gives 1.01 - 1.01 = 0, and z = 101 gives (102.01 - 1.01) / 101 = 1. The aspect
// must not be zero and the two planes must differ.
platform::d3d9::Matrix9* MatrixPerspectiveFovLH(platform::d3d9::Matrix9* out, float fovY, float aspect, float zNear,
                                                float zFar) {
    if (out == nullptr) return nullptr;
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float depth = zFar / (zFar - zNear);
    *out = {{{yScale / aspect, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -zNear * depth, 0}}};
    return out;
}

}  // namespace orv::render::d3d9::extra
