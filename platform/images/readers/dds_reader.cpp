// DDS files: "DDS ", a 124-byte header with a 32-byte pixel-format record, then every surface:
// for each face (one, or the six faces of a cube, +X first) its levels from the largest, each
// level holding all its slices (volumes). DXT1 to DXT5 blocks are kept as blocks; uncompressed
// pixels of 8 to 32 bits given by channel masks (RGB, luminance, alpha only) become kBgra8.
#include <string>

#include "platform/images/readers/channel_masks.h"
#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

constexpr std::size_t kHeader = 128;  // the magic and the header
constexpr std::uint32_t kMipMapCountFlag = 0x20000;
// These flags belong to the pixel-format record at offset 80. kLuminance has the same value as
// kMipMapCountFlag, which is tested against the header flags at offset 8, so the two must not be
// swapped.
constexpr std::uint32_t kAlphaPixels = 0x1, kAlphaOnly = 0x2, kFourCc = 0x4, kRgb = 0x40, kLuminance = 0x20000;
constexpr std::uint32_t kCubeMap = 0x200, kAllFaces = 0xFC00, kVolume = 0x200000;

// The first letter goes into the lowest byte, as Le32 reads it from the file: "DXT1" becomes
// 0x31545844. The array of five takes four letters and the terminator.
constexpr std::uint32_t FourCc(const char (&code)[5]) {
    return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
           static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}

// The answer is false in each case, so a check can set the reason and leave with one return
// statement.
bool Fail(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

// Filled in for uncompressed files only. For DXT files `bits` stays 0, so code that divides by the
// pixel size must first rule out block formats.
struct PixelLayout {
    int bits = 0;  // uncompressed: bits per pixel
    ChannelMasks masks;
    bool luminance = false;  // the red mask holds grey for all three colours
};

// Sets the format and hasAlpha in `info` and, for uncompressed pixels, the masks in `layout`. A
// four-letter code takes precedence: when its flag is set, the bit count and the masks are not
// read.
bool ReadPixelFormat(ByteSpan bytes, ImageInfo* info, PixelLayout* layout, std::string* error) {
    const std::uint32_t flags = Le32(bytes, 80);
    if (flags & kFourCc) {
        const std::uint32_t code = Le32(bytes, 84);
        const std::pair<std::uint32_t, PixelFormat> known[] = {{FourCc("DXT1"), PixelFormat::kDxt1},
                                                               {FourCc("DXT2"), PixelFormat::kDxt2},
                                                               {FourCc("DXT3"), PixelFormat::kDxt3},
                                                               {FourCc("DXT4"), PixelFormat::kDxt4},
                                                               {FourCc("DXT5"), PixelFormat::kDxt5}};
        for (const auto& [value, format] : known) {
            if (code != value) continue;
            info->format = format;
            // DXT1 blocks may mark pixels transparent; the others always carry alpha.
            info->hasAlpha = true;
            return true;
        }
        if (code == FourCc("DX10")) return Fail(error, "files with the extended (DX10) header are not supported");
        return Fail(error, "pixel format code " + std::to_string(code) + " is not supported");
    }
    if ((flags & (kRgb | kLuminance | kAlphaOnly)) == 0)
        return Fail(error, "a pixel format that is neither RGB, luminance, alpha nor DXT");
    layout->bits = static_cast<int>(Le32(bytes, 88));
    if (layout->bits != 8 && layout->bits != 16 && layout->bits != 24 && layout->bits != 32)
        return Fail(error, std::to_string(layout->bits) + "-bit uncompressed pixels are not supported");
    layout->luminance = (flags & kLuminance) != 0;
    if (flags & (kRgb | kLuminance)) {
        layout->masks.red = Le32(bytes, 92);
        // Only the red mask is taken for grey. Green and blue stay 0, so a file that repeats one
        // mask for all three colours does not fail the overlap check.
        if (!layout->luminance) {
            layout->masks.green = Le32(bytes, 96);
            layout->masks.blue = Le32(bytes, 100);
        }
    }
    // Without an alpha flag the mask field is ignored and the pixels decode as opaque.
    if (flags & (kAlphaPixels | kAlphaOnly)) layout->masks.alpha = Le32(bytes, 104);
    // Widened to 64 bits because a 32-bit value may not be shifted by 32, which is what 32-bit
    // pixels ask for below. With 16-bit pixels, a mask of 0xFF0000 leaves 0xFF after the shift and
    // is refused.
    const std::uint64_t all =
        std::uint64_t{layout->masks.red} | layout->masks.green | layout->masks.blue | layout->masks.alpha;
    if (all == 0 || all >> layout->bits != 0 || !MaskDecoder(layout->masks).valid())
        return Fail(error,
                    "channel masks that are empty, overlap or pass the " + std::to_string(layout->bits) + "-bit pixel");
    info->format = PixelFormat::kBgra8;
    info->hasAlpha = layout->masks.alpha != 0;
    return true;
}

// Bytes of one stored level (uncompressed levels are tightly packed rows).
std::size_t StoredBytes(const ImageInfo& info, const PixelLayout& layout, int level) {
    const int w = LevelSize(info.width, level), h = LevelSize(info.height, level), d = LevelSize(info.depth, level);
    if (IsBlockCompressed(info.format)) return LevelBytes(info.format, w, h, d);
    // The division is exact, since ReadPixelFormat lets through only 8, 16, 24 and 32 bits.
    return static_cast<std::size_t>(w) * h * d * static_cast<std::size_t>(layout.bits / 8);
}

void Decode(const std::uint8_t* in, std::size_t pixels, const PixelLayout& layout, std::uint8_t* out) {
    const MaskDecoder decoder(layout.masks);
    const std::size_t step = static_cast<std::size_t>(layout.bits / 8);
    for (std::size_t i = 0; i < pixels; ++i, in += step, out += 4) {
        std::uint32_t word = 0;
        // Joins just the pixel's own bytes, lowest first, so a 24-bit pixel 10 20 30 (hex) becomes
        // 0x302010 and nothing past the last pixel is read.
        for (std::size_t b = 0; b < step; ++b) word |= static_cast<std::uint32_t>(in[b]) << (8 * b);
        std::uint32_t argb = decoder.ToArgb(word);
        if (layout.luminance) {
            // ToArgb has put the scaled grey in the red byte and 0 in green and blue. Grey 0x80
            // without an alpha mask comes out as 0xFF808080.
            const std::uint32_t grey = argb >> 16 & 0xFF;
            argb = (argb & 0xFF000000u) | grey << 16 | grey << 8 | grey;
        }
        PutArgb(out, argb);
    }
}

}  // namespace

