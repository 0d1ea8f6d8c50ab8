/*
 * Translates engine format numbers to and from the DXGI and Direct3D 9 numbering and works out
 * image sizes. Sizes and the way to DXGI rest on a search of one format table, the way back from
 * DXGI is a switch, and Direct3D 9 goes through a pair of lookup tables. Unknown formats give a
 * fallback value rather than an error, so callers must check for it.
 */
#include "render/interfaces/engine_format.h"

namespace orv::render {

const EngineFormatInfo* FindEngineFormat(std::int32_t engineFormat) {
    for (const EngineFormatInfo& format : kEngineFormats) {
        if (format.engine == engineFormat) return &format;
    }
    return nullptr;
}

std::uint32_t FormatRowBytes(std::int32_t engineFormat, std::uint32_t width) {
    const EngineFormatInfo* format = FindEngineFormat(engineFormat);
    if (!format) return 0;
    // Rounds up to whole blocks: width 5 with a block side of 4 gives (5 + 3) / 4 = 2 blocks.
    // Width 0 counts as one block.
    const std::uint32_t blocks = (width == 0 ? 1 : (width + format->blockSide - 1) / format->blockSide);
    return blocks * format->bytesPerBlock;
}

std::uint32_t FormatLevelBytes(std::int32_t engineFormat, std::uint32_t width, std::uint32_t height) {
    const EngineFormatInfo* format = FindEngineFormat(engineFormat);
    if (!format) return 0;
    // Counts rows of blocks, not of pixels: height 5 with a block side of 4 is 2 rows.
    const std::uint32_t rows = (height == 0 ? 1 : (height + format->blockSide - 1) / format->blockSide);
    return rows * FormatRowBytes(engineFormat, width);
}

std::int32_t EngineFormatToDxgi(std::int32_t engineFormat) {
    const EngineFormatInfo* format = FindEngineFormat(engineFormat);
    return format ? format->dxgi : kNoNativeFormat;
}

std::int32_t DxgiToEngineFormat(std::int32_t dxgiFormat) {
    switch (dxgiFormat) {
        case 2:
            return kFormatA32B32G32R32F;
        case 10:
            return kFormatA16B16G16R16F;
        case 16:
            return kFormatG32R32F;
        case 24:
            return kFormatA2R10G10B10;
        case 28:
            return kFormatA8R8G8B8;
        case 34:
            return kFormatG16R16F;
        case 40:
            return kFormatD32;
        case 41:
            return kFormatR32F;
        case 45:
            return kFormatD24S8;
        case 54:
            return kFormatR16F;
        case 55:
            return kFormatD16;
        // Each run of three holds the typeless, unorm and sRGB variants of BC1 to BC3, or
        // typeless, unorm and snorm for BC4 and BC5. The variant is lost, so converting back may
        // give another DXGI number.
        case 70:
        case 71:
        case 72:
            return kFormatBC1;
        case 73:
        case 74:
        case 75:
            return kFormatBC2;
        case 76:
        case 77:
        case 78:
            return kFormatBC3;
        case 79:
        case 80:
        case 81:
            return kFormatBC4;
        case 82:
        case 83:
        case 84:
            return kFormatBC5;
        case 85:
            return kFormatB5G6R5;
        case 86:
            return kFormatB5G5R5A1;
        case 87:
            return kFormatB8G8R8A8;
        case 88:
            return kFormatB8G8R8X8;
        default:
            return kNoNativeFormat;
    }
}

std::int32_t D3D9ToEngineFormat(std::uint32_t code) {
    return kD3D9PlainFormatTables.codeToEngine[static_cast<std::size_t>(D3D9TableIndex(code))];
}

std::uint32_t EngineFormatToD3D9(std::int32_t engineFormat) {
    // Numbers outside 0 to 255, such as -1 or 256, would index past the table, so they are looked
    // up as the display default.
    const std::int32_t index = (engineFormat < 0 || engineFormat > 255) ? kFormatDisplayDefault : engineFormat;
    return D3D9CodeOfTableValue(kD3D9PlainFormatTables.engineToCode[static_cast<std::size_t>(index)]);
}

}  // namespace orv::render
