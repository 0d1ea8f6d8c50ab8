// BMP files: the 14-byte file header, then an info header of 12 bytes (the old core header, with
// 16-bit sizes and 3-byte palette entries) or of 40 to 124 bytes. Pixels of 1, 4 and 8 bits index a
// palette; 16- and 32-bit pixels are split by bit fields (5-5-5 and X8-R8-G8-B8 without them);
// 24-bit pixels are B, G, R. Rows are padded to 4 bytes and run from the bottom unless the height
// is negative. Run-length compressed files are refused.
#include <algorithm>
#include <string>

#include "platform/images/readers/channel_masks.h"
#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6;

struct BmpLayout {
    long long width = 0;
    long long height = 0;  // negative: rows from the top
    int bits = 0;
    std::uint32_t compression = kRgb;
    ChannelMasks masks;
    std::size_t paletteOffset = 0;
    std::size_t paletteEntries = 0;
    std::size_t paletteEntryBytes = 4;
    std::size_t pixelOffset = 0;
};

bool Fail(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

bool ReadLayout(ByteSpan bytes, BmpLayout* layout, std::string* error) {
    if (bytes.size() < kFileHeader + 4) return Fail(error, "the file ends inside its header");
    const std::uint32_t headerBytes = Le32(bytes, kFileHeader);
    const bool core = headerBytes == 12;
    if (!core && headerBytes != 40 && headerBytes != 52 && headerBytes != 56 && headerBytes != 64 &&
        headerBytes != 108 && headerBytes != 124)
        return Fail(error, "unknown info header of " + std::to_string(headerBytes) + " bytes");
    if (bytes.size() < kFileHeader + headerBytes) return Fail(error, "the file ends inside its header");
    const std::size_t h = kFileHeader;
    int planes;
    if (core) {
        layout->width = Le16(bytes, h + 4);
        layout->height = Le16(bytes, h + 6);
        planes = Le16(bytes, h + 8);
        layout->bits = Le16(bytes, h + 10);
        layout->paletteEntryBytes = 3;
    } else {
        layout->width = static_cast<std::int32_t>(Le32(bytes, h + 4));
        layout->height = static_cast<std::int32_t>(Le32(bytes, h + 8));
        planes = Le16(bytes, h + 12);
        layout->bits = Le16(bytes, h + 14);
        layout->compression = Le32(bytes, h + 16);
        layout->paletteEntries = Le32(bytes, h + 32);
    }
    if (planes != 1) return Fail(error, std::to_string(planes) + " planes (only 1 is defined)");
    const int bits = layout->bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, std::to_string(bits) + " bits per pixel is not a BMP pixel size");
    switch (layout->compression) {
        case kRgb:
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (bits != 16 && bits != 32) return Fail(error, "bit fields on " + std::to_string(bits) + "-bit pixels");
            break;
        case kRle8:
        case kRle4:
            return Fail(error, "run-length compressed files are not supported");
        case kJpeg:
        case kPng:
            return Fail(error, "JPEG or PNG data inside a BMP file is not supported");
        default:
            return Fail(error, "unknown compression " + std::to_string(layout->compression));
    }
    if (!CheckSize(layout->width, layout->height < 0 ? -layout->height : layout->height, error)) return false;

    std::size_t after = kFileHeader + headerBytes;
    if (layout->compression != kRgb) {
        // The masks lie in the header as far as it reaches: none in a 40-byte header, red, green and
        // blue in a 52-byte one, all four from 56 bytes on. The ones the compression needs beyond
        // that follow the header.
        const std::size_t needed = layout->compression == kAlphaBitFields ? 4 : 3;
        const std::size_t inHeader = headerBytes >= 56 ? 4 : headerBytes >= 52 ? 3 : 0;
        const std::size_t following = needed > inHeader ? needed - inHeader : 0;
        if (bytes.size() - after < 4 * following) return Fail(error, "the file ends inside its bit fields");
        std::uint32_t masks[4] = {};
        for (std::size_t i = 0; i < std::max(needed, inHeader); ++i)
            masks[i] = Le32(bytes, i < inHeader ? h + 40 + 4 * i : after + 4 * (i - inHeader));
        after += 4 * following;
        layout->masks = {masks[0], masks[1], masks[2], masks[3]};
    } else if (bits == 16) {
        layout->masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (bits == 32) {
        layout->masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    }
    layout->pixelOffset = Le32(bytes, 10);
    if (layout->pixelOffset > bytes.size()) return Fail(error, "the pixel data starts past the end of the file");
    if (bits <= 8) {
        const std::size_t most = std::size_t{1} << bits;
        if (layout->paletteEntries == 0) {
            // Without a count the palette is full, unless the pixels start before that: writers of
            // the core header, which has no count, store only the colours they use.
            const std::size_t room =
                layout->pixelOffset > after ? (layout->pixelOffset - after) / layout->paletteEntryBytes : 0;
            layout->paletteEntries = room > 0 && room < most ? room : most;
        }
        if (layout->paletteEntries > most)
            return Fail(error, "a palette of " + std::to_string(layout->paletteEntries) + " colours for " +
                                   std::to_string(bits) + "-bit pixels");
        layout->paletteOffset = after;
        if (bytes.size() - after < layout->paletteEntries * layout->paletteEntryBytes)
            return Fail(error, "the file ends inside its palette");
    } else {
        layout->paletteEntries = 0;  // a colour count of pixels above 8 bits names no palette here
        if (!MaskDecoder(layout->masks).valid()) return Fail(error, "bit fields that are not contiguous or overlap");
    }
    return true;
}

}  // namespace

