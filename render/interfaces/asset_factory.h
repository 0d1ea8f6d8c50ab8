#pragma once
// The asset extension: textures loaded from image files.
#include <cstdint>

#include "render/interfaces/descriptions.h"
#include "render/interfaces/extensions.h"
#include "render/interfaces/resources.h"

namespace orv::render::Axe {

class AssetFactory {
 public:
    static constexpr std::int32_t kExtensionId = kExtensionAssetFactory;
    virtual ~AssetFactory();
    // Fills width, height, depth, array size, format, mip levels and kind of the file's image; the mip
    // count also goes to *mipCount when that is not null.
    virtual bool GetImageInfoFromFile(const char* path, TextureDescription& out, std::uint32_t* mipCount) = 0;
    // kind: a ResourceKind; format: an engine format, or kFileOwnFormat to keep the file's own;
    // colourKey: 0xAARRGGBB pixels of this colour become transparent black, 0 for none. When
    // `fileImage` is not null, its width, height and depth receive the file's own size, which the
    // texture's may exceed (a back-end may round it up). The caller owns the texture.
    virtual Ax::Texture* LoadTextureFromFile(const char* path, std::int32_t kind, std::int32_t format,
                                             std::uint32_t mipLevels, std::uint32_t colourKey,
                                             TextureDescription* fileImage) = 0;
};

}  // namespace orv::render::Axe
