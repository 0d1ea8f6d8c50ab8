#pragma once
// How each Direct3D 9 format is held in OpenGL, and what it may be used for: the one table behind
// CheckDeviceFormat, texture and surface creation. Internal to platform/d3d9.
#include <optional>

#include "platform/d3d9/types/formats.h"
#include "platform/gfx/formats.h"

namespace orv::platform::d3d9 {

struct FormatUse {
    gfx::PixelFormat pixels;
    bool texture;       // 2D textures (and cube faces)
    bool volume;        // volume textures
    bool renderTarget;  // colour targets
    bool depth;         // depth-stencil targets
    bool stencil;       // the depth format has stencil bits
};

// The entry of a format the device offers; empty for every other number.
std::optional<FormatUse> FormatUseOf(D3DFORMAT format);

}  // namespace orv::platform::d3d9
