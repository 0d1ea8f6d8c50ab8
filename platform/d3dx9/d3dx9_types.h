#pragma once
// Constants and records of the D3DX 9-shaped texture helpers, with the platform's numbers.
#include <cstdint>

#include "platform/d3d9/types/formats.h"

namespace orv::platform::d3dx9 {

using d3d9::D3DFORMAT;
using d3d9::D3DPOOL;
using d3d9::D3DRESOURCETYPE;
using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

// Sizes and levels: "from the file, sizes rounded up to powers of two" / "a full chain".
inline constexpr std::uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
// Sizes from the file as they are.
inline constexpr std::uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
// Sizes, levels or format exactly as the file has them.
inline constexpr std::uint32_t D3DX_FROM_FILE = 0xFFFFFFFDu;
inline constexpr D3DFORMAT D3DFMT_FROM_FILE = 0xFFFFFFFDu;

// Filters (the low byte; higher bits are mirror and dither flags). The stand-in filters every
// scaling and every mip level with a box, whichever filter is asked for.
inline constexpr std::uint32_t D3DX_FILTER_NONE = 1;
inline constexpr std::uint32_t D3DX_FILTER_POINT = 2;
inline constexpr std::uint32_t D3DX_FILTER_LINEAR = 3;
inline constexpr std::uint32_t D3DX_FILTER_TRIANGLE = 4;
inline constexpr std::uint32_t D3DX_FILTER_BOX = 5;

enum D3DXIMAGE_FILEFORMAT : std::uint32_t {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// What a file holds (D3DXIMAGE_INFO).
struct ImageInfo9 {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t Depth = 0;
    std::uint32_t MipLevels = 0;
    D3DFORMAT Format = d3d9::D3DFMT_UNKNOWN;
    D3DRESOURCETYPE ResourceType = 0;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

// A palette entry (PALETTEENTRY); the loaders make no palettised textures and never write one.
struct PaletteEntry9 {
    std::uint8_t peRed, peGreen, peBlue, peFlags;
};

}  // namespace orv::platform::d3dx9
