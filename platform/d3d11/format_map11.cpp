/*
 * Translates DXGI formats through two independent switches, one for texture pixels and one for
 * vertex attributes, and builds the support bits from their answers. An empty optional means the
 * format has no counterpart on that side, so a format may be known to one switch, to both or to
 * neither. A case added to either switch therefore also changes what FormatSupport reports.
 * Nothing here holds state, so the calls can come in any order.
 */
#include "platform/d3d11/format_map11.h"

namespace orv::platform::d3d11 {

// Matches exact formats only: a variant without a case of its own, such as an sRGB or typeless
// one, gets nullopt rather than its nearest relative.
std::optional<gfx::PixelFormat> PixelFormatOf(DXGI_FORMAT format) {
    using gfx::PixelFormat;
    switch (format) {
        case DXGI_FORMAT_R32G32B32A32_FLOAT:
            return PixelFormat::kRgba32F;
        case DXGI_FORMAT_R16G16B16A16_FLOAT:
            return PixelFormat::kRgba16F;
        case DXGI_FORMAT_R16G16B16A16_UNORM:
            return PixelFormat::kRgba16;
        case DXGI_FORMAT_R32G32_FLOAT:
            return PixelFormat::kRg32F;
        case DXGI_FORMAT_R10G10B10A2_UNORM:
            return PixelFormat::kRgb10A2;
        case DXGI_FORMAT_R8G8B8A8_UNORM:
            return PixelFormat::kRgba8;
        case DXGI_FORMAT_R16G16_FLOAT:
            return PixelFormat::kRg16F;
        case DXGI_FORMAT_D32_FLOAT:
            return PixelFormat::kDepth32F;
        case DXGI_FORMAT_R32_FLOAT:
            return PixelFormat::kR32F;
        case DXGI_FORMAT_D24_UNORM_S8_UINT:
            return PixelFormat::kDepth24Stencil8;
        case DXGI_FORMAT_R16_FLOAT:
            return PixelFormat::kR16F;
        case DXGI_FORMAT_D16_UNORM:
            return PixelFormat::kDepth16;
        case DXGI_FORMAT_BC1_UNORM:
            return PixelFormat::kBc1;
        case DXGI_FORMAT_BC2_UNORM:
            return PixelFormat::kBc2;
        case DXGI_FORMAT_BC3_UNORM:
            return PixelFormat::kBc3;
        case DXGI_FORMAT_BC4_UNORM:
            return PixelFormat::kBc4;
        case DXGI_FORMAT_BC5_UNORM:
            return PixelFormat::kBc5;
        case DXGI_FORMAT_B5G6R5_UNORM:
            return PixelFormat::kB5G6R5;
        case DXGI_FORMAT_B5G5R5A1_UNORM:
            return PixelFormat::kBgr5A1;
        case DXGI_FORMAT_B8G8R8A8_UNORM:
            return PixelFormat::kBgra8;
        case DXGI_FORMAT_B8G8R8X8_UNORM:
            return PixelFormat::kBgrx8;
        default:
            return std::nullopt;
    }
}

std::optional<gfx::AttributeFormat> AttributeFormatOf(DXGI_FORMAT format) {
    using gfx::AttributeFormat;
    switch (format) {
        case DXGI_FORMAT_R32_FLOAT:
            return AttributeFormat::kFloat1;
        case DXGI_FORMAT_R32G32_FLOAT:
            return AttributeFormat::kFloat2;
        case DXGI_FORMAT_R32G32B32_FLOAT:
            return AttributeFormat::kFloat3;
        case DXGI_FORMAT_R32G32B32A32_FLOAT:
            return AttributeFormat::kFloat4;
        // The UNORM and UINT forms have the same four bytes but must stay apart: a byte of 255
        // stands for 1.0 in the first and for the integer 255 in the second.
        case DXGI_FORMAT_R8G8B8A8_UNORM:
            return AttributeFormat::kUByte4Norm;
        case DXGI_FORMAT_R8G8B8A8_UINT:
            return AttributeFormat::kUByte4Int;
        case DXGI_FORMAT_B8G8R8A8_UNORM:
            return AttributeFormat::kBgra8Norm;
        default:
            return std::nullopt;
    }
}

// Float formats take 4 bytes per component, so three floats give 12. The default answers for the
// formats of four one-byte components; an attribute format of another size needs its own case, or
// it would count as 4.
std::uint32_t AttributeBytes(gfx::AttributeFormat format) {
    switch (format) {
        case gfx::AttributeFormat::kFloat1:
            return 4;
        case gfx::AttributeFormat::kFloat2:
            return 8;
        case gfx::AttributeFormat::kFloat3:
            return 12;
        case gfx::AttributeFormat::kFloat4:
            return 16;
        default:
            return 4;
    }
}

std::uint32_t FormatSupport(DXGI_FORMAT format) {
    std::uint32_t bits = 0;
    if (AttributeFormatOf(format)) bits |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_VERTEX_BUFFER;
    // Neither index format has a case in the two switches, so both leave at the pixel test below
    // with just the buffer and index bits.
    if (format == DXGI_FORMAT_R16_UINT || format == DXGI_FORMAT_R32_UINT)
        bits |= D3D11_FORMAT_SUPPORT_BUFFER | D3D11_FORMAT_SUPPORT_IA_INDEX_BUFFER;
    const std::optional<gfx::PixelFormat> pixel = PixelFormatOf(format);
    // Formats known only as attributes stop here: DXGI_FORMAT_R32G32B32_FLOAT returns the buffer
    // and vertex bits, while DXGI_FORMAT_R32_FLOAT, known to both switches, goes on to collect
    // texture bits as well.
    if (!pixel) return bits;
    // Depth formats return early so that the sampling, mip, cube and blending bits below are not
    // reported for them.
    if (gfx::HasDepth(*pixel))
        return bits | D3D11_FORMAT_SUPPORT_TEXTURE1D | D3D11_FORMAT_SUPPORT_TEXTURE2D |
               D3D11_FORMAT_SUPPORT_DEPTH_STENCIL;
    bits |= D3D11_FORMAT_SUPPORT_TEXTURE1D | D3D11_FORMAT_SUPPORT_TEXTURE2D | D3D11_FORMAT_SUPPORT_TEXTURECUBE |
            D3D11_FORMAT_SUPPORT_SHADER_SAMPLE | D3D11_FORMAT_SUPPORT_MIP | D3D11_FORMAT_SUPPORT_CPU_LOCKABLE;
    // The OpenGL core holds no block-compressed volume, and draws into no compressed target.
    if (!gfx::IsCompressed(*pixel))
        bits |= D3D11_FORMAT_SUPPORT_TEXTURE3D | D3D11_FORMAT_SUPPORT_RENDER_TARGET | D3D11_FORMAT_SUPPORT_BLENDABLE;
    return bits;
}

}  // namespace orv::platform::d3d11
