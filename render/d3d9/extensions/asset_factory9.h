#pragma once
// The asset extension on Direct3D 9: textures loaded from files by D3DX into the managed pool.
#include "render/interfaces/asset_factory.h"

namespace orv::render::d3d9::Kxi {

class AssetFactory9 final : public Axe::AssetFactory {
 public:
    // Not offered on this back-end: false.
    bool GetImageInfoFromFile(const char* path, TextureDescription& out, std::uint32_t* mipCount) override;
    // Kind 4 loads a volume texture, 5 a cube texture, anything else a 2D texture, at the file's size
    // (rounded as D3DX rounds it), with `mipLevels` levels, box filtering and the colour key; the
    // file's own size is what D3DX reports of the source file.
    Ax::Texture* LoadTextureFromFile(const char* path, std::int32_t kind, std::int32_t format, std::uint32_t mipLevels,
                                     std::uint32_t colourKey, TextureDescription* fileImage) override;
};

}  // namespace orv::render::d3d9::Kxi
