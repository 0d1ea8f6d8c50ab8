// The loaders of 2D, cube and volume textures from image files: read and decode the file, pick the
// size, levels and format, key, scale, filter and encode the pixels, then make the texture and
// write every level.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/d3d9/texture_upload.h"
#include "platform/d3dx9/format_choice.h"
#include "platform/d3dx9/texture_functions.h"
#include "platform/images/pixels/color_key.h"
#include "platform/images/pixels/dxt.h"
#include "platform/images/pixels/resample.h"
#include "platform/images/readers/image_reader.h"

namespace orv::platform::d3dx9 {
namespace {

using namespace d3d9;
using images::Image;
using images::ImageKind;
using images::PixelFormat;

// The three exported loaders fill this with a braced list by position, so the order of the fields
// is part of the contract: most of them are 32-bit integers, and swapping two would still compile
// and load with wrong values.
struct LoadRequest {
    D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
    std::uint32_t width = D3DX_DEFAULT;
    std::uint32_t height = D3DX_DEFAULT;
    std::uint32_t depth = 1;
    std::uint32_t mipLevels = D3DX_DEFAULT;
    std::uint32_t usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    D3DPOOL pool = D3DPOOL_MANAGED;
    std::uint32_t filter = D3DX_DEFAULT;
    std::uint32_t mipFilter = D3DX_DEFAULT;
    D3DCOLOR colorKey = 0;
};

// There is no default label, so a compiler that checks enum switches can point at a pixel format
// added later. Uncompressed pixels have no DXT number and fall out of the switch to
// D3DFMT_UNKNOWN.
D3DFORMAT DxtFormatOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::kDxt1:
            return D3DFMT_DXT1;
        case PixelFormat::kDxt2:
            return D3DFMT_DXT2;
        case PixelFormat::kDxt3:
            return D3DFMT_DXT3;
        case PixelFormat::kDxt4:
            return D3DFMT_DXT4;
        case PixelFormat::kDxt5:
            return D3DFMT_DXT5;
        case PixelFormat::kBgra8:
            break;
    }
    return D3DFMT_UNKNOWN;
}

