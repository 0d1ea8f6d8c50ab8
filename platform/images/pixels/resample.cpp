/*
 * Scales pixels with a box filter that works on one axis at a time. TapsOf finds which source
 * cells feed each destination cell, FilterAxis applies those weights along one axis, and Resample
 * chains the x, y and z passes in floats and rounds once at the end. ResizeImage and BuildMipChain
 * check their arguments first and build the new levels aside, then replace the image's info and
 * levels together.
 */
#include "platform/images/pixels/resample.h"

#include <algorithm>
#include <cmath>

namespace orv::platform::images {
namespace {

struct Tap {
    int index;
    float weight;
};

// For each of `to` destination cells, the source cells of `from` it covers and their shares.
std::vector<std::vector<Tap>> TapsOf(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        const double begin = d * scale, end = (d + 1) * scale;
        for (int s = static_cast<int>(std::floor(begin)); s < std::min(from, static_cast<int>(std::ceil(end))); ++s) {
            const double overlap = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            // Dividing by the scale makes the shares of one cell add up to 1. From 3 to 2 cells
            // the scale is 1.5, so cell 0 takes 0.667 of source 0 and 0.333 of source 1. The
            // threshold drops slivers that come from rounding of `begin` and `end`.
            if (overlap > 1e-9) taps[static_cast<std::size_t>(d)].push_back({s, static_cast<float>(overlap / scale)});
        }
    }
    return taps;
}

// Filters `in` (sizes n[0..2] = x, y, z, four floats a pixel) along one axis to `to` cells.
std::vector<float> FilterAxis(std::vector<float> in, int n[3], int axis, int to) {
    if (n[axis] == to) return in;
    const std::vector<std::vector<Tap>> taps = TapsOf(n[axis], to);
    int m[3] = {n[0], n[1], n[2]};
    m[axis] = to;
    std::vector<float> out(static_cast<std::size_t>(m[0]) * m[1] * m[2] * 4, 0.0f);
    const std::size_t strideIn[3] = {4, 4 * static_cast<std::size_t>(n[0]), 4 * static_cast<std::size_t>(n[0]) * n[1]};
    const std::size_t strideOut[3] = {4, 4 * static_cast<std::size_t>(m[0]), 4 * static_cast<std::size_t>(m[0]) * m[1]};
    for (int z = 0; z < m[2]; ++z)
        for (int y = 0; y < m[1]; ++y)
            for (int x = 0; x < m[0]; ++x) {
                const int at[3] = {x, y, z};
                std::size_t base = 0;
                for (int a = 0; a < 3; ++a)
                    if (a != axis) base += static_cast<std::size_t>(at[a]) * strideIn[a];
                float* target = &out[x * strideOut[0] + y * strideOut[1] + z * strideOut[2]];
                for (const Tap& tap : taps[static_cast<std::size_t>(at[axis])]) {
                    const float* source = &in[base + static_cast<std::size_t>(tap.index) * strideIn[axis]];
                    for (int c = 0; c < 4; ++c) target[c] += source[c] * tap.weight;
                }
            }
    // The caller's sizes are updated because the next pass of Resample reads its input with the
    // same array.
    n[axis] = to;
    return out;
}

std::vector<std::uint8_t> Resample(const std::vector<std::uint8_t>& level, int w, int h, int d, int tw, int th,
                                   int td) {
    std::vector<float> values(level.begin(), level.end());
    int n[3] = {w, h, d};
    values = FilterAxis(std::move(values), n, 0, tw);
    values = FilterAxis(std::move(values), n, 1, th);
    values = FilterAxis(std::move(values), n, 2, td);
    std::vector<std::uint8_t> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp(std::floor(values[i] + 0.5f), 0.0f, 255.0f));
    return out;
}

}  // namespace

bool ResizeImage(Image* image, int width, int height, int depth) {
    ImageInfo& info = image->info;
    if (info.format != PixelFormat::kBgra8 || width < 1 || height < 1 || depth < 1 || width > kMaxDimension ||
        height > kMaxDimension || depth > kMaxDepth || (info.kind == ImageKind::kCube && width != height))
        return false;
    ImageInfo resized = info;
    resized.width = width;
    resized.height = height;
    resized.depth = depth;
    resized.mipLevels = 1;
    // Checked with mipLevels already set to 1, so only the levels that will be kept count towards
    // the limit.
    if (TotalImageBytes(resized) == 0) return false;
    std::vector<std::vector<std::uint8_t>> levels;
    for (int face = 0; face < info.Faces(); ++face)
        levels.push_back(Resample(image->Level(face, 0), info.width, info.height, info.depth, width, height, depth));
    // `info` refers to this same field, so it may change only after the loop has read the old
    // sizes.
    image->info = resized;
    image->levels = std::move(levels);
    return true;
}

bool BuildMipChain(Image* image, int levels) {
    ImageInfo& info = image->info;
    const int chain = FullChainLength(info.width, info.height, info.depth);
    if (levels == 0) levels = chain;
    if (info.format != PixelFormat::kBgra8 || levels < 1 || levels > chain) return false;
    std::vector<std::vector<std::uint8_t>> out;
    for (int face = 0; face < info.Faces(); ++face) {
        out.push_back(image->Level(face, 0));
        for (int level = 1; level < levels; ++level) {
            // Each level is made from the rounded one just above it, whose sizes are those of
            // level - 1. Resample returns its own vector before push_back can move the storage
            // that out.back() refers to.
            out.push_back(Resample(out.back(), LevelSize(info.width, level - 1), LevelSize(info.height, level - 1),
                                   LevelSize(info.depth, level - 1), LevelSize(info.width, level),
                                   LevelSize(info.height, level), LevelSize(info.depth, level)));
        }
    }
    // Level() uses mipLevels to find a face's first level, so the old count must stay until the
    // last face has been read.
    info.mipLevels = levels;
    image->levels = std::move(out);
    return true;
}

}  // namespace orv::platform::images