// Checks run from the header outwards: size, kind, level count, pixel format, total bytes, then
// the length of the data. With `pixels` false the same checks run and `info` is filled, but no
// level is added. A failure can leave `info` partly filled.
bool ReadDds(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    if (bytes.size() < kHeader) return Fail(error, "the file ends inside its header");
    if (Le32(bytes, 4) != 124 || Le32(bytes, 76) != 32) return Fail(error, "the header's sizes are not 124 and 32");
    ImageInfo& info = image->info;
    const std::uint32_t height = Le32(bytes, 12), width = Le32(bytes, 16);
    if (!CheckSize(width, height, error)) return false;
    info.width = static_cast<int>(width);
    info.height = static_cast<int>(height);
    const std::uint32_t caps2 = Le32(bytes, 112);
    // The cube flag wins when both flags are set, and the depth field is then not read.
    if (caps2 & kCubeMap) {
        if ((caps2 & kAllFaces) != kAllFaces) return Fail(error, "a cube map without all six faces");
        if (width != height) return Fail(error, "a cube map whose faces are not square");
        info.kind = ImageKind::kCube;
    } else if (caps2 & kVolume) {
        const std::uint32_t depth = Le32(bytes, 24);
        if (depth == 0 || depth > static_cast<std::uint32_t>(kMaxDepth))
            return Fail(error,
                        "a volume of " + std::to_string(depth) + " slices (1 to " + std::to_string(kMaxDepth) + ")");
        info.kind = ImageKind::kVolume;
        info.depth = static_cast<int>(depth);
    }
    // The count is read only when the header flags announce it. A stored count of 0 is taken as
    // one level further down.
    const std::uint32_t levels = (Le32(bytes, 8) & kMipMapCountFlag) ? Le32(bytes, 28) : 1;
    // The depth must be set by now, because it can lengthen the chain: a 4 x 4 x 16 volume may
    // have 5 levels.
    const int chain = FullChainLength(info.width, info.height, info.depth);
    if (levels > static_cast<std::uint32_t>(chain))
        return Fail(
            error, std::to_string(levels) + " mip levels, more than the " + std::to_string(chain) + " of a full chain");
    info.mipLevels = levels == 0 ? 1 : static_cast<int>(levels);

    PixelLayout layout;
    if (!ReadPixelFormat(bytes, &info, &layout, error)) return false;
    // Has to follow ReadPixelFormat, as the size depends on the format. Uncompressed pixels count
    // as the 4 bytes they decode to, even when the file stores 1.
    if (TotalImageBytes(info) == 0)
        return Fail(error,
                    "the image takes more than the " + std::to_string(kMaxImageBytes >> 20) + " MiB an image may take");
    std::size_t at = kHeader;
    for (int face = 0; face < info.Faces(); ++face) {
        for (int level = 0; level < info.mipLevels; ++level) {
            const std::size_t stored = StoredBytes(info, layout, level);
            // Compared with what is left rather than by adding to `at`. Since `at` never passes
            // the end of the file, the subtraction cannot wrap.
            if (bytes.size() - at < stored)
                return Fail(error,
                            "the file ends inside level " + std::to_string(level) + " of face " + std::to_string(face));
            at += stored;
        }
    }
    if (!pixels) return true;

    // Repeats the walk above with the same sizes, which is why no length check is needed here; the
    // two loops must stay in step. Levels are added face by face, the order Image::Level counts
    // on.
    at = kHeader;
    for (int face = 0; face < info.Faces(); ++face) {
        for (int level = 0; level < info.mipLevels; ++level) {
            const std::size_t stored = StoredBytes(info, layout, level);
            if (IsBlockCompressed(info.format)) {
                image->levels.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(at + stored));
            } else {
                // Recovers the pixel count of all slices: a 4 x 4 level of 24-bit pixels stores 48
                // bytes, which is 16 pixels and 64 bytes decoded.
                const std::size_t count = stored / static_cast<std::size_t>(layout.bits / 8);
                std::vector<std::uint8_t> out(count * 4);
                Decode(bytes.data() + at, count, layout, out.data());
                image->levels.push_back(std::move(out));
            }
            at += stored;
        }
    }
    return true;
}

}  // namespace orv::platform::images