// The file's own format in Direct3D 9 numbers.
D3DFORMAT FileFormatOf(const images::ImageInfo& info) {
    // Block formats map straight to their DXTn and hasAlpha is not asked; only uncompressed pixels
    // use it to choose between the two 32-bit formats.
    if (images::IsBlockCompressed(info.format)) return DxtFormatOf(info.format);
    return info.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// Load calls this right after reading, before KeepFirstFaceOrSlice rewrites the info, so a cube or
// volume file opened by the 2D loader is still reported as a cube or volume with its own depth and
// level count.
void Describe(const images::ImageInfo& info, ImageInfo9* out) {
    out->Width = static_cast<std::uint32_t>(info.width);
    out->Height = static_cast<std::uint32_t>(info.height);
    out->Depth = static_cast<std::uint32_t>(info.depth);
    out->MipLevels = static_cast<std::uint32_t>(info.mipLevels);
    out->Format = FileFormatOf(info);
    out->ResourceType = info.kind == ImageKind::kCube     ? D3DRTYPE_CUBETEXTURE
                        : info.kind == ImageKind::kVolume ? D3DRTYPE_VOLUMETEXTURE
                                                          : D3DRTYPE_TEXTURE;
    switch (info.file) {
        case images::FileFormat::kBmp:
            out->ImageFileFormat = D3DXIFF_BMP;
            break;
        case images::FileFormat::kJpeg:
            out->ImageFileFormat = D3DXIFF_JPG;
            break;
        case images::FileFormat::kTga:
            out->ImageFileFormat = D3DXIFF_TGA;
            break;
        case images::FileFormat::kPng:
            out->ImageFileFormat = D3DXIFF_PNG;
            break;
        case images::FileFormat::kDds:
            out->ImageFileFormat = D3DXIFF_DDS;
            break;
        case images::FileFormat::kIco:
        case images::FileFormat::kGif:
        case images::FileFormat::kPcx:
            break;  // texture loading never reads these (DetectFileFormat does not name them)
    }
}

bool ValidFilter(std::uint32_t filter) {
    // Only the low byte names the filter kind; flags in the higher bits pass unchecked.
    // D3DX_DEFAULT has all bits set, so its low byte of 0xFF lies outside the range and it needs
    // its own test.
    const std::uint32_t kind = filter & 0xFF;
    return filter == D3DX_DEFAULT || (kind >= D3DX_FILTER_NONE && kind <= D3DX_FILTER_BOX);
}

// A size asked for, against the file's: 0 and D3DX_DEFAULT round the file's up to a power of two,
// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE keep it; the result stays within the device's largest.
std::uint32_t ResolveSize(std::uint32_t asked, int file, std::uint32_t largest) {
    // For a file 300 wide and a limit of 4096: D3DX_DEFAULT gives 512, D3DX_FROM_FILE gives 300,
    // and an explicit 200 stays 200 because explicit sizes are not rounded. An explicit 8192 comes
    // down to 4096.
    std::uint32_t size = asked;
    if (asked == 0 || asked == D3DX_DEFAULT) size = RoundUpToPowerOfTwo(static_cast<std::uint32_t>(file));
    if (asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE) size = static_cast<std::uint32_t>(file);
    return std::min(size, largest);
}

// A 2D image of a cube (face 0) or volume (slice 0 of each level) file, for the 2D loader.
void KeepFirstFaceOrSlice(Image* image) {
    images::ImageInfo& info = image->info;
    // The list holds all levels of face 0 before those of the next face, so cutting it to one
    // face's level count leaves just face 0.
    if (info.kind == ImageKind::kCube) image->levels.resize(static_cast<std::size_t>(info.mipLevels));
    if (info.kind == ImageKind::kVolume) {
        // The slices of a level lie one after another, so shortening the level to the bytes of one
        // 2D image keeps slice 0. The format, and with it the size of a block or pixel, stays the
        // same.
        for (int level = 0; level < info.mipLevels; ++level)
            image->Level(0, level).resize(
                images::LevelBytes(info.format, image->LevelWidth(level), image->LevelHeight(level)));
        info.depth = 1;
    }
    info.kind = ImageKind::k2D;
    // A volume's chain may be longer than that of its slice, because depth counts too: 4x4x16 has
    // 5 levels, but a 4x4 image has only 3, so the last two are dropped here and from the list
    // below.
    info.mipLevels = std::min(info.mipLevels, images::FullChainLength(info.width, info.height));
    image->levels.resize(static_cast<std::size_t>(info.mipLevels));
}

// The levels the texture gets, in `format`, from the decoded file.
bool PrepareLevels(Image* image, std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                   D3DFORMAT format, D3DCOLOR colorKey) {
    // This refers to the info inside *image, so once a decoded or encoded image is moved into
    // *image it describes the new pixels. The two flags below are taken first, while it still
    // describes the file.
    images::ImageInfo& info = image->info;
    const bool sizeKept = static_cast<std::uint32_t>(info.width) == width &&
                          static_cast<std::uint32_t>(info.height) == height &&
                          static_cast<std::uint32_t>(info.depth) == depth;
    const bool levelsInFile = sizeKept && levels <= static_cast<std::uint32_t>(info.mipLevels);
    // Moves the first `levels` levels of each face into a new list, face by face. With 4 levels in
    // the file and 2 wanted, the order is face 0 level 0, face 0 level 1, face 1 level 0 and so
    // on. It may run only when levelsInFile holds, or it would ask for levels the file lacks.
    const auto keepLevels = [&] {
        std::vector<std::vector<std::uint8_t>> kept;
        for (int face = 0; face < info.Faces(); ++face)
            for (std::uint32_t level = 0; level < levels; ++level)
                kept.push_back(std::move(image->Level(face, static_cast<int>(level))));
        image->levels = std::move(kept);
        info.mipLevels = static_cast<int>(levels);
    };
    // The file's blocks go up as they are when nothing changes them.
    if (images::IsBlockCompressed(info.format) && DxtFormatOf(info.format) == format && levelsInFile && colorKey == 0) {
        // DXT2, DXT3 and DXT4 can be produced only on this path, since the encoding step at the
        // end knows just DXT1 and DXT5. Load keeps to that: it replaces or refuses those three
        // formats whenever the size, the added levels or a colour key would change the blocks.
        keepLevels();
        return true;
    }
    // Keying, scaling, filtering and a change of format all work on plain pixels, so blocks that
    // could not go up unchanged are decoded first, even if they are encoded to the same format
    // again below.
    if (images::IsBlockCompressed(info.format)) {
        Image decoded;
        if (!images::DecompressImage(*image, &decoded)) return false;
        *image = std::move(decoded);
    }
    // The key must come before scaling: filtering blends neighbouring colours, and the blended
    // pixels would no longer match the key.
    if (colorKey != 0) images::ApplyColorKey(image, colorKey);
    if (levelsInFile) {
        keepLevels();
    } else {
        // A 256x256 PNG wanted with 9 levels skips the resize, as its size is kept, and goes
        // straight to building the chain. When the size changes, the chain has to be built after
        // the resize so that its levels fit the new size.
        if (!sizeKept &&
            !images::ResizeImage(image, static_cast<int>(width), static_cast<int>(height), static_cast<int>(depth)))
            return false;
        if (!images::BuildMipChain(image, static_cast<int>(levels))) return false;
    }
    // Encoding comes last because the steps above need pixels. The 32-bit formats need no
    // conversion here.
    if (format == D3DFMT_DXT1 || format == D3DFMT_DXT5) {
        Image blocks;
        if (!images::CompressImage(*image, format == D3DFMT_DXT1 ? PixelFormat::kDxt1 : PixelFormat::kDxt5, &blocks))
            return false;
        *image = std::move(blocks);
    }
    return true;
}

// Each branch needs a pointer of its own class, because the address of a derived-class pointer
// cannot be passed as a BaseTexture9**. A cube takes only `width` as its edge, and a 2D texture
// drops `depth`.
HRESULT CreateOfType(Device9* device, const LoadRequest& r, std::uint32_t width, std::uint32_t height,
                     std::uint32_t depth, std::uint32_t levels, D3DFORMAT format, BaseTexture9** out) {
    HRESULT result;
    if (r.type == D3DRTYPE_CUBETEXTURE) {
        CubeTexture9* cube = nullptr;
        result = CreateCubeTextureForLoader(device, width, levels, r.usage, format, r.pool, &cube);
        *out = cube;
    } else if (r.type == D3DRTYPE_VOLUMETEXTURE) {
        VolumeTexture9* volume = nullptr;
        result = CreateVolumeTextureForLoader(device, width, height, depth, levels, r.usage, format, r.pool, &volume);
        *out = volume;
    } else {
        Texture9* texture = nullptr;
        result = CreateTextureForLoader(device, width, height, levels, r.usage, format, r.pool, &texture);
        *out = texture;
    }
    return result;
}

HRESULT Load(Device9* device, const char* file, const LoadRequest& r, ImageInfo9* srcInfo, BaseTexture9** out) {
    // When this test fails *out is left untouched; LoadInto relies on its own pointer having
    // started as null.
    if (device == nullptr || file == nullptr || out == nullptr || !ValidFilter(r.filter) || !ValidFilter(r.mipFilter))
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    std::vector<std::uint8_t> bytes;
    std::string error;
    Image image;
    if (!images::ReadFileBytes(file, &bytes, &error) || !images::ReadImage(bytes, &image, &error))
        return D3DXERR_INVALIDDATA;
    bytes = {};
    // Filled in before the checks on kind, size and format, so the caller gets the file's
    // description even when the load fails further down.
    if (srcInfo != nullptr) Describe(image.info, srcInfo);
    // Cube and volume textures come only from files of their kind.
    if (r.type == D3DRTYPE_CUBETEXTURE && image.info.kind != ImageKind::kCube) return D3DXERR_INVALIDDATA;
    if (r.type == D3DRTYPE_VOLUMETEXTURE && image.info.kind != ImageKind::kVolume) return D3DXERR_INVALIDDATA;
    if (r.type == D3DRTYPE_TEXTURE) KeepFirstFaceOrSlice(&image);
    const images::ImageInfo& info = image.info;

    const std::uint32_t largest = MaxTextureSize(device, r.type);
    const std::uint32_t width = ResolveSize(r.width, info.width, largest);
    // A cube's height is not resolved on its own but copied from the width, which keeps the faces
    // square. Depth is 1 for everything but volumes.
    const std::uint32_t height = r.type == D3DRTYPE_CUBETEXTURE ? width : ResolveSize(r.height, info.height, largest);
    const std::uint32_t depth = r.type == D3DRTYPE_VOLUMETEXTURE ? ResolveSize(r.depth, info.depth, largest) : 1;
    // A size of 0 asked for has already been replaced by the file's, so a zero here comes from the
    // file or from the device's limit.
    if (width == 0 || height == 0 || depth == 0) return D3DERR_INVALIDCALL;
    const bool sizeKept = static_cast<std::uint32_t>(info.width) == width &&
                          static_cast<std::uint32_t>(info.height) == height &&
                          static_cast<std::uint32_t>(info.depth) == depth;
    const std::uint32_t chain = ChainLength(width, height, depth);
    const bool dds = info.file == images::FileFormat::kDds;
    std::uint32_t levels;
    // For a 256x256 DDS with 4 levels, a default request gives 4 levels at the kept size, but the
    // full 10 when scaled to 512x512. With D3DX_FROM_FILE the file's count is still cut to the
    // chain of the final size: 9 levels loaded at 16x16 become 5.
    if (r.mipLevels == D3DX_FROM_FILE || (dds && sizeKept && (r.mipLevels == 0 || r.mipLevels == D3DX_DEFAULT))) {
        levels = std::min(static_cast<std::uint32_t>(info.mipLevels), chain);
    } else if (r.mipLevels == 0 || r.mipLevels == D3DX_DEFAULT) {
        levels = chain;
    } else {
        levels = std::min(r.mipLevels, chain);
    }

    // The format: the file's own (stand-ins where the device lacks it), or one the helpers make.
    D3DFORMAT format = r.format;
    const bool fromFile = format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE;
    if (fromFile) {
        // The order of the steps below matters: the key and the changes to the pixels settle what
        // can be encoded, and only then is the device asked about the result.
        format = FileFormatOf(info);
        // A key needs alpha in the texture; blocks change only where they can be encoded again
        // (DXT5; the DXT1 encoder keeps no alpha).
        const bool changed = !sizeKept || levels > static_cast<std::uint32_t>(info.mipLevels) || r.colorKey != 0;
        if (r.colorKey != 0 && (format == D3DFMT_X8R8G8B8 || format == D3DFMT_DXT1)) format = D3DFMT_A8R8G8B8;
        // For example, a DXT3 file of 256x256 loaded at 128x128 has to be resampled, and there is
        // no DXT3 encoder to pack it again, so it becomes A8R8G8B8. At its own size, with its own
        // levels and no key, it stays DXT3.
        if (changed && (format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4))
            format = D3DFMT_A8R8G8B8;
        if (CheckTextureFormat(device, r.usage, r.type, format) != D3D_OK) format = D3DFMT_A8R8G8B8;
    } else {
        // The last alternative lets a DXT2, DXT3 or DXT4 request through when the file holds that
        // very format; the test after this one then demands that its blocks stay unchanged.
        const bool makeable = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_DXT1 ||
                              format == D3DFMT_DXT5 || format == FileFormatOf(info);
        if (!makeable) return D3DERR_NOTAVAILABLE;
        // A DXT format other than DXT1 and DXT5 comes only from the file's own blocks, unchanged.
        const bool encodable = format != D3DFMT_DXT2 && format != D3DFMT_DXT3 && format != D3DFMT_DXT4;
        if (!encodable && (!sizeKept || levels > static_cast<std::uint32_t>(info.mipLevels) || r.colorKey != 0))
            return D3DERR_NOTAVAILABLE;
    }
    const HRESULT offered = CheckTextureFormat(device, r.usage, r.type, format);
    if (offered != D3D_OK) return offered;

    // All pixel work is done before the texture exists, so a failure here has nothing to release.
    if (!PrepareLevels(&image, width, height, depth, levels, format, r.colorKey)) return E_FAIL;
    BaseTexture9* texture = nullptr;
    const HRESULT created = CreateOfType(device, r, width, height, depth, levels, format, &texture);
    if (Failed(created)) return created;
    // From here on the texture is owned by a plain pointer, so a failed write and an exception
    // each have to release it. *out is set only after the last level is written, so a half-filled
    // texture never reaches the caller.
    try {
        for (int face = 0; face < image.info.Faces(); ++face) {
            for (std::uint32_t level = 0; level < levels; ++level) {
                const HRESULT written = WriteLevel(texture, static_cast<std::uint32_t>(face), level,
                                                   image.Level(face, static_cast<int>(level)).data(), 0, 0);
                if (Failed(written)) {
                    texture->Release();
                    return written;
                }
            }
        }
    } catch (...) {
        texture->Release();
        // LoadInto turns std::bad_alloc into a result code; other exceptions travel on to the
        // caller.
        throw;
    }
    *out = texture;
    return D3D_OK;
}

// Loads into a texture of the request's kind; the result stays null on failure.
template <class TextureKind>
HRESULT LoadInto(Device9* device, const char* file, const LoadRequest& request, ImageInfo9* srcInfo,
                 TextureKind** texture) {
    // Load is handed the address of the local `made`, so its own null test cannot notice a missing
    // caller's pointer; it has to be caught here.
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    BaseTexture9* made = nullptr;
    // This starting value is what the caller gets when std::bad_alloc cuts Load short, since the
    // assignment below then never happens and the handler is empty.
    HRESULT result = E_OUTOFMEMORY;
    try {
        result = Load(device, file, request, srcInfo, &made);
    } catch (const std::bad_alloc&) {
        // A picture, or a level made from it, larger than the memory there is: no texture.
    }
    *texture = static_cast<TextureKind*>(made);
    return result;
}

}  // namespace

