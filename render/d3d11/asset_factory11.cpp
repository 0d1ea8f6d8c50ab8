/*
 * Loads image files through the D3DX 11 entries that the render factory resolved and turns them
 * into engine textures. Both public methods first read the file's header through one shared
 * helper, which rejects formats the engine has no number for. A load then goes through two native
 * textures: a staging copy the CPU can edit, where the colour key is applied, and a default-usage
 * texture that shaders read. The staging copy's shape decides the final one's size, levels and
 * slices, so it must live until the final texture is filled. On failure a load returns null after
 * deleting the wrapper it had begun.
 */
#include "render/d3d11/asset_factory11.h"

#include <cstring>

#include "render/d3d11/render_device11.h"
#include "render/d3d11/render_factory11.h"
#include "render/interfaces/engine_format.h"

namespace orv::render::d3d11 {
namespace {

namespace d3dx = platform::d3dx11;

// Fills the description from the file; false when the file cannot be read, its format has no
// engine format or its dimension is not one, two or three.
bool ReadInfo(const D3DX11Entries& entries, const char* path, TextureDescription& out, std::uint32_t* mipCount) {
    // The entries start as null pointers, so an entry the factory did not resolve is caught here
    // instead of being called.
    if (entries.getImageInfo == nullptr) return false;
    d3dx::ImageInfo11 info;
    if (entries.getImageInfo(path, nullptr, &info, nullptr) != native::S_OK) return false;
    const std::int32_t format = DxgiToEngineFormat(static_cast<std::int32_t>(info.Format));
    if (format < 0) return false;
    std::int32_t kind = kResourceNone;
    switch (info.ResourceDimension) {
        case d3dx::D3D11_RESOURCE_DIMENSION_TEXTURE1D:
            kind = kResourceTexture1D;
            break;
        case d3dx::D3D11_RESOURCE_DIMENSION_TEXTURE2D:
            kind = kResourceTexture2D;
            break;
        case d3dx::D3D11_RESOURCE_DIMENSION_TEXTURE3D:
            kind = kResourceVolumeTexture;
            break;
        default:
            return false;
    }
    // Written only after the last check, so on failure the caller's description and mip count keep
    // their old values.
    out = TextureDescription{};
    out.width = info.Width;
    out.height = info.Height;
    out.depth = info.Depth;
    out.arraySize = info.ArraySize;
    out.format = format;
    out.mipLevels = info.MipLevels;
    out.kind = kind;
    out.multisampleCount = 1;
    if (mipCount) *mipCount = info.MipLevels;
    return true;
}

// Channel masks and shifts of the keyed formats (red, green, blue, alpha), their pixel bits.
struct Layout {
    std::uint32_t mask[4];
    std::uint32_t shift[4];
    std::uint32_t bits;
};

// Answers false, leaving the layout unset, for a format outside these ranges. In the layouts given
// here the four masks together cover every bit of the pixel.
bool LayoutOf(std::uint32_t format, Layout* layout) {
    if (format >= 23 && format <= 25) {
        *layout = {{0x3FF, 0x3FF, 0x3FF, 0x3}, {0, 10, 20, 30}, 32};
    } else if (format >= 27 && format <= 32) {
        *layout = {{0xFF, 0xFF, 0xFF, 0xFF}, {0, 8, 16, 24}, 32};
    } else if (format == 85) {
        *layout = {{0x1F, 0x3F, 0x1F, 0}, {11, 5, 0, 0}, 16};
    } else if (format == 86) {
        *layout = {{0x1F, 0x1F, 0x1F, 0x1}, {10, 5, 0, 15}, 16};
    } else {
        return false;
    }
    return true;
}

}  // namespace

// The key is converted once to the pixel format, and then each pixel needs only one masked
// compare.
void ApplyColourKey(std::uint32_t format, void* pixels, std::uint32_t width, std::uint32_t height,
                    std::uint32_t rowPitch, std::uint32_t colourKey) {
    Layout layout;
    if (pixels == nullptr || !LayoutOf(format, &layout)) return;
    // Same order as in Layout: red, green, blue, alpha. Alpha is the top byte of the key.
    const std::uint32_t channels[4] = {(colourKey >> 16) & 0xFF, (colourKey >> 8) & 0xFF, colourKey & 0xFF,
                                       colourKey >> 24};
    std::uint32_t key = 0, mask = 0;
    for (int c = 0; c < 4; ++c) {
        // Scales 0..255 to the channel's range and drops the fraction. For format 85 the key
        // 0xFFFF00FF gives red 31, green 0, blue 31 and alpha 0, so key is 31 << 11 | 31 = 0xF81F
        // and mask is 0xFFFF. A red of 128 would become 15 (15.56 cut off).
        const auto value =
            static_cast<std::uint32_t>(static_cast<float>(channels[c]) / 255.0f * static_cast<float>(layout.mask[c]));
        key |= (value << layout.shift[c]) & (layout.mask[c] << layout.shift[c]);
        mask |= layout.mask[c] << layout.shift[c];
    }
    // Whole bytes per pixel: 2 for the 16-bit layouts, 4 for the 32-bit ones.
    const std::uint32_t step = (layout.bits + 7) / 8;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are rowPitch apart, which may be more than width * step. The cast makes the offset
        // a size_t product.
        auto* row = static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * rowPitch;
        for (std::uint32_t x = 0; x < width; ++x) {
            // Cleared for each pixel because a 16-bit format copies only two bytes into it; the
            // upper half must be zero for the compare.
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, row + x * step, step);
            // Alpha takes part where the format has it: with 8-bit channels the key 0x00FF00FF
            // matches only pixels whose alpha is 0. Format 85 has an alpha mask of 0, so the key's
            // alpha does not matter there.
            if ((pixel & mask) != key) continue;
            pixel &= ~mask;
            std::memcpy(row + x * step, &pixel, step);
        }
    }
}

