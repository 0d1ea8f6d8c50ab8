#pragma once
// The D3DX 11-shaped texture functions the engine calls: image information of a file, a texture
// made from a file, one texture's contents loaded into another (converting format and size), and
// a mip chain filtered from one level (platform/images reads PNG, JPEG, BMP, TGA and DDS).
//
// Files: DDS files of DXT1, DXT3 and DXT5 (DXT2 and DXT4 read as DXT3 and DXT5) report BC1, BC2
// and BC3; every other file R8G8B8A8_UNORM. A cube file is two-dimensional with six elements and
// the cube flag; a volume file three-dimensional; everything else two-dimensional, whatever its
// height (a picture one pixel high is still a two-dimensional texture).
//
// Formats a texture is loaded into: R8G8B8A8_UNORM, B8G8R8A8_UNORM, B8G8R8X8_UNORM,
// R10G10B10A2_UNORM, B5G6R5_UNORM, B5G5R5A1_UNORM, and BC1 and BC3 (encoded); sources may also be
// BC1 to BC3. Any other format answers E_NOTIMPL and changes nothing. Unreadable files answer
// D3DX11_ERR_INVALID_DATA.
#include <cstdint>

#include "platform/d3d11/context11.h"
#include "platform/d3d11/device11.h"

namespace orv::platform::d3dx11 {

using d3d11::DXGI_FORMAT;
using d3d11::HRESULT;

inline constexpr std::uint32_t D3DX11_DEFAULT = 0xFFFFFFFFu;
inline constexpr std::uint32_t D3DX11_FROM_FILE = 0xFFFFFFFDu;

// Resource dimensions of image information (the platform's numbers).
inline constexpr std::uint32_t D3D11_RESOURCE_DIMENSION_TEXTURE1D = 2;
inline constexpr std::uint32_t D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3;
inline constexpr std::uint32_t D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4;

struct ImageInfo11 {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t Depth = 0;
    std::uint32_t ArraySize = 0;
    std::uint32_t MipLevels = 0;
    std::uint32_t MiscFlags = 0;
    DXGI_FORMAT Format = 0;
    std::uint32_t ResourceDimension = 0;
    std::uint32_t ImageFileFormat = 0;  // 0 BMP, 1 JPG, 3 PNG, 4 DDS, 5 TIFF... (TGA is 7 here)
};

// D3DX11_DEFAULT leaves a field to the file: the file's size, a full chain, R8G8B8A8 (or the file's
// block format), default usage with shader-resource binding.
struct ImageLoadInfo11 {
    std::uint32_t Width = D3DX11_DEFAULT;
    std::uint32_t Height = D3DX11_DEFAULT;
    std::uint32_t Depth = D3DX11_DEFAULT;
    std::uint32_t FirstMipLevel = D3DX11_DEFAULT;
    std::uint32_t MipLevels = D3DX11_DEFAULT;
    std::uint32_t Usage = D3DX11_DEFAULT;
    std::uint32_t BindFlags = D3DX11_DEFAULT;
    std::uint32_t CpuAccessFlags = D3DX11_DEFAULT;
    std::uint32_t MiscFlags = D3DX11_DEFAULT;
    DXGI_FORMAT Format = D3DX11_DEFAULT;
    std::uint32_t Filter = D3DX11_DEFAULT;
    std::uint32_t MipFilter = D3DX11_DEFAULT;
    ImageInfo11* pSrcInfo = nullptr;
};

// Boxes are not supported (null only); the counts D3DX11_DEFAULT mean "all".
struct TextureLoadInfo11 {
    const void* pSrcBox = nullptr;
    const void* pDstBox = nullptr;
    std::uint32_t SrcFirstMip = 0;
    std::uint32_t DstFirstMip = 0;
    std::uint32_t NumMips = D3DX11_DEFAULT;
    std::uint32_t SrcFirstElement = 0;
    std::uint32_t DstFirstElement = 0;
    std::uint32_t NumElements = D3DX11_DEFAULT;
    std::uint32_t Filter = D3DX11_DEFAULT;
    std::uint32_t MipFilter = D3DX11_DEFAULT;
};

// `pump` must be null; *result (when given) receives the answer too.
HRESULT D3DX11GetImageInfoFromFileA(const char* file, void* pump, ImageInfo11* info, HRESULT* result);
HRESULT D3DX11CreateTextureFromFileA(d3d11::Device11* device, const char* file, const ImageLoadInfo11* load, void* pump,
                                     d3d11::Resource11** texture, HRESULT* result);
// Every mip level and element of the destination from the source, scaled (box filter) when the
// sizes differ.
HRESULT D3DX11LoadTextureFromTexture(d3d11::DeviceContext11* context, d3d11::Resource11* source,
                                     const TextureLoadInfo11* info, d3d11::Resource11* destination);
// Refills every level below `sourceLevel` from it by box filtering.
HRESULT D3DX11FilterTexture(d3d11::DeviceContext11* context, d3d11::Resource11* texture, std::uint32_t sourceLevel,
                            std::uint32_t mipFilter);

}  // namespace orv::platform::d3dx11
