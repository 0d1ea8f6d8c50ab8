#pragma once
// Textures: 2D, cube and volume images with mip levels, in any pixel format of formats.h. Any
// texture of a colour format can be drawn into, and any texture of a depth format can hold a
// target's depth and stencil (targets.h).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/formats.h"

namespace orv::platform::gfx {

enum class TextureShape {
    k2D,
    kCube,    // six square faces, in the order +X, -X, +Y, -Y, +Z, -Z
    kVolume,  // width x height x depth
};

struct TextureDesc {
    TextureShape shape = TextureShape::k2D;
    PixelFormat format = PixelFormat::kBgra8;
    int width = 1;
    int height = 1;     // equal to width for a cube
    int depth = 1;      // 1 unless the texture is a volume
    int mipLevels = 1;  // 0: the full chain down to one pixel
    // Sampling reads the channels the format lacks as 1 (red-only and red-green float formats:
    // green and blue), as Direct3D 9 reads them; otherwise green and blue read as 0. Alpha reads 1
    // either way.
    bool missingChannelsReadOne = false;
};

// A box inside one mip level of one face: x, y, z and the sizes in pixels of that level. Row 0 is
// the top row. Compressed formats need x and y on block edges (multiples of 4), and a width and
// height that are multiples of 4 or reach the level's edge.
struct TextureRegion {
    int level = 0;
    int face = 0;  // cube: 0 to 5; else 0
    int x = 0;
    int y = 0;
    int z = 0;  // volume: the first slice; else 0
    int width = 0;
    int height = 0;
    int depth = 1;
};

class Texture {
 public:
    // A texture of the description, its contents undefined until written. Null when the context is
    // not open, the description is not valid (sizes below 1 or above the context's limits, a cube
    // that is not square, more mip levels than the chain has, a block-compressed volume, which
    // OpenGL cannot hold) or OpenGL cannot allocate it.
    static std::unique_ptr<Texture> Create(const TextureDesc& desc);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // The description as made: mipLevels holds the real count.
    const TextureDesc& desc() const { return desc_; }
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    int LevelDepth(int level) const;
    // The whole of one level of one face.
    TextureRegion WholeLevel(int level, int face = 0) const;

    // Writes the region from `data`, rows in the format's layout `rowPitch` bytes apart and slices
    // `slicePitch` bytes apart (0: tightly packed). False (nothing written) when the region does not
    // fit the texture, a pitch is smaller than the packed size, or the context is not open.
    bool Write(const TextureRegion& region, const void* data, std::size_t rowPitch = 0, std::size_t slicePitch = 0);

    // Reads the region into `out`, tightly packed in the format's layout (kDepth24Stencil8: words of
    // depth << 8 | stencil). False (out emptied) when the region does not fit or the context is not open.
    bool Read(const TextureRegion& region, std::vector<std::uint8_t>* out) const;

    // Reads the region of one level of a 2D texture of a colour format that is not compressed
    // straight into `target` as B, G, R, A bytes (little-endian 0xAARRGGBB words) whatever the
    // texture's format, rows `rowPitch` bytes apart (a multiple of 4, at least the region's row):
    // for putting a frame into memory that shows it, without a copy in between. False (nothing
    // promised of `target`) for another texture, a region that does not fit, or a closed context.
    bool ReadBgra8Into(const TextureRegion& region, void* target, std::size_t rowPitch) const;

    // Copies the whole of one level of `source` into the same level of this texture, on the
    // context's side (no read-back). False unless both have the same shape, format and level size,
    // or when the context is not open.
    bool CopyLevelFrom(const Texture& source, int level);

    unsigned glName() const { return name_; }  // for platform/gfx's own use

 private:
    Texture(unsigned name, const TextureDesc& desc) : name_(name), desc_(desc) {}
    bool Fits(const TextureRegion& region) const;

    unsigned name_;
    TextureDesc desc_;
};

}  // namespace orv::platform::gfx
