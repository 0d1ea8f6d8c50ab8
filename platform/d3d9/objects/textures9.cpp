#include "platform/d3d9/objects/textures9.h"

#include <algorithm>

namespace orv::platform::d3d9 {
namespace {

std::uint32_t LevelSize(std::uint32_t size, std::uint32_t level) { return std::max<std::uint32_t>(1, size >> level); }

SurfaceDesc9 LevelDesc(const TextureSpec9& spec, std::uint32_t level) {
    return {spec.format, D3DRTYPE_SURFACE, spec.usage, spec.pool, D3DMULTISAMPLE_NONE, 0,
            LevelSize(spec.width, level), LevelSize(spec.height, level)};
}

}  // namespace

BaseTexture9::BaseTexture9(Device9* device, ObjectKind kind, TextureShape9 shape, const TextureSpec9& spec,
                           std::unique_ptr<gfx::Texture> texture)
    : Resource9(device, kind, spec.pool), shape_(shape), spec_(spec), texture_(std::move(texture)) {}

Texture9::Texture9(Device9* device, const TextureSpec9& spec, std::unique_ptr<gfx::Texture> texture)
    : BaseTexture9(device, ObjectKind::kTexture, TextureShape9::k2D, spec, std::move(texture)),
      surfaces_(spec.levels, nullptr) {}

Texture9::~Texture9() {
    for (Surface9* surface : surfaces_) delete surface;
}

void Texture9::Orphan() {
    for (Surface9* surface : surfaces_) {
        if (surface == nullptr) continue;
        surface->Orphan();
        surface->DetachFromDevice();
    }
    BaseTexture9::Orphan();
}

HRESULT Texture9::GetLevelDesc(std::uint32_t level, SurfaceDesc9* desc) const {
    if (desc == nullptr || level >= spec_.levels) return D3DERR_INVALIDCALL;
    *desc = LevelDesc(spec_, level);
    return D3D_OK;
}

HRESULT Texture9::GetSurfaceLevel(std::uint32_t level, Surface9** surface) {
    if (surface == nullptr || level >= spec_.levels) return D3DERR_INVALIDCALL;
    Surface9*& made = surfaces_[level];
    if (made == nullptr) made = new Surface9(device(), this, texture_.get(), static_cast<int>(level), LevelDesc(spec_, level));
    made->AddRef();
    *surface = made;
    return D3D_OK;
}

CubeTexture9::CubeTexture9(Device9* device, const TextureSpec9& spec, std::unique_ptr<gfx::Texture> texture)
    : BaseTexture9(device, ObjectKind::kCubeTexture, TextureShape9::kCube, spec, std::move(texture)) {}

HRESULT CubeTexture9::GetLevelDesc(std::uint32_t level, SurfaceDesc9* desc) const {
    if (desc == nullptr || level >= spec_.levels) return D3DERR_INVALIDCALL;
    *desc = LevelDesc(spec_, level);
    return D3D_OK;
}

VolumeTexture9::VolumeTexture9(Device9* device, const TextureSpec9& spec, std::unique_ptr<gfx::Texture> texture)
    : BaseTexture9(device, ObjectKind::kVolumeTexture, TextureShape9::kVolume, spec, std::move(texture)) {}

HRESULT VolumeTexture9::GetLevelDesc(std::uint32_t level, VolumeDesc9* desc) const {
    if (desc == nullptr || level >= spec_.levels) return D3DERR_INVALIDCALL;
    *desc = {spec_.format, D3DRTYPE_VOLUME, spec_.usage, spec_.pool, LevelSize(spec_.width, level),
             LevelSize(spec_.height, level), LevelSize(spec_.depth, level)};
    return D3D_OK;
}

}  // namespace orv::platform::d3d9
