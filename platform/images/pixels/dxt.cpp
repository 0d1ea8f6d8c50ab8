/*
 * Turns 4 x 4 blocks into pixels and pixels into blocks. DecodeBlock picks the decoders by format:
 * the colour half writes all 16 words, then an alpha half, if the format has one, replaces their
 * top bytes. DecompressImage walks faces, levels, slices and blocks in storage order and cuts
 * blocks off at the level's edge, while CompressImage gathers 16 pixels per block for stb_dxt.
 * Both build a local result and move it into `out` at the end, so a false answer leaves `out`
 * untouched.
 */
#include "platform/images/pixels/dxt.h"

#include <algorithm>
#include <cstring>  // stb_dxt.h uses memcpy without including it

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

std::uint32_t Expand565(unsigned v) {
    const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    // The top bits are repeated in the freed low bits, so the full range is reached: red 31 gives
    // 248 | 7 = 255, red 16 gives 128 | 4 = 132, and 0 stays 0.
    return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

// a * (3 - k) / 3 + b * k / 3, channel by channel (k = 1 or 2), or the halfway colour (k = 0).
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int k) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned ca = a >> shift & 0xFF, cb = b >> shift & 0xFF;
        // Integer division rounds down. For 255 and 0, k = 1 gives 510 / 3 = 170, k = 2 gives 85
        // and k = 0 gives 127.
        const unsigned c = k == 0 ? (ca + cb) / 2 : (ca * (3 - k) + cb * k) / 3;
        out |= c << shift;
    }
    return out;
}

// The colour half of a block; `fourColours` forces the four-colour mode (DXT2 to DXT5).
void DecodeColours(const std::uint8_t* block, bool fourColours, std::uint32_t argb[16]) {
    const unsigned c0 = block[0] | block[1] << 8, c1 = block[2] | block[3] << 8;
    std::uint32_t palette[4] = {Expand565(c0), Expand565(c1), 0, 0};
    // The order of the two stored 5-6-5 words is itself the mode switch, so the raw words are
    // compared, not the expanded colours. Equal words select the three-colour mode.
    if (fourColours || c0 > c1) {
        palette[2] = Mix(palette[0], palette[1], 1);
        palette[3] = Mix(palette[0], palette[1], 2);
    } else {
        palette[2] = Mix(palette[0], palette[1], 0);
        palette[3] = 0;  // transparent black
    }
    const std::uint32_t indices = Le32(std::span(block + 4, 4), 0);
    // Two bits per pixel, the first pixel in the lowest bits: a low index byte of 0xE4 gives the
    // top row the entries 0, 1, 2, 3.
    for (int i = 0; i < 16; ++i) argb[i] = palette[indices >> (2 * i) & 3];
}

void DecodeExplicitAlpha(const std::uint8_t* block, std::uint32_t argb[16]) {
    for (int i = 0; i < 16; ++i) {
        // Each byte holds two pixels, the even one in the low four bits. Multiplying by 17 spreads
        // 0..15 evenly over 0..255, so 8 becomes 136 and 15 becomes 255.
        const unsigned a = (block[i / 2] >> (4 * (i % 2))) & 15;
        argb[i] = (argb[i] & 0x00FFFFFFu) | (a * 17) << 24;
    }
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint32_t argb[16]) {
    const unsigned a0 = block[0], a1 = block[1];
    unsigned alphas[8] = {a0, a1};
    if (a0 > a1) {
        // Six steps between the ends: 210 and 0 give 180, 150, 120, 90, 60, 30.
        for (int k = 1; k <= 6; ++k) alphas[k + 1] = (a0 * (7 - k) + a1 * k) / 7;
    } else {
        // Equal or rising ends leave four steps, and the last two entries become fixed 0 and 255:
        // ends 0 and 100 give 20, 40, 60, 80.
        for (int k = 1; k <= 4; ++k) alphas[k + 1] = (a0 * (5 - k) + a1 * k) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
    std::uint64_t bits = 0;
    // The 16 three-bit indices take 48 bits and cross byte borders (pixel 5 uses bits 15 to 17),
    // so the six bytes are joined into one word first.
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) argb[i] = (argb[i] & 0x00FFFFFFu) | alphas[bits >> (3 * i) & 7] << 24;
}

}  // namespace

