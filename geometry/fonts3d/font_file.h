#pragma once
// The 3D font file: a 16-byte header (the magic "TNRX", version 0x10000, the total file size and
// the offset of the image data, 32-bit little-endian), the glyph image's type and the GDI font's
// face name as zero-terminated strings, the point size, style bits and colour (32-bit), the
// 133,656-byte metric block, and from the image data offset to the end the glyph image file byte
// for byte.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "geometry/fonts3d/font_metrics.h"

namespace orv::geometry {

inline constexpr std::uint32_t kFont3DFileMagic = 0x58524E54;  // "TNRX"
inline constexpr std::uint32_t kFont3DFileVersion = 0x10000;
inline constexpr std::size_t kFont3DFileHeaderSize = 16;

// What a font file holds besides its image.
struct Font3DFileFields {
    std::string imageType;  // the glyph image's extension, lower case
    std::string face;
    std::int32_t pointSize = 0;
    std::int32_t style = 0;
    std::uint32_t colour = 0;
    std::unique_ptr<Font3DMetrics> metrics = std::make_unique<Font3DMetrics>();
};

// The image type names the kind folder and the extension of a temp file, so only a short
// lower-case extension of letters and digits (1 to 8 characters) is accepted.
bool IsAcceptedFont3DImageType(std::string_view type);

// The whole file for `fields` with `image` as its glyph image.
std::string WriteFont3DFileBytes(const Font3DFileFields& fields, std::string_view image);

// Reads a font file held in `bytes`. The header must carry the magic, a total size equal to the
// byte count and an image data offset inside the file; the strings, the three numbers and the
// metric block must end at or before the image data offset; the image (from that offset to the end)
// is not empty; the image type must be accepted. The derived metric fields are recomputed, not
// taken from the file. On success `fields` holds the values and `imageAt` the image's offset;
// otherwise `error` says why and `fields` is left as it was.
bool ParseFont3DFile(std::string_view bytes, Font3DFileFields& fields, std::size_t& imageAt, std::string& error);

}  // namespace orv::geometry
