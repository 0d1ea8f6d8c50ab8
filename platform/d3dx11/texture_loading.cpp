/*
 * Loads image files into textures, copies textures with scaling and format change, and rebuilds
 * mip chains, with the pixel work done in CPU memory. Pixels normally pass through one common
 * form, 0xAARRGGBB words (kBgra8): the image reader or DecodeLevel brings them there, resizing and
 * mip building work on them, and EncodeLevels produces the target format. A block-compressed file
 * loaded without changes skips this, and its blocks go to the device as read. Subresources are
 * numbered element by element, with the levels of one element together, and loading, copying and
 * filtering all depend on that order.
 */
#include "platform/d3dx11/texture_loading.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/images/pixels/dxt.h"
#include "platform/images/pixels/resample.h"
#include "platform/images/readers/image_reader.h"

namespace orv::platform::d3dx11 {
namespace {

namespace images = platform::images;
using namespace platform::d3d11;

// Lets an exit report its code both ways in one statement: through the optional result pointer and
// as the return value.
HRESULT Answer(HRESULT value, HRESULT* result) {
    if (result) *result = value;
    return value;
}

// The null test comes first so that ReadFileBytes is not reached without a name. The error text is
// dropped; callers learn just that the file could not be used.
bool ReadFile(const char* file, images::Image* image) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    return file != nullptr && images::ReadFileBytes(file, &bytes, &error) && images::ReadImage(bytes, image, &error);
}

// DXT2 and DXT3 share one block layout, as do DXT4 and DXT5; the pairs differ in whether colour is
// premultiplied by alpha, which the DXGI format does not record. Other pixel formats are reported
// as R8G8B8A8, the format a load then uses by default.
DXGI_FORMAT FileFormatOf(images::PixelFormat format) {
    switch (format) {
        case images::PixelFormat::kDxt1:
            return DXGI_FORMAT_BC1_UNORM;
        case images::PixelFormat::kDxt2:
        case images::PixelFormat::kDxt3:
            return DXGI_FORMAT_BC2_UNORM;
        case images::PixelFormat::kDxt4:
        case images::PixelFormat::kDxt5:
            return DXGI_FORMAT_BC3_UNORM;
        default:
            return DXGI_FORMAT_R8G8B8A8_UNORM;
    }
}

// File kinds without a case of their own are reported as 7.
std::uint32_t FileKindOf(images::FileFormat file) {
    switch (file) {
        case images::FileFormat::kBmp:
            return 0;
        case images::FileFormat::kJpeg:
            return 1;
        case images::FileFormat::kPng:
            return 3;
        case images::FileFormat::kDds:
            return 4;
        default:
            return 7;
    }
}

ImageInfo11 InfoOf(const images::ImageInfo& info) {
    ImageInfo11 out;
    out.Width = static_cast<std::uint32_t>(info.width);
    out.Height = static_cast<std::uint32_t>(info.height);
    out.Depth = static_cast<std::uint32_t>(info.depth);
    // Cube faces count as array elements, so the loader can pass this on as the texture's
    // ArraySize.
    out.ArraySize = static_cast<std::uint32_t>(info.Faces());
    out.MipLevels = static_cast<std::uint32_t>(info.mipLevels);
    out.MiscFlags = info.kind == images::ImageKind::kCube ? D3D11_RESOURCE_MISC_TEXTURECUBE : 0;
    out.Format = FileFormatOf(info.format);
    out.ResourceDimension = info.kind == images::ImageKind::kVolume ? D3D11_RESOURCE_DIMENSION_TEXTURE3D
                                                                    : D3D11_RESOURCE_DIMENSION_TEXTURE2D;
    out.ImageFileFormat = FileKindOf(info.file);
    return out;
}

bool IsBlock(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_BC1_UNORM || format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM;
}

// Anything that is not BC1 or BC2 comes out as kDxt5, so call it just for formats that IsBlock
// accepts.
images::PixelFormat BlockFormatOf(DXGI_FORMAT format) {
    return format == DXGI_FORMAT_BC1_UNORM   ? images::PixelFormat::kDxt1
           : format == DXGI_FORMAT_BC2_UNORM ? images::PixelFormat::kDxt3
                                             : images::PixelFormat::kDxt5;
}

// One pixel of an uncompressed format from 0xAARRGGBB, and back; false for a format not handled.
bool PixelBytes(DXGI_FORMAT format, std::size_t* bytes) {
    // The accepted formats here must match the cases of Encode and Decode, whose default branches
    // treat any other format as B5G5R5A1. On false, *bytes is left as it was.
    switch (format) {
        case DXGI_FORMAT_R8G8B8A8_UNORM:
        case DXGI_FORMAT_B8G8R8A8_UNORM:
        case DXGI_FORMAT_B8G8R8X8_UNORM:
        case DXGI_FORMAT_R10G10B10A2_UNORM:
            *bytes = 4;
            return true;
        case DXGI_FORMAT_B5G6R5_UNORM:
        case DXGI_FORMAT_B5G5R5A1_UNORM:
            *bytes = 2;
            return true;
        default:
            return false;
    }
}

// Maps 0..from onto 0..to, rounding to nearest by adding half the divisor. Scale(128, 255, 31) is
// (3968 + 127) / 255 = 16, and back again Scale(16, 31, 255) is 4095 / 31 = 132, so narrow formats
// lose a little. Both ends map exactly: 0 to 0 and from to to.
std::uint32_t Scale(std::uint32_t value, std::uint32_t from, std::uint32_t to) {
    return (value * to + from / 2) / from;
}

// Returns the pixel in the low bits of the word; for 16-bit formats the upper half is 0. As
// R8G8B8A8, 0x80FF4020 becomes 0x802040FF, stored as bytes FF 40 20 80.
std::uint32_t Encode(DXGI_FORMAT format, std::uint32_t argb) {
    const std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format) {
        case DXGI_FORMAT_R8G8B8A8_UNORM:
            return a << 24 | b << 16 | g << 8 | r;
        case DXGI_FORMAT_B8G8R8A8_UNORM:
            return argb;
        case DXGI_FORMAT_B8G8R8X8_UNORM:
            // The unused byte is written as 0xFF, so the pixel reads as opaque if it is later
            // taken for one with alpha.
            return 0xFF000000u | (argb & 0xFFFFFF);
        case DXGI_FORMAT_R10G10B10A2_UNORM:
            return Scale(a, 255, 3) << 30 | Scale(b, 255, 1023) << 20 | Scale(g, 255, 1023) << 10 | Scale(r, 255, 1023);
        case DXGI_FORMAT_B5G6R5_UNORM:
            return Scale(r, 255, 31) << 11 | Scale(g, 255, 63) << 5 | Scale(b, 255, 31);
        default:
            // One bit of alpha remains, with the cut at half: 127 becomes transparent and 128
            // opaque.
            return (a >= 128 ? 1u : 0u) << 15 | Scale(r, 255, 31) << 10 | Scale(g, 255, 31) << 5 | Scale(b, 255, 31);
    }
}

