// The 3D font file reader on arbitrary bytes. A file that reads must have its image inside the
// file, an accepted image type and recomputed derived fields, and written again it must read back
// to the same fields, metric block and image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "geometry/fonts3d/font_file.h"

namespace geometry = orv::geometry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    geometry::Font3DFileFields fields;
    std::size_t imageAt = 0;
    std::string error;
    if (!geometry::ParseFont3DFile(bytes, fields, imageAt, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (imageAt >= size || !geometry::IsAcceptedFont3DImageType(fields.imageType)) std::abort();
    const geometry::Font3DMetrics& m = *fields.metrics;
    if (m.cellPitchX != static_cast<std::uint16_t>(m.fontWidth + m.trimX + m.offsetX)) std::abort();
    if (m.cellPitchX != 0 && m.cellsPerRow != m.textureWidth / m.cellPitchX) std::abort();

    const std::string_view image = bytes.substr(imageAt);
    const std::string again = geometry::WriteFont3DFileBytes(fields, image);
    geometry::Font3DFileFields reread;
    std::size_t rereadAt = 0;
    if (!geometry::ParseFont3DFile(again, reread, rereadAt, error)) std::abort();
    if (reread.imageType != fields.imageType || reread.face != fields.face || reread.pointSize != fields.pointSize ||
        reread.style != fields.style || reread.colour != fields.colour)
        std::abort();
    std::string first, second;
    geometry::EncodeFont3DMetrics(m, first);
    geometry::EncodeFont3DMetrics(*reread.metrics, second);
    if (first != second || std::string_view(again).substr(rereadAt) != image) std::abort();
    return 0;
}
