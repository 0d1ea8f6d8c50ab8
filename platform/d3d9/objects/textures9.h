#pragma once
// Textures: 2D (with a surface per level for render-target and depth-stencil use), cube and volume,
// each one OpenGL texture. Levels are written through texture_upload.h (the texture helpers);
// callers never lock them.
#include <memory>
#include <vector>

#include "platform/d3d9/objects/surface9.h"
#include "platform/gfx/textures.h"

namespace orv::platform::d3d9 {

// What the fixed-function pipeline needs to know of a bound texture.
enum class TextureShape9 : std::uint8_t { k2D, kCube, kVolume };

// What every texture was made with.
struct TextureLayout9 {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
    std::uint32_t levels = 1;
    std::uint32_t usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_DEFAULT;
};

class BaseTexture9 : public Resource9 {
 public:
    std::uint32_t GetLevelCount() const { return layout_.levels; }

    // For the device and the texture helpers.
    TextureShape9 shape() const { return shape_; }
    const TextureLayout9& layout() const { return layout_; }
    const gfx::Texture* texture() const { return texture_.get(); }
    gfx::Texture* texture() { return texture_.get(); }

 protected:
    BaseTexture9(Device9* device, ObjectKind kind, TextureShape9 shape, const TextureLayout9& layout,
                 std::unique_ptr<gfx::Texture> texture);
    ~BaseTexture9() override = default;
    void Orphan() override { texture_.reset(); }

    TextureShape9 shape_;
    TextureLayout9 layout_;
    std::unique_ptr<gfx::Texture> texture_;
};

class Texture9 final : public BaseTexture9 {
 public:
    Texture9(Device9* device, const TextureLayout9& layout, std::unique_ptr<gfx::Texture> texture);
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc9* desc) const;
    // The level as a surface (a new reference, held through the texture).
    HRESULT GetSurfaceLevel(std::uint32_t level, Surface9** surface);

 private:
    ~Texture9() override;
    void Orphan() override;
    std::vector<Surface9*> surfaces_;  // made on first request, one per level
};

class CubeTexture9 final : public BaseTexture9 {
 public:
    CubeTexture9(Device9* device, const TextureLayout9& layout, std::unique_ptr<gfx::Texture> texture);
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetLevelDesc(std::uint32_t level, SurfaceDesc9* desc) const;

 private:
    ~CubeTexture9() override = default;
};

class VolumeTexture9 final : public BaseTexture9 {
 public:
    VolumeTexture9(Device9* device, const TextureLayout9& layout, std::unique_ptr<gfx::Texture> texture);
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VOLUMETEXTURE; }
    HRESULT GetLevelDesc(std::uint32_t level, VolumeDesc9* desc) const;

 private:
    ~VolumeTexture9() override = default;
};

}  // namespace orv::platform::d3d9
