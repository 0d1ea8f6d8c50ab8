#pragma once
// How each pixel format is stored and moved in OpenGL. Internal to platform/gfx.
#include "platform/gfx/formats.h"
#include "platform/gfx/internal/gl_api.h"

namespace orv::platform::gfx::internal {

struct FormatInfo {
    GLenum internalFormat;
    GLenum layout;  // the pixel transfer format (0 for compressed formats)
    GLenum type;    // the pixel transfer type (0 for compressed formats)
    int bytes;      // per pixel, or per 4 x 4 block when compressed
    bool compressed;
    bool alphaIsOne;  // samples with alpha forced to 1 (the fourth byte is padding)
};

// Whether the value is one of the PixelFormat enumerators (a caller's enum may hold any number).
bool IsKnownFormat(PixelFormat format);
// The format's entry; all zeros for a value that is no PixelFormat.
const FormatInfo& InfoOf(PixelFormat format);

}  // namespace orv::platform::gfx::internal
