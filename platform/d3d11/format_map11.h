#pragma once
// DXGI formats as the OpenGL core holds them: texture pixel formats, vertex attribute formats, and
// the format-support bits the device reports.
#include <cstdint>
#include <optional>

#include "platform/d3d11/types11.h"
#include "platform/gfx/formats.h"
#include "platform/gfx/layouts.h"

namespace orv::platform::d3d11 {

// The pixel format of textures of a DXGI format; none for a format the stand-in does not hold.
std::optional<gfx::PixelFormat> PixelFormatOf(DXGI_FORMAT format);
// The vertex attribute format of an input element's DXGI format, and its size in bytes.
std::optional<gfx::AttributeFormat> AttributeFormatOf(DXGI_FORMAT format);
std::uint32_t AttributeBytes(gfx::AttributeFormat format);
// D3D11_FORMAT_SUPPORT_... bits of a format; 0 for an unknown one.
std::uint32_t FormatSupport(DXGI_FORMAT format);

}  // namespace orv::platform::d3d11