// Reverses Encode up to rounding. Formats without alpha come back opaque, so converting them to a
// format with alpha gives solid pixels.
std::uint32_t Decode(DXGI_FORMAT format, std::uint32_t word) {
    switch (format) {
        case DXGI_FORMAT_R8G8B8A8_UNORM:
            // Alpha and green stay in place while red and blue change ends.
            return (word & 0xFF00FF00u) | (word & 0xFF) << 16 | ((word >> 16) & 0xFF);
        case DXGI_FORMAT_B8G8R8A8_UNORM:
            return word;
        case DXGI_FORMAT_B8G8R8X8_UNORM:
            return 0xFF000000u | (word & 0xFFFFFF);
        case DXGI_FORMAT_R10G10B10A2_UNORM:
            return Scale(word >> 30, 3, 255) << 24 | Scale(word & 0x3FF, 1023, 255) << 16 |
                   Scale((word >> 10) & 0x3FF, 1023, 255) << 8 | Scale((word >> 20) & 0x3FF, 1023, 255);
        case DXGI_FORMAT_B5G6R5_UNORM:
            return 0xFF000000u | Scale((word >> 11) & 31, 31, 255) << 16 | Scale((word >> 5) & 63, 63, 255) << 8 |
                   Scale(word & 31, 31, 255);
        default:
            return ((word >> 15) & 1 ? 0xFF000000u : 0u) | Scale((word >> 10) & 31, 31, 255) << 16 |
                   Scale((word >> 5) & 31, 31, 255) << 8 | Scale(word & 31, 31, 255);
    }
}

