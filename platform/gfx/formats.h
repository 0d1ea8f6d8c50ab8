#pragma once
// Pixel formats of textures and targets, named by their layout in memory: the bytes a caller writes
// into a texture and reads back from it.
#include <cstddef>

namespace orv::platform::gfx {

enum class PixelFormat {
    kBgra8,    // bytes B, G, R, A: a little-endian 0xAARRGGBB word
    kBgrx8,    // bytes B, G, R, X: the fourth byte is ignored and alpha samples as 1
    kRgba8,    // bytes R, G, B, A
    kBgr10A2,  // 32-bit word: blue in bits 0-9, green 10-19, red 20-29, alpha 30-31
    kRgb10A2,  // 32-bit word: red in bits 0-9, green 10-19, blue 20-29, alpha 30-31
    kBgr5A1,   // 16-bit word: blue in bits 0-4, green 5-9, red 10-14, alpha 15
    kB5G6R5,   // 16-bit word: blue in bits 0-4, green 5-10, red 11-15
    kRgba16,   // four 16-bit unsigned normalised words: R, G, B, A
    kR16F,     // 16-bit floats
    kRg16F,
    kRgba16F,
    kR32F,  // 32-bit floats
    kRg32F,
    kRgba32F,
    kBc1,              // 4 x 4 blocks of 8 bytes: DXT1 (with its 1-bit alpha)
    kBc2,              // 4 x 4 blocks of 16 bytes: DXT3
    kBc3,              // 4 x 4 blocks of 16 bytes: DXT5
    kBc4,              // 4 x 4 blocks of 8 bytes: one channel (red)
    kBc5,              // 4 x 4 blocks of 16 bytes: two channels (red, green)
    kDepth16,          // 16-bit unsigned depth
    kDepth24Stencil8,  // 32-bit word: stencil in bits 0-7, depth in bits 8-31
    kDepth32F,         // 32-bit float depth
};

// True for the block-compressed formats (kBc1 to kBc5): their rows are rows of 4 x 4 blocks.
bool IsCompressed(PixelFormat format);
// True for the depth formats; kDepth24Stencil8 also has stencil.
bool HasDepth(PixelFormat format);
bool HasStencil(PixelFormat format);

// Bytes of one row of `width` pixels (compressed: one row of blocks covering `width` pixels).
std::size_t RowBytes(PixelFormat format, int width);
// Rows of `height` pixels (compressed: rows of blocks, height / 4 rounded up).
int RowCount(PixelFormat format, int height);
// Bytes of a tightly packed image of width x height x depth pixels.
std::size_t ImageBytes(PixelFormat format, int width, int height, int depth = 1);

}  // namespace orv::platform::gfx
