#pragma once
// How the texture helpers pick formats and sizes: the colour formats they know (with whether they
// carry alpha), the stand-in a device offers for a format it lacks, and sizes rounded up to powers
// of two. Internal to platform/d3dx9.
#include <cstdint>

#include "platform/d3d9/device9.h"
#include "platform/d3dx9/d3dx9_types.h"

namespace orv::platform::d3dx9 {

// True for the colour formats the helpers can stand in for; *alpha says whether it carries alpha.
bool IsKnownColourFormat(D3DFORMAT format, bool* alpha);

// The format the device offers for `usage` and `type` in place of `requested`: itself when
// offered; for D3DFMT_UNKNOWN, A8R8G8B8; for another colour format, A8R8G8B8 when it has alpha,
// else X8R8G8B8 or A8R8G8B8. D3DERR_NOTAVAILABLE when none is offered.
d3d9::HRESULT ChooseFormat(d3d9::Device9* device, std::uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT requested,
                           D3DFORMAT* chosen);

// The smallest power of two at least `size` (size >= 1).
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t size);

// Levels of the full chain of a width x height x depth texture.
std::uint32_t ChainLength(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1);

}  // namespace orv::platform::d3dx9