// True for formats that EncodeLevels can write. BC2 is left out because there is no encoding path
// for it here, though DecodeLevel can read it; callers that just read or pass on blocks allow it
// with IsBlock.
bool Convertible(DXGI_FORMAT format) {
    std::size_t bytes = 0;
    return PixelBytes(format, &bytes) || format == DXGI_FORMAT_BC1_UNORM || format == DXGI_FORMAT_BC3_UNORM;
}

// A kBgra8 image (one face, levels as given) in the format's bytes, one entry per level.
bool EncodeLevels(const images::Image& bgra, DXGI_FORMAT format, std::vector<std::vector<std::uint8_t>>* out) {
    out->clear();
    if (IsBlock(format)) {
        images::Image blocks;
        // BC2 is turned away before the call, since BlockFormatOf would otherwise ask for kDxt3.
        if (format == DXGI_FORMAT_BC2_UNORM || !images::CompressImage(bgra, BlockFormatOf(format), &blocks))
            return false;
        *out = blocks.levels;
        return true;
    }
    std::size_t size = 0;
    if (!PixelBytes(format, &size)) return false;
    for (const std::vector<std::uint8_t>& level : bgra.levels) {
        // The source has 4 bytes a pixel, so a 4 x 4 level of 64 bytes has 16 pixels and needs 32
        // bytes in a 16-bit format. Rows are packed with no padding.
        std::vector<std::uint8_t> bytes(level.size() / 4 * size);
        for (std::size_t i = 0; i < level.size() / 4; ++i) {
            std::uint32_t argb = 0;
            std::memcpy(&argb, level.data() + 4 * i, 4);
            const std::uint32_t word = Encode(format, argb);
            // Copies the low size bytes of the word, which come first in memory on a little-endian
            // machine.
            std::memcpy(bytes.data() + size * i, &word, size);
        }
        out->push_back(std::move(bytes));
    }
    return true;
}

// One level's bytes of the format as kBgra8 pixels.
bool DecodeLevel(DXGI_FORMAT format, const std::vector<std::uint8_t>& bytes, int width, int height, int depth,
                 std::vector<std::uint8_t>* out) {
    if (IsBlock(format)) {
        images::Image blocks;
        blocks.info.format = BlockFormatOf(format);
        blocks.info.width = width;
        blocks.info.height = height;
        blocks.info.depth = depth;
        // The block data is wrapped as an image of one level, with that level's own size and not
        // the texture's.
        blocks.levels = {bytes};
        images::Image decoded;
        if (!images::DecompressImage(blocks, &decoded)) return false;
        *out = std::move(decoded.levels[0]);
        return true;
    }
    std::size_t size = 0;
    if (!PixelBytes(format, &size)) return false;
    out->assign(bytes.size() / size * 4, 0);
    for (std::size_t i = 0; i < bytes.size() / size; ++i) {
        // Cleared for each pixel because a 2-byte format fills just the low half, and Decode takes
        // the whole word.
        std::uint32_t word = 0;
        std::memcpy(&word, bytes.data() + size * i, size);
        const std::uint32_t argb = Decode(format, word);
        std::memcpy(out->data() + 4 * i, &argb, 4);
    }
    return true;
}

