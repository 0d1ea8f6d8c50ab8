/*
 * Translates a Direct3D 9 format into the pixel format that holds it and flags for how it may be
 * used, by searching a constant table. A format without a row has no translation, so supporting
 * another one means adding a row. There is no shared mutable state and no required order of calls.
 */
#include "platform/d3d9/mapping/format_map.h"

namespace orv::platform::d3d9 {
namespace {

using gfx::PixelFormat;

// Rows fill this by position, so the five bools must follow the member order of FormatUse;
// swapping two of them would still compile.
struct Entry {
    D3DFORMAT format;
    FormatUse use;
};

// DXT2 and DXT4 (premultiplied alpha) are held as DXT3 and DXT5: the blocks are the same. D24X8
// is held with a stencil part that nothing uses. Block-compressed volumes are beyond OpenGL.
constexpr Entry kTable[] = {
    {D3DFMT_A8R8G8B8, {PixelFormat::kBgra8, true, true, true, false, false}},
    {D3DFMT_X8R8G8B8, {PixelFormat::kBgrx8, true, true, true, false, false}},
    {D3DFMT_R5G6B5, {PixelFormat::kB5G6R5, true, true, true, false, false}},
    {D3DFMT_A1R5G5B5, {PixelFormat::kBgr5A1, true, true, true, false, false}},
    {D3DFMT_A2R10G10B10, {PixelFormat::kBgr10A2, true, true, true, false, false}},
    {D3DFMT_A16B16G16R16, {PixelFormat::kRgba16, true, true, true, false, false}},
    {D3DFMT_R16F, {PixelFormat::kR16F, true, true, true, false, false}},
    {D3DFMT_G16R16F, {PixelFormat::kRg16F, true, true, true, false, false}},
    {D3DFMT_A16B16G16R16F, {PixelFormat::kRgba16F, true, true, true, false, false}},
    {D3DFMT_R32F, {PixelFormat::kR32F, true, true, true, false, false}},
    {D3DFMT_G32R32F, {PixelFormat::kRg32F, true, true, true, false, false}},
    {D3DFMT_A32B32G32R32F, {PixelFormat::kRgba32F, true, true, true, false, false}},
    {D3DFMT_DXT1, {PixelFormat::kBc1, true, false, false, false, false}},
    {D3DFMT_DXT2, {PixelFormat::kBc2, true, false, false, false, false}},
    {D3DFMT_DXT3, {PixelFormat::kBc2, true, false, false, false, false}},
    {D3DFMT_DXT4, {PixelFormat::kBc3, true, false, false, false, false}},
    {D3DFMT_DXT5, {PixelFormat::kBc3, true, false, false, false, false}},
    {D3DFMT_D16, {PixelFormat::kDepth16, false, false, false, true, false}},
    {D3DFMT_D24S8, {PixelFormat::kDepth24Stencil8, false, false, false, true, true}},
    {D3DFMT_D24X8, {PixelFormat::kDepth24Stencil8, false, false, false, true, false}},
    {D3DFMT_D32, {PixelFormat::kDepth32F, false, false, false, true, false}},
};

}  // namespace

// The result can't be mapped back: DXT2 and DXT3 both give kBc2, and D24S8 and D24X8 differ only
// in the last flag.
std::optional<FormatUse> FormatUseOf(D3DFORMAT format) {
    for (const Entry& entry : kTable) {
        // Each format has one row, so row order doesn't affect the result.
        if (entry.format == format) return entry.use;
    }
    return std::nullopt;
}

}  // namespace orv::platform::d3d9
