/*
 * Loads volume, cube and 2D textures from files through D3DX and wraps them as engine textures.
 * Each kind has its own native call and type, so three branches load the texture and reduce it to
 * a base pointer, a level-0 description and a level count. The common end builds the engine
 * description from these, so it tells what was really created and not what was asked for.
 */
#include "render/d3d9/extensions/asset_factory9.h"

#include "platform/d3dx9/d3dx9_types.h"
#include "render/d3d9/device/texture9.h"
#include "render/d3d9/native/native_state.h"
#include "render/interfaces/engine_format.h"

namespace orv::render::d3d9::Kxi {
namespace {

namespace d9 = platform::d3d9;

// The values D3DX reads as "take it from the file" and "its default", and its box filter.
constexpr std::uint32_t kD3DXDefault = 0xFFFFFFFF;
constexpr std::uint32_t kD3DXFilterBox = 5;

bool IsDxt(d9::D3DFORMAT format) {
    return format == d9::D3DFMT_DXT1 || format == d9::D3DFMT_DXT2 || format == d9::D3DFMT_DXT3 ||
           format == d9::D3DFMT_DXT4 || format == d9::D3DFMT_DXT5;
}

}  // namespace

bool AssetFactory9::GetImageInfoFromFile(const char*, TextureDescription&, std::uint32_t*) { return false; }

// Needs the native device, so a render device must have been created first; without one, or when
// D3DX cannot load the file, the result is null. The textures go to the managed pool, which
// Direct3D restores after a reset, so they need not be released before RenderDevice9 resets the
// device.
Ax::Texture* AssetFactory9::LoadTextureFromFile(const char* path, std::int32_t kind, std::int32_t format,
                                                std::uint32_t mipLevels, std::uint32_t colourKey,
                                                TextureDescription* fileImage) {
    NativeState& native = Native();
    const D3DXEntries& d3dx = native.d3dx;
    if (native.device == nullptr || d3dx.createTextureFromFile == nullptr) return nullptr;
    // D3DX takes D3DFMT_UNKNOWN as a request to keep the format found in the file.
    const d9::D3DFORMAT requested = format == kFileOwnFormat ? d9::D3DFMT_UNKNOWN : EngineFormatToD3D9(format);

    TextureDescription description;
    description.mipLevels = mipLevels;
    description.multisampleCount = 0;
    d9::BaseTexture9* texture = nullptr;
    d9::SurfaceDesc9 level{};
    std::uint32_t levelCount = 0;
    platform::d3dx9::ImageInfo9 source;
    if (kind == kResourceVolumeTexture) {
        d9::VolumeTexture9* volume = nullptr;
        if (d9::Failed(d3dx.createVolumeTextureFromFile(native.device, path, kD3DXDefault, kD3DXDefault, kD3DXDefault,
                                                        mipLevels, 0, requested, d9::D3DPOOL_MANAGED, kD3DXFilterBox,
                                                        kD3DXDefault, colourKey, &source, nullptr, &volume))) {
            return nullptr;
        }
        // The conversion to the base type adds no reference; the single one from D3DX moves on to
        // the engine texture at the end.
        texture = volume;
        // Volumes have a description type of their own, so the fields used below are copied into
        // the common one.
        d9::VolumeDesc9 box{};
        volume->GetLevelDesc(0, &box);
        level.Format = box.Format;
        level.Width = box.Width;
        level.Height = box.Height;
        description.kind = kResourceVolumeTexture;
        levelCount = volume->GetLevelCount();
    } else if (kind == kResourceCubeTexture) {
        d9::CubeTexture9* cube = nullptr;
        if (d9::Failed(d3dx.createCubeTextureFromFile(native.device, path, kD3DXDefault, mipLevels, 0, requested,
                                                      d9::D3DPOOL_MANAGED, kD3DXFilterBox, kD3DXDefault, colourKey,
                                                      &source, nullptr, &cube))) {
            return nullptr;
        }
        texture = cube;
        cube->GetLevelDesc(0, &level);
        description.kind = kResourceCubeTexture;
        levelCount = cube->GetLevelCount();
    } else {
        // Any kind other than volume or cube is loaded as a 2D texture.
        d9::Texture9* flat = nullptr;
        if (d9::Failed(d3dx.createTextureFromFile(native.device, path, kD3DXDefault, kD3DXDefault, mipLevels, 0,
                                                  requested, d9::D3DPOOL_MANAGED, kD3DXFilterBox, kD3DXDefault,
                                                  colourKey, &source, nullptr, &flat))) {
            return nullptr;
        }
        texture = flat;
        flat->GetLevelDesc(0, &level);
        description.kind = kResourceTexture2D;
        levelCount = flat->GetLevelCount();
    }
    description.width = level.Width;
    description.height = level.Height;
    // A 2D texture in any block-compressed format reports the engine's one block-compressed format;
    // volume and cube textures only for DXT5, whose conversion gives it anyway.
    description.format = (description.kind == kResourceTexture2D && IsDxt(level.Format))
                             ? static_cast<std::int32_t>(kFormatBC3)
                             : D3D9ToEngineFormat(level.Format);
    // Replaces the requested count with the real one: a request of 0 asks for the full chain,
    // which for a 256 by 256 texture is 9 levels.
    description.mipLevels = levelCount;
    // These are the sizes in the file, which can differ from the texture's: D3DX rounds default
    // sizes up to powers of two, so a 300 by 200 image becomes a 512 by 256 texture. The other
    // fields of `fileImage` are not written.
    if (fileImage != nullptr) {
        fileImage->width = source.Width;
        fileImage->height = source.Height;
        fileImage->depth = source.Depth;
    }
    // The new texture takes over the native reference and starts with no views attached; the
    // caller receives it to own.
    return new Kx::Texture9(texture, description);
}

}  // namespace orv::render::d3d9::Kxi