HRESULT D3DXCreateTextureFromFileExA(Device9* device, const char* file, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t mipLevels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     std::uint32_t filter, std::uint32_t mipFilter, D3DCOLOR colorKey,
                                     ImageInfo9* srcInfo, PaletteEntry9*, Texture9** texture) {
    // The resource type in the braces must match the class of `texture`: Load creates the object
    // by the former, and LoadInto casts it down to the latter without a check at run time.
    return LoadInto(device, file,
                    {D3DRTYPE_TEXTURE, width, height, 1, mipLevels, usage, format, pool, filter, mipFilter, colorKey},
                    srcInfo, texture);
}

HRESULT D3DXCreateCubeTextureFromFileExA(Device9* device, const char* file, std::uint32_t size, std::uint32_t mipLevels,
                                         std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                         std::uint32_t mipFilter, D3DCOLOR colorKey, ImageInfo9* srcInfo,
                                         PaletteEntry9*, CubeTexture9** texture) {
    // `size` fills both width and height, but Load resolves only the width for a cube.
    return LoadInto(device, file,
                    {D3DRTYPE_CUBETEXTURE, size, size, 1, mipLevels, usage, format, pool, filter, mipFilter, colorKey},
                    srcInfo, texture);
}

HRESULT D3DXCreateVolumeTextureFromFileExA(Device9* device, const char* file, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t depth, std::uint32_t mipLevels, std::uint32_t usage,
                                           D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                           std::uint32_t mipFilter, D3DCOLOR colorKey, ImageInfo9* srcInfo,
                                           PaletteEntry9*, VolumeTexture9** texture) {
    // Depth follows the same rules as width and height here: with D3DX_DEFAULT a file of 5 slices
    // gets a depth of 8, which counts as a changed size and so leads to resampling and a newly
    // built chain.
    return LoadInto(
        device, file,
        {D3DRTYPE_VOLUMETEXTURE, width, height, depth, mipLevels, usage, format, pool, filter, mipFilter, colorKey},
        srcInfo, texture);
}

}  // namespace orv::platform::d3dx9
