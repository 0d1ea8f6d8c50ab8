#pragma once
// The D3DX 9-shaped texture functions the engine calls: the requirements check and the loaders of
// 2D, cube and volume textures from image files (platform/images reads PNG, JPEG, BMP, TGA and DDS).
//
// Loading: sizes 0 or D3DX_DEFAULT take the file's size rounded up to powers of two,
// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE the file's size as it is; levels 0 or D3DX_DEFAULT make
// a full chain, D3DX_FROM_FILE the file's own levels, and a DDS file that keeps its size keeps its
// own levels for 0, D3DX_DEFAULT and D3DX_FROM_FILE alike. Format D3DFMT_UNKNOWN (or
// D3DFMT_FROM_FILE) takes the file's: DXT files keep their DXTn (A8R8G8B8 where the device cannot
// hold it, as for volumes), other files A8R8G8B8, or X8R8G8B8 when they have no alpha and no
// colour key is given. A requested format is A8R8G8B8, X8R8G8B8, DXT1 or DXT5 (DXT pixels are
// encoded), or the DXT format of the file itself; a format the device refuses for the texture's
// kind answers D3DERR_NOTAVAILABLE and makes nothing, so that callers can retry with another.
// A colour key (non-zero) turns every pixel of that ARGB colour into transparent black before
// scaling and filtering. Unreadable files answer D3DXERR_INVALIDDATA, and so do files of the wrong
// kind: the cube loader takes only cube DDS files, the volume loader only volume DDS files.
#include <cstdint>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/objects/textures9.h"
#include "platform/d3dx9/d3dx9_types.h"

namespace orv::platform::d3dx9 {

using d3d9::CubeTexture9;
using d3d9::Device9;
using d3d9::HRESULT;
using d3d9::Texture9;
using d3d9::VolumeTexture9;

// Corrects texture parameters to what the device makes (each pointer may be null): width and
// height 0 become 1, both D3DX_DEFAULT become 256 and one D3DX_DEFAULT takes the other's value;
// sizes round up to powers of two and down to the device's largest; levels 0 or D3DX_DEFAULT
// become the full chain, and more than the chain is cut to it; the format becomes one the device
// offers for the usage (D3DFMT_UNKNOWN: A8R8G8B8; a colour format it lacks: A8R8G8B8 when the
// format has alpha, else X8R8G8B8 or A8R8G8B8). D3DERR_NOTAVAILABLE when no format serves (depth
// formats have no stand-ins), D3DERR_INVALIDCALL without a device or with an unknown pool.
HRESULT D3DXCheckTextureRequirements(Device9* device, std::uint32_t* width, std::uint32_t* height,
                                     std::uint32_t* mipLevels, std::uint32_t usage, D3DFORMAT* format, D3DPOOL pool);

// `srcInfo` (may be null) receives what the file holds; `palette` is never written.
HRESULT D3DXCreateTextureFromFileExA(Device9* device, const char* file, std::uint32_t width, std::uint32_t height,
                                     std::uint32_t mipLevels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     std::uint32_t filter, std::uint32_t mipFilter, D3DCOLOR colorKey,
                                     ImageInfo9* srcInfo, PaletteEntry9* palette, Texture9** texture);
HRESULT D3DXCreateCubeTextureFromFileExA(Device9* device, const char* file, std::uint32_t size, std::uint32_t mipLevels,
                                         std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                         std::uint32_t mipFilter, D3DCOLOR colorKey, ImageInfo9* srcInfo,
                                         PaletteEntry9* palette, CubeTexture9** texture);
HRESULT D3DXCreateVolumeTextureFromFileExA(Device9* device, const char* file, std::uint32_t width, std::uint32_t height,
                                           std::uint32_t depth, std::uint32_t mipLevels, std::uint32_t usage,
                                           D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                           std::uint32_t mipFilter, D3DCOLOR colorKey, ImageInfo9* srcInfo,
                                           PaletteEntry9* palette, VolumeTexture9** texture);

}  // namespace orv::platform::d3dx9