bool ReadBmp(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    BmpLayout layout;
    if (!ReadLayout(bytes, &layout, error)) return false;
    const int width = static_cast<int>(layout.width);
    const bool topDown = layout.height < 0;
    const int height = static_cast<int>(topDown ? -layout.height : layout.height);
    ImageInfo& info = image->info;
    info.width = width;
    info.height = height;
    info.hasAlpha = layout.masks.alpha != 0;

    const std::size_t stride = (static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.bits) + 31) / 32 * 4;
    if (stride * static_cast<std::size_t>(height) > bytes.size() - layout.pixelOffset)
        return Fail(error, "the pixel data ends before the last row");
    if (!pixels) return true;

    std::uint32_t palette[256] = {};
    for (std::size_t i = 0; i < layout.paletteEntries; ++i) {
        const std::size_t at = layout.paletteOffset + i * layout.paletteEntryBytes;
        palette[i] = 0xFF000000u | static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                     static_cast<std::uint32_t>(bytes[at + 1]) << 8 | bytes[at];
    }
    const MaskDecoder masks(layout.masks);
    std::vector<std::uint8_t> out(LevelBytes(PixelFormat::kBgra8, width, height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = bytes.data() + layout.pixelOffset + stride * static_cast<std::size_t>(y);
        std::uint8_t* target = out.data() + static_cast<std::size_t>(topDown ? y : height - 1 - y) * width * 4;
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb;
            switch (layout.bits) {
                case 1:
                case 4:
                case 8: {
                    const int perByte = 8 / layout.bits;
                    const int shift = 8 - layout.bits * (x % perByte + 1);
                    const unsigned index = (row[x / perByte] >> shift) & ((1u << layout.bits) - 1);
                    // An index past the palette reads as opaque black.
                    argb = index < layout.paletteEntries ? palette[index] : 0xFF000000u;
                    break;
                }
                case 16:
                    argb = masks.ToArgb(row[2 * x] | row[2 * x + 1] << 8);
                    break;
                case 24:
                    argb = 0xFF000000u | static_cast<std::uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 |
                           row[3 * x];
                    break;
                default:
                    argb = masks.ToArgb(Le32(ByteSpan(row + 4 * x, 4), 0));
                    break;
            }
            PutArgb(target + 4 * x, argb);
        }
    }
    image->levels.push_back(std::move(out));
    return true;
}

}  // namespace orv::platform::images