// A texture without a GPU object keeps its contents in the shadow copy, so that is the one to
// read; otherwise the region is read back from the GPU object.
bool ReadSubresource(Texture11& texture, std::uint32_t sub, std::vector<std::uint8_t>* out) {
    if (texture.texture() == nullptr) {
        *out = texture.Shadow(sub);
        return true;
    }
    return texture.texture()->Read(texture.Region(sub), out);
}

// Staging and dynamic textures have a shadow copy that must follow the change, or a later read of
// it would see old pixels. A dynamic texture that also has a GPU object gets both writes.
bool WriteSubresource(Texture11& texture, std::uint32_t sub, const std::vector<std::uint8_t>& bytes) {
    if (texture.shape().usage == D3D11_USAGE_STAGING || texture.shape().usage == D3D11_USAGE_DYNAMIC)
        texture.Shadow(sub) = bytes;
    return texture.texture() == nullptr || texture.texture()->Write(texture.Region(sub), bytes.data());
}

// Replaces the "not specified" marker by a fallback. A plain 0 is kept as a real value, unlike in
// the size and format choices of the file loader.
std::uint32_t Or(std::uint32_t value, std::uint32_t fallback) { return value == D3DX11_DEFAULT ? fallback : value; }

}  // namespace

// Describes a file without decoding its pixels, though its bytes are read in full. A non-null pump
// is refused, and *info is written just on success.
HRESULT D3DX11GetImageInfoFromFileA(const char* file, void* pump, ImageInfo11* info, HRESULT* result) {
    if (pump != nullptr || info == nullptr) return Answer(E_INVALIDARG, result);
    std::vector<std::uint8_t> bytes;
    std::string error;
    images::ImageInfo read;
    if (file == nullptr || !images::ReadFileBytes(file, &bytes, &error) || !images::ReadImageInfo(bytes, &read, &error))
        return Answer(D3DX11_ERR_INVALID_DATA, result);
    *info = InfoOf(read);
    return Answer(S_OK, result);
}