bool HxAssetFactory11::GetImageInfoFromFile(const char* path, TextureDescription& out, std::uint32_t* mipCount) {
    return ReadInfo(device_.Factory()->D3DX(), path, out, mipCount);
}

// The kind argument is ignored; the file itself decides the dimension. The caller receives a new
// wrapper or null.
Ax::Texture* HxAssetFactory11::LoadTextureFromFile(const char* path, std::int32_t /*kind*/, std::int32_t format,
                                                   std::uint32_t mipLevels, std::uint32_t colourKey,
                                                   TextureDescription* fileImage) {
    const D3DX11Entries& entries = device_.Factory()->D3DX();
    native::Device11* device = device_.Native();
    native::DeviceContext11* context = device_.Context();
    // Checked before anything is allocated, so this return has nothing to clean up.
    if (device == nullptr || entries.createTexture == nullptr || entries.loadTexture == nullptr) return nullptr;
    auto* texture = new HxTexture11(device_);
    TextureDescription requested;
    if (!ReadInfo(entries, path, requested, nullptr)) {
        delete texture;
        return nullptr;
    }
    // Starts from the file's values; only the four fields below differ between the two
    // descriptions handed to SetDescriptions.
    TextureDescription created = requested;
    created.arraySize = 1;
    created.multisampleCount = 0;
    created.multisampleQuality = 0;
    created.cpuAccess = 0;
    // The file into a staging texture of R8G8B8A8 texels that the CPU can read and key.
    d3dx::ImageLoadInfo11 load;
    load.Width = requested.width;
    load.Height = requested.height;
    load.Depth = requested.depth;
    load.MipLevels = mipLevels;
    load.Usage = native::D3D11_USAGE_STAGING;
    // Direct3D 11 does not let a staging texture be bound to the pipeline, so it has no bind
    // flags.
    load.BindFlags = 0;
    load.CpuAccessFlags = native::D3D11_CPU_ACCESS_READ | native::D3D11_CPU_ACCESS_WRITE;
    load.Format = native::DXGI_FORMAT_R8G8B8A8_UNORM;
    native::Resource11* loaded = nullptr;
    if (entries.createTexture(device, path, &load, nullptr, &loaded, nullptr) != native::S_OK) {
        delete texture;
        return nullptr;
    }
    auto* staging = static_cast<native::Texture11*>(loaded);
    const native::Texture11::Shape& shape = staging->shape();
    // A buffer fits none of the texture branches below and would otherwise fall into the 2D one.
    if (shape.dimension == native::ResourceDimension::kBuffer) {
        staging->Release();
        delete texture;
        return nullptr;
    }
    // A key of 0 means no keying, so transparent black cannot be asked for as a key. 1D and volume
    // textures are not keyed.
    if (colourKey != 0 && shape.dimension == native::ResourceDimension::kTexture2D) {
        for (std::uint32_t sub = 0; sub < staging->SubresourceCount(); ++sub) {
            native::MappedSubresource11 mapped;
            // A subresource that cannot be mapped is left unkeyed and the load goes on.
            if (context->Map(staging, sub, native::D3D11_MAP_READ_WRITE, 0, &mapped) != native::S_OK) continue;
            // Subresources run through the levels of one slice before the next slice. With 10
            // levels, subresource 23 is level 3 of slice 2.
            const std::uint32_t level = sub % shape.mipLevels;
            ApplyColourKey(shape.format, mapped.pData, staging->LevelWidth(level), staging->LevelHeight(level),
                           mapped.RowPitch, colourKey);
            context->Unmap(staging, sub);
        }
    }
    // The final texture: the staging one's shape with default usage and shader-resource binding.
    native::DXGI_FORMAT finalFormat = shape.format;
    // A format of -1 keeps the staging texture's format; otherwise it is an engine format that
    // must have a native number.
    if (format != -1) {
        const std::int32_t native = device_.Factory()->ToNativeFormat(format);
        if (native < 0) {
            staging->Release();
            delete texture;
            return nullptr;
        }
        finalFormat = static_cast<native::DXGI_FORMAT>(native);
    }
    std::uint32_t bind = native::D3D11_BIND_SHADER_RESOURCE;
    if (format == kFormatDisplayDefault) bind |= native::D3D11_BIND_RENDER_TARGET;
    native::Texture11* final = nullptr;
    native::HRESULT made = native::E_INVALIDARG;
    if (shape.dimension == native::ResourceDimension::kTexture3D) {
        native::Texture3DDesc11 desc{shape.width,
                                     shape.height,
                                     shape.depth,
                                     shape.mipLevels,
                                     finalFormat,
                                     native::D3D11_USAGE_DEFAULT,
                                     bind,
                                     0,
                                     0};
        made = device->CreateTexture3D(&desc, nullptr, &final);
    } else if (shape.dimension == native::ResourceDimension::kTexture1D) {
        native::Texture1DDesc11 desc{
            shape.width, shape.mipLevels, shape.arraySize, finalFormat, native::D3D11_USAGE_DEFAULT, bind, 0, 0};
        made = device->CreateTexture1D(&desc, nullptr, &final);
    } else {
        native::Texture2DDesc11 desc;
        desc.Width = shape.width;
        desc.Height = shape.height;
        desc.MipLevels = shape.mipLevels;
        desc.ArraySize = shape.arraySize;
        desc.Format = finalFormat;
        desc.BindFlags = bind;
        // Six slices are taken as the faces of a cube map.
        if (shape.arraySize == 6) desc.MiscFlags = native::D3D11_RESOURCE_MISC_TEXTURECUBE;
        made = device->CreateTexture2D(&desc, nullptr, &final);
    }
    native::ShaderResourceView11* view = nullptr;
    // The order matters: the copy needs the final texture, and the view is made only once the
    // texels are in. The first failure stops the chain and leaves view null.
    const bool ok = made == native::S_OK && entries.loadTexture(context, staging, nullptr, final) == native::S_OK &&
                    device->CreateShaderResourceView(final, nullptr, &view) == native::S_OK;
    staging->Release();
    // Attached before the result is checked, so that a half-made texture goes with the wrapper
    // when it is deleted below.
    texture->Attach(final, view, nullptr, nullptr);
    if (!ok) {
        delete texture;
        return nullptr;
    }
    texture->SetDescriptions(requested, created);
    // Only the three sizes are written; the other fields of the caller's description stay as they
    // were.
    if (fileImage != nullptr) {
        fileImage->width = requested.width;
        fileImage->height = requested.height;
        fileImage->depth = requested.depth;
    }
    return texture;
}

}  // namespace orv::render::d3d11
