/*
 * Implements the 2D, cube and volume textures, whose level descriptions are computed on request
 * from the layout record kept at construction. Only the 2D texture hands out surfaces: it makes
 * one for a level when first asked, keeps it in a slot of its own and lends it a raw pointer to
 * the OpenGL texture. Teardown therefore deals with the surfaces before that texture, both on
 * destruction and when the device goes first.
 */
#include "platform/d3d9/objects/textures9.h"

#include <algorithm>

namespace orv::platform::d3d9 {
namespace {

// Halves the size once per level but never goes below 1: level 6 of a 256 x 16 texture is 4 x 1.
// Callers check the level against the layout first, since a shift by 32 or more is undefined.
std::uint32_t LevelSize(std::uint32_t size, std::uint32_t level) { return std::max<std::uint32_t>(1, size >> level); }

SurfaceDesc9 LevelDesc(const TextureLayout9& layout, std::uint32_t level) {
    return {layout.format,
            D3DRTYPE_SURFACE,
            layout.usage,
            layout.pool,
            D3DMULTISAMPLE_NONE,
            0,
            LevelSize(layout.width, level),
            LevelSize(layout.height, level)};
}

}  // namespace

BaseTexture9::BaseTexture9(Device9* device, ObjectKind kind, TextureShape9 shape, const TextureLayout9& layout,
                           std::unique_ptr<gfx::Texture> texture)
    : Resource9(device, kind, layout.pool), shape_(shape), layout_(layout), texture_(std::move(texture)) {}

Texture9::Texture9(Device9* device, const TextureLayout9& layout, std::unique_ptr<gfx::Texture> texture)
    : BaseTexture9(device, ObjectKind::kTexture, TextureShape9::k2D, layout, std::move(texture)),
      surfaces_(layout.levels, nullptr) {}

// Runs before the base's texture_ member is destroyed, so no surface outlives what it points at.
// Slots never asked for are null, which delete ignores.
Texture9::~Texture9() {
    for (Surface9* surface : surfaces_) delete surface;
}

void Texture9::Orphan() {
    for (Surface9* surface : surfaces_) {
        if (surface == nullptr) continue;
        surface->Orphan();
        // With a null device, the surface's destructor later skips its calls into the device.
        surface->DetachFromDevice();
    }
    BaseTexture9::Orphan();
}

HRESULT Texture9::GetLevelDesc(std::uint32_t level, SurfaceDesc9* desc) const {
    if (desc == nullptr || level >= layout_.levels) return D3DERR_INVALIDCALL;
    *desc = LevelDesc(layout_, level);
    return D3D_OK;
}

HRESULT Texture9::GetSurfaceLevel(std::uint32_t level, Surface9** surface) {
    if (surface == nullptr || level >= layout_.levels) return D3DERR_INVALIDCALL;
    // A reference to the slot, so a new surface is stored there and later requests for the level
    // get the same object.
    Surface9*& made = surfaces_[level];
    if (made == nullptr)
        made = new Surface9(device(), this, texture_.get(), static_cast<int>(level), LevelDesc(layout_, level));
    made->AddRef();
    *surface = made;
    return D3D_OK;
}

CubeTexture9::CubeTexture9(Device9* device, const TextureLayout9& layout, std::unique_ptr<gfx::Texture> texture)
    : BaseTexture9(device, ObjectKind::kCubeTexture, TextureShape9::kCube, layout, std::move(texture)) {}

HRESULT CubeTexture9::GetLevelDesc(std::uint32_t level, SurfaceDesc9* desc) const {
    if (desc == nullptr || level >= layout_.levels) return D3DERR_INVALIDCALL;
    *desc = LevelDesc(layout_, level);
    return D3D_OK;
}

VolumeTexture9::VolumeTexture9(Device9* device, const TextureLayout9& layout, std::unique_ptr<gfx::Texture> texture)
    : BaseTexture9(device, ObjectKind::kVolumeTexture, TextureShape9::kVolume, layout, std::move(texture)) {}

HRESULT VolumeTexture9::GetLevelDesc(std::uint32_t level, VolumeDesc9* desc) const {
    if (desc == nullptr || level >= layout_.levels) return D3DERR_INVALIDCALL;
    *desc = {layout_.format,
             D3DRTYPE_VOLUME,
             layout_.usage,
             layout_.pool,
             LevelSize(layout_.width, level),
             LevelSize(layout_.height, level),
             LevelSize(layout_.depth, level)};
    return D3D_OK;
}

}  // namespace orv::platform::d3d9