// Works in stages: read the file, settle size, format and level count, bring the pixels to that
// shape, encode them for each face, then create the texture with all its data at once. Since
// creation is the last step that can fail, an earlier error leaves no texture behind.
HRESULT D3DX11CreateTextureFromFileA(Device11* device, const char* file, const ImageLoadInfo11* load, void* pump,
                                     Resource11** texture, HRESULT* result) {
    // Cleared before any check, so the caller holds null after every failure.
    if (texture) *texture = nullptr;
    if (device == nullptr || texture == nullptr || pump != nullptr) return Answer(E_INVALIDARG, result);
    const ImageLoadInfo11 options = load ? *load : ImageLoadInfo11{};
    images::Image image;
    if (!ReadFile(file, &image)) return Answer(D3DX11_ERR_INVALID_DATA, result);
    const ImageInfo11 info = InfoOf(image.info);
    // Describes the file and not the texture being made, and is filled in before the format check,
    // so a caller can have it even when the load then fails.
    if (options.pSrcInfo) *options.pSrcInfo = info;
    // Zero, the default marker and the from-file marker all mean the file's own size.
    auto size = [](std::uint32_t asked, std::uint32_t own) {
        return asked == D3DX11_DEFAULT || asked == D3DX11_FROM_FILE || asked == 0 ? own : asked;
    };
    const std::uint32_t width = size(options.Width, info.Width), height = size(options.Height, info.Height);
    const std::uint32_t depth = size(options.Depth, info.Depth);
    const DXGI_FORMAT format =
        options.Format == D3DX11_DEFAULT || options.Format == D3DX11_FROM_FILE || options.Format == 0 ? info.Format
                                                                                                      : options.Format;
    // BC2 passes when the file itself is BC2, because its blocks can be kept. If the pixels must
    // change after all, EncodeLevels refuses the format further down.
    if (!Convertible(format) && !(format == info.Format && IsBlock(format))) return Answer(E_NOTIMPL, result);
    const int chain =
        images::FullChainLength(static_cast<int>(width), static_cast<int>(height), static_cast<int>(depth));
    // Default or 0 asks for the full chain, and the from-file marker for the file's own count. For
    // a 256 x 256 image the full chain is 9 levels, so a request for 20 is cut to 9 by the clamp.
    int levels = options.MipLevels == D3DX11_DEFAULT || options.MipLevels == 0 ? chain
                 : options.MipLevels == D3DX11_FROM_FILE                       ? image.info.mipLevels
                                                                               : static_cast<int>(options.MipLevels);
    levels = std::clamp(levels, 1, chain);
    // Block files keep their blocks when nothing changes; everything else goes through kBgra8.
    const bool keepBlocks = format == info.Format && IsBlock(format) && width == info.Width && height == info.Height &&
                            levels == image.info.mipLevels;
    images::Image pixels = image;
    if (!keepBlocks) {
        // Blocks cannot be scaled or filtered as they stand, so they are unpacked first.
        if (images::IsBlockCompressed(image.info.format) && !images::DecompressImage(image, &pixels))
            return Answer(D3DX11_ERR_INVALID_DATA, result);
        // Resizing comes before the mip chain, so that the chain is built for the final size.
        if ((width != info.Width || height != info.Height || depth != info.Depth) &&
            !images::ResizeImage(&pixels, static_cast<int>(width), static_cast<int>(height), static_cast<int>(depth)))
            return Answer(E_INVALIDARG, result);
        if (pixels.info.mipLevels != levels && !images::BuildMipChain(&pixels, levels)) {
            return Answer(E_INVALIDARG, result);
        }
    }
    // One entry per subresource: face after face, each with its levels.
    std::vector<std::vector<std::uint8_t>> subresources;
    // EncodeLevels takes one face at a time, so a cube is split into six images. The resulting
    // order, face * levels + level, is the subresource numbering used by the functions below.
    for (int face = 0; face < pixels.info.Faces(); ++face) {
        images::Image one;
        one.info = pixels.info;
        // A single cube face is an ordinary 2D image; a volume has to keep its kind, because its
        // levels hold several slices.
        one.info.kind = images::ImageKind::k2D;
        if (pixels.info.kind == images::ImageKind::kVolume) one.info.kind = images::ImageKind::kVolume;
        for (int level = 0; level < pixels.info.mipLevels; ++level) one.levels.push_back(pixels.Level(face, level));
        std::vector<std::vector<std::uint8_t>> encoded;
        if (keepBlocks) {
            encoded = one.levels;
        } else if (!EncodeLevels(one, format, &encoded)) {
            // Reached for a BC2 file whose size or level count was changed, among others.
            return Answer(E_NOTIMPL, result);
        }
        for (auto& level : encoded) subresources.push_back(std::move(level));
    }
    std::vector<SubresourceData11> data;
    // Stores pointers into subresources, so that vector must stay alive and unchanged until the
    // create call returns.
    for (const auto& bytes : subresources) data.push_back({bytes.data(), 0, 0});
    const std::uint32_t usage = Or(options.Usage, D3D11_USAGE_DEFAULT);
    // A staging texture cannot be bound to the pipeline, so its fallback is no bind flags.
    const std::uint32_t bind = Or(options.BindFlags, usage == D3D11_USAGE_STAGING ? 0 : D3D11_BIND_SHADER_RESOURCE);
    const std::uint32_t cpu = Or(options.CpuAccessFlags, 0);
    // The fallback carries the cube flag from the file; a caller that passes flags of its own
    // replaces it and must include it to get a cube.
    const std::uint32_t misc = Or(options.MiscFlags, info.MiscFlags);
    Texture11* made = nullptr;
    HRESULT created = E_INVALIDARG;
    if (info.ResourceDimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
        Texture3DDesc11 desc{width, height, depth, static_cast<std::uint32_t>(levels), format, usage, bind, cpu, misc};
        created = device->CreateTexture3D(&desc, data.data(), &made);
    } else {
        Texture2DDesc11 desc;
        desc.Width = width;
        desc.Height = height;
        desc.MipLevels = static_cast<std::uint32_t>(levels);
        desc.ArraySize = info.ArraySize;
        desc.Format = format;
        desc.Usage = usage;
        desc.BindFlags = bind;
        desc.CPUAccessFlags = cpu;
        desc.MiscFlags = misc;
        created = device->CreateTexture2D(&desc, data.data(), &made);
    }
    if (Failed(created)) return Answer(created, result);
    *texture = made;
    return Answer(S_OK, result);
}

