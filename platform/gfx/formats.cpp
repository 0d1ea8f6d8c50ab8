/*
 * Describes pixel formats through one constant table and works out how many bytes their images
 * take. InfoOf is the way into the table and answers an all-zero row for unknown formats, so the
 * size functions need no check of their own. Sizes build up from RowBytes and RowCount to
 * ImageBytes, with compressed formats counted in 4x4 blocks and rows packed without padding.
 */
#include "platform/gfx/formats.h"

#include "platform/gfx/internal/format_table.h"

namespace orv::platform::gfx {
namespace internal {
namespace {

// In the order of PixelFormat.
constexpr FormatInfo kFormats[] = {
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, false},                          // kBgra8
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false, true},                           // kBgrx8
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false, false},                          // kRgba8
    {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false, false},         // kBgr10A2
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false, false},         // kRgb10A2
    {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false, false},           // kBgr5A1
    {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false, false},                   // kB5G6R5
    {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, 8, false, false},                        // kRgba16
    {GL_R16F, GL_RED, GL_HALF_FLOAT, 2, false, false},                               // kR16F
    {GL_RG16F, GL_RG, GL_HALF_FLOAT, 4, false, false},                               // kRg16F
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false, false},                           // kRgba16F
    {GL_R32F, GL_RED, GL_FLOAT, 4, false, false},                                    // kR32F
    {GL_RG32F, GL_RG, GL_FLOAT, 8, false, false},                                    // kRg32F
    {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false, false},                               // kRgba32F
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, 8, true, false},                        // kBc1
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, 16, true, false},                       // kBc2
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, 16, true, false},                       // kBc3
    {GL_COMPRESSED_RED_RGTC1, 0, 0, 8, true, false},                                 // kBc4
    {GL_COMPRESSED_RG_RGTC2, 0, 0, 16, true, false},                                 // kBc5
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, 2, false, false},  // kDepth16
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4, false, false},  // kDepth24Stencil8
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, false, false},          // kDepth32F
};
constexpr int kFormatCount = static_cast<int>(sizeof kFormats / sizeof kFormats[0]);
// Catches a row missing or added against the enum, but not two rows swapped. A new last format
// also changes the enumerator named here.
static_assert(kFormatCount == static_cast<int>(PixelFormat::kDepth32F) + 1);

}  // namespace

bool IsKnownFormat(PixelFormat format) {
    // As an int, a value outside the enum, negative ones included, can be tested before it indexes
    // the table.
    const int index = static_cast<int>(format);
    return index >= 0 && index < kFormatCount;
}

const FormatInfo& InfoOf(PixelFormat format) {
    // Static, so the returned reference stays valid; its zeros make an unknown format uncompressed
    // with rows of 0 bytes.
    static constexpr FormatInfo kUnknown = {0, 0, 0, 0, false, false};
    return IsKnownFormat(format) ? kFormats[static_cast<int>(format)] : kUnknown;
}

}  // namespace internal

bool IsCompressed(PixelFormat format) { return internal::InfoOf(format).compressed; }

bool HasDepth(PixelFormat format) {
    // Listed by hand rather than read from the table, so a new depth format has to be added here
    // too.
    return format == PixelFormat::kDepth16 || format == PixelFormat::kDepth24Stencil8 ||
           format == PixelFormat::kDepth32F;
}

bool HasStencil(PixelFormat format) { return format == PixelFormat::kDepth24Stencil8; }

std::size_t RowBytes(PixelFormat format, int width) {
    const internal::FormatInfo& info = internal::InfoOf(format);
    if (width <= 0) return 0;
    // Rounds up to whole blocks: a kBc1 row 10 pixels wide needs (10 + 3) / 4 = 3 blocks of 8
    // bytes, 24 in all, while kBgra8 takes 10 * 4 = 40.
    const int units = info.compressed ? (width + 3) / 4 : width;
    return static_cast<std::size_t>(units) * static_cast<std::size_t>(info.bytes);
}

int RowCount(PixelFormat format, int height) {
    if (height <= 0) return 0;
    // Compressed formats count rows of blocks, so height 10 gives 3 and height 1 still needs a
    // full one.
    return IsCompressed(format) ? (height + 3) / 4 : height;
}

std::size_t ImageBytes(PixelFormat format, int width, int height, int depth) {
    if (depth <= 0) return 0;
    // Multiplied as std::size_t, so large images are not limited to the range of int. A 10 x 10
    // kBc1 image of depth 1 takes 24 * 3 * 1 = 72 bytes.
    return RowBytes(format, width) * static_cast<std::size_t>(RowCount(format, height)) *
           static_cast<std::size_t>(depth);
}

}  // namespace orv::platform::gfx
