#pragma once
// The asset extension of the Direct3D 11 back-end: image information and textures loaded from
// image files through the D3DX 11 entries, with an optional colour made transparent.
#include <cstdint>

#include "render/interfaces/asset_factory.h"

namespace orv::render::d3d11 {

class HxRenderDevice11;

class HxAssetFactory11 final : public Axe::AssetFactory {
 public:
    explicit HxAssetFactory11(HxRenderDevice11& device) : device_(device) {}
    bool GetImageInfoFromFile(const char* path, TextureDescription& out, std::uint32_t* mipCount) override;
    // The texture has the file's own size, which `fileImage` receives too.
    Ax::Texture* LoadTextureFromFile(const char* path, std::int32_t kind, std::int32_t format, std::uint32_t mipLevels,
                                     std::uint32_t colourKey, TextureDescription* fileImage) override;

 private:
    HxRenderDevice11& device_;
};

// Makes every pixel of `colourKey` (0xAARRGGBB) transparent black in a mapped level of the DXGI
// format, `rowPitch` bytes between rows. Formats without a known bit layout are left as they are.
void ApplyColourKey(std::uint32_t format, void* pixels, std::uint32_t width, std::uint32_t height,
                    std::uint32_t rowPitch, std::uint32_t colourKey);

}  // namespace orv::render::d3d11