// Copies level by level: read, decode, scale to the destination level's size, encode, write. It
// stops at the first failure, and levels already written keep their new contents.
HRESULT D3DX11LoadTextureFromTexture(DeviceContext11* context, Resource11* source, const TextureLoadInfo11* info,
                                     Resource11* destination) {
    // Buffers are refused here because the casts below are valid just for textures. Source and
    // destination boxes are not supported, so whole levels are copied.
    if (context == nullptr || source == nullptr || destination == nullptr ||
        source->GetType() == ResourceDimension::kBuffer || destination->GetType() == ResourceDimension::kBuffer ||
        (info && (info->pSrcBox || info->pDstBox)))
        return E_INVALIDARG;
    auto& from = *static_cast<Texture11*>(source);
    auto& to = *static_cast<Texture11*>(destination);
    const TextureLoadInfo11 load = info ? *info : TextureLoadInfo11{};
    const DXGI_FORMAT fromFormat = from.shape().format, toFormat = to.shape().format;
    // The source may be BC2, which can be decoded; the destination may not, as it cannot be
    // encoded.
    if ((!Convertible(fromFormat) && !IsBlock(fromFormat)) || !Convertible(toFormat)) return E_NOTIMPL;
    // Takes the smallest of the request and what remains on either side. The inner min keeps the
    // unsigned subtraction from wrapping when the first element lies past the end; the count is
    // then 0 and the call succeeds without copying. With 6 elements on both sides and
    // DstFirstElement 4, 2 are copied.
    const std::uint32_t elements =
        std::min(Or(load.NumElements, to.shape().arraySize),
                 std::min(to.shape().arraySize - std::min(load.DstFirstElement, to.shape().arraySize),
                          from.shape().arraySize - std::min(load.SrcFirstElement, from.shape().arraySize)));
    const std::uint32_t mips = std::min(Or(load.NumMips, to.shape().mipLevels),
                                        to.shape().mipLevels - std::min(load.DstFirstMip, to.shape().mipLevels));
    if (load.SrcFirstMip >= from.shape().mipLevels) return E_INVALIDARG;
    gfx::CurrentContext current;
    for (std::uint32_t element = 0; element < elements; ++element) {
        for (std::uint32_t mip = 0; mip < mips; ++mip) {
            // The source level nearest in size; scaled to the destination level's size.
            const std::uint32_t toLevel = load.DstFirstMip + mip;
            // When the source runs out of levels its last one is used again: with 3 source levels
            // and 5 to fill, the sources are 0, 1, 2, 2, 2.
            const std::uint32_t fromLevel = std::min(load.SrcFirstMip + mip, from.shape().mipLevels - 1);
            const std::uint32_t fromSub = (load.SrcFirstElement + element) * from.shape().mipLevels + fromLevel;
            const std::uint32_t toSub = (load.DstFirstElement + element) * to.shape().mipLevels + toLevel;
            std::vector<std::uint8_t> bytes, bgra;
            if (!ReadSubresource(from, fromSub, &bytes)) return E_FAIL;
            const int fw = static_cast<int>(from.LevelWidth(fromLevel)),
                      fh = static_cast<int>(from.LevelHeight(fromLevel)),
                      fd = static_cast<int>(from.LevelDepth(fromLevel));
            if (!DecodeLevel(fromFormat, bytes, fw, fh, fd, &bgra)) return E_FAIL;
            images::Image level;
            level.info.kind = fd > 1 ? images::ImageKind::kVolume : images::ImageKind::k2D;
            level.info.width = fw;
            level.info.height = fh;
            level.info.depth = fd;
            level.levels = {std::move(bgra)};
            const int tw = static_cast<int>(to.LevelWidth(toLevel)), th = static_cast<int>(to.LevelHeight(toLevel)),
                      td = static_cast<int>(to.LevelDepth(toLevel));
            // Scaling is skipped for equal sizes, so the pixels then change just through the
            // format conversion.
            if ((tw != fw || th != fh || td != fd) && !images::ResizeImage(&level, tw, th, td)) return E_FAIL;
            std::vector<std::vector<std::uint8_t>> encoded;
            if (!EncodeLevels(level, toFormat, &encoded) || !WriteSubresource(to, toSub, encoded[0])) return E_FAIL;
        }
    }
    return S_OK;
}