void DecodeBlock(PixelFormat format, const std::uint8_t* block, std::uint32_t argb[16]) {
    switch (format) {
        case PixelFormat::kDxt1:
            DecodeColours(block, false, argb);
            break;
        case PixelFormat::kDxt2:
        case PixelFormat::kDxt3:
            // The colours lie in the second 8 bytes. They must be decoded first, because the alpha
            // step keeps the low 24 bits already in `argb`.
            DecodeColours(block + 8, true, argb);
            DecodeExplicitAlpha(block, argb);
            break;
        case PixelFormat::kDxt4:
        case PixelFormat::kDxt5:
            DecodeColours(block + 8, true, argb);
            DecodeInterpolatedAlpha(block, argb);
            break;
        case PixelFormat::kBgra8:
            std::fill(argb, argb + 16, 0u);
            break;
    }
}

bool CompressImage(const Image& source, PixelFormat target, Image* out) {
    const ImageInfo& info = source.info;
    if (info.format != PixelFormat::kBgra8 || (target != PixelFormat::kDxt1 && target != PixelFormat::kDxt5) ||
        info.kind == ImageKind::kVolume)
        return false;
    Image result;
    result.info = info;
    result.info.format = target;
    for (int face = 0; face < info.Faces(); ++face) {
        for (int level = 0; level < info.mipLevels; ++level) {
            const int w = source.LevelWidth(level), h = source.LevelHeight(level);
            const std::uint8_t* pixels = source.Level(face, level).data();
            std::vector<std::uint8_t> blocks(LevelBytes(target, w, h));
            std::uint8_t* next = blocks.data();
            for (int by = 0; by < h; by += 4) {
                for (int bx = 0; bx < w; bx += 4, next += BlockBytes(target)) {
                    std::uint8_t rgba[64];
                    for (int i = 0; i < 16; ++i) {
                        // Clamping repeats the last column and row: in a level 5 pixels wide, the
                        // block at bx = 4 reads x = 4 four times per row.
                        const int x = std::min(bx + i % 4, w - 1), y = std::min(by + i / 4, h - 1);
                        const std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * w + x) * 4;
                        // stb_dxt takes R, G, B, A, while the image stores B, G, R, A, so red and
                        // blue change places.
                        rgba[4 * i] = p[2];
                        rgba[4 * i + 1] = p[1];
                        rgba[4 * i + 2] = p[0];
                        rgba[4 * i + 3] = target == PixelFormat::kDxt1 ? 0xFF : p[3];
                    }
                    stb_compress_dxt_block(next, rgba, target == PixelFormat::kDxt5 ? 1 : 0, STB_DXT_HIGHQUAL);
                }
            }
            result.levels.push_back(std::move(blocks));
        }
    }
    *out = std::move(result);
    return true;
}

bool DecompressImage(const Image& source, Image* out) {
    const ImageInfo& info = source.info;
    if (!IsBlockCompressed(info.format)) return false;
    Image result;
    result.info = info;
    result.info.format = PixelFormat::kBgra8;
    for (int face = 0; face < info.Faces(); ++face) {
        for (int level = 0; level < info.mipLevels; ++level) {
            const int w = source.LevelWidth(level), h = source.LevelHeight(level), d = source.LevelDepth(level);
            const std::vector<std::uint8_t>& blocks = source.Level(face, level);
            std::vector<std::uint8_t> pixels(LevelBytes(PixelFormat::kBgra8, w, h, d));
            const std::uint8_t* next = blocks.data();
            for (int z = 0; z < d; ++z) {
                std::uint8_t* slice = pixels.data() + static_cast<std::size_t>(z) * w * h * 4;
                for (int by = 0; by < h; by += 4) {
                    // `next` runs on across rows and slices without being reset, which fits
                    // because each slice is stored as whole blocks. The level must hold LevelBytes
                    // of its format and size.
                    for (int bx = 0; bx < w; bx += 4, next += BlockBytes(info.format)) {
                        std::uint32_t argb[16];
                        DecodeBlock(info.format, next, argb);
                        for (int i = 0; i < 16; ++i) {
                            const int x = bx + i % 4, y = by + i / 4;
                            // Pixels of an edge block beyond the level are dropped. A 1 x 1 level
                            // keeps only pixel 0 of its block.
                            if (x < w && y < h) PutArgb(slice + (static_cast<std::size_t>(y) * w + x) * 4, argb[i]);
                        }
                    }
                }
            }
            result.levels.push_back(std::move(pixels));
        }
    }
    *out = std::move(result);
    return true;
}

}  // namespace orv::platform::images
