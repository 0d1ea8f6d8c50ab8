#pragma once
// Texture creation and level writing for the texture helpers (the D3DX-shaped loaders): not part
// of the device's own calls. Textures of every shape, in the default or managed pool, and every
// level of every face written from memory. Pixels are in the format's memory layout (A8R8G8B8:
// bytes B, G, R, A; DXTn: whole 4 x 4 blocks, rows of blocks `rowPitch` bytes apart), rows from
// the top.
#include <cstddef>
#include <cstdint>

#include "platform/d3d9/objects/textures9.h"
#include "platform/d3d9/types/formats.h"
#include "platform/d3d9/types/result_codes.h"

namespace orv::platform::d3d9 {

// Whether the device can make a resource of the kind, usage and format: the answer
// CheckDeviceFormat gives for the device's adapter (D3D_OK or D3DERR_NOTAVAILABLE).
HRESULT CheckTextureFormat(Device9* device, std::uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format);
// The largest width or height (2D, cube edge) and depth (volume) the device makes.
std::uint32_t MaxTextureSize(Device9* device, D3DRESOURCETYPE type);

// Each makes a texture with one reference; levels 0 means the full chain down to 1 x 1. Pools
// DEFAULT and MANAGED; usage 0, D3DUSAGE_DYNAMIC, D3DUSAGE_RENDERTARGET (2D, cube) or
// D3DUSAGE_DEPTHSTENCIL (2D). D3DERR_INVALIDCALL for bad arguments (sizes 0 or above the maximum,
// more levels than the chain has, an unknown pool or usage, a null result), D3DERR_NOTAVAILABLE
// for a format the device does not offer for that use, D3DERR_OUTOFVIDEOMEMORY when OpenGL cannot
// make it.
HRESULT CreateTextureForLoader(Device9* device, std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                               std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, Texture9** texture);
HRESULT CreateCubeTextureForLoader(Device9* device, std::uint32_t edge, std::uint32_t levels, std::uint32_t usage,
                                   D3DFORMAT format, D3DPOOL pool, CubeTexture9** texture);
HRESULT CreateVolumeTextureForLoader(Device9* device, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                     std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     VolumeTexture9** texture);

// Writes the whole of one level of one face (cube: 0 to 5 in the order +X, -X, +Y, -Y, +Z, -Z;
// else 0): rows `rowPitch` bytes apart (0: tightly packed), volume slices `slicePitch` bytes apart
// (0: tightly packed). D3DERR_INVALIDCALL for a null texture or pixels, a face or level out of
// range, a pitch smaller than a packed row or slice, or a texture whose device is gone.
HRESULT WriteLevel(BaseTexture9* texture, std::uint32_t face, std::uint32_t level, const void* pixels,
                   std::size_t rowPitch, std::size_t slicePitch);

}  // namespace orv::platform::d3d9