// Rebuilds the levels below a chosen one, separately for each array element or cube face. The
// chosen level is decoded once and the whole chain is made from it, so block-compression losses do
// not add up from level to level.
HRESULT D3DX11FilterTexture(DeviceContext11* context, Resource11* texture, std::uint32_t sourceLevel,
                            std::uint32_t /*mipFilter*/) {
    if (context == nullptr || texture == nullptr || texture->GetType() == ResourceDimension::kBuffer)
        return E_INVALIDARG;
    auto& target = *static_cast<Texture11*>(texture);
    const std::uint32_t levels = target.shape().mipLevels;
    const std::uint32_t first = sourceLevel == D3DX11_DEFAULT ? 0 : sourceLevel;
    // Also keeps levels - first below from wrapping. Choosing the last level is allowed and
    // changes nothing.
    if (first >= levels) return E_INVALIDARG;
    const DXGI_FORMAT format = target.shape().format;
    if (!Convertible(format)) return E_NOTIMPL;
    gfx::CurrentContext current;
    for (std::uint32_t element = 0; element < target.shape().arraySize; ++element) {
        std::vector<std::uint8_t> bytes, bgra;
        const std::uint32_t sub = element * levels + first;
        if (!ReadSubresource(target, sub, &bytes)) return E_FAIL;
        images::Image chain;
        chain.info.width = static_cast<int>(target.LevelWidth(first));
        chain.info.height = static_cast<int>(target.LevelHeight(first));
        chain.info.depth = static_cast<int>(target.LevelDepth(first));
        chain.info.kind = chain.info.depth > 1 ? images::ImageKind::kVolume : images::ImageKind::k2D;
        if (!DecodeLevel(format, bytes, chain.info.width, chain.info.height, chain.info.depth, &bgra)) return E_FAIL;
        chain.levels = {std::move(bgra)};
        // The count includes the source level: with 5 levels and first = 1, the chain has 4.
        if (!images::BuildMipChain(&chain, static_cast<int>(levels - first))) return E_FAIL;
        std::vector<std::vector<std::uint8_t>> encoded;
        if (!EncodeLevels(chain, format, &encoded)) return E_FAIL;
        // Starts at 1 because entry 0 is the source level, which must not be replaced by a
        // re-encoded copy. sub already includes first, so with first = 1 entry 1 goes to mip 2.
        for (std::uint32_t level = 1; level < encoded.size(); ++level)
            if (!WriteSubresource(target, sub + level, encoded[level])) return E_FAIL;
    }
    return S_OK;
}

}  // namespace orv::platform::d3dx11
