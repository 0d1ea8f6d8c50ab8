#pragma once
// The decoded-image model shared by every image reader: one picture (a plain 2D image, the six
// faces of a cube or the slices of a volume) with its mip levels, in one of a few pixel layouts.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::platform::images {

enum class PixelFormat : std::uint8_t {
    kBgra8,  // bytes B, G, R, A: a little-endian 0xAARRGGBB word ("A8R8G8B8")
    kDxt1,   // 4 x 4 blocks of 8 bytes
    kDxt2,   // 4 x 4 blocks of 16 bytes, colours premultiplied by their explicit alpha
    kDxt3,   // 4 x 4 blocks of 16 bytes, explicit 4-bit alpha
    kDxt4,   // 4 x 4 blocks of 16 bytes, colours premultiplied by their interpolated alpha
    kDxt5,   // 4 x 4 blocks of 16 bytes, interpolated alpha
};

enum class ImageKind : std::uint8_t { k2D, kCube, kVolume };

// kIco (also cursor files), kGif and kPcx are read only when asked for by name (ReadImageAs):
// texture loading does not take them.
enum class FileFormat : std::uint8_t { kPng, kJpeg, kBmp, kTga, kDds, kIco, kGif, kPcx };

// Sizes no reader accepts: a header that claims more is refused before anything is allocated.
inline constexpr int kMaxDimension = 16384;                            // width and height
inline constexpr int kMaxDepth = 2048;                                 // slices of a volume
inline constexpr std::size_t kMaxImageBytes = std::size_t{256} << 20;  // all levels and faces, decoded

bool IsBlockCompressed(PixelFormat format);
// Bytes of one 4 x 4 block (compressed) or of one pixel (kBgra8).
std::size_t BlockBytes(PixelFormat format);
// Bytes of one level of `width` x `height` x `depth` pixels (compressed: whole blocks per slice).
std::size_t LevelBytes(PixelFormat format, int width, int height, int depth = 1);
// Levels of the full chain down to 1 x 1 x 1.
int FullChainLength(int width, int height, int depth = 1);
// A size at `level` of the chain: halved per level, never below 1.
inline int LevelSize(int size, int level) { return size >> level > 0 ? size >> level : 1; }

// What a file holds, as the header says.
struct ImageInfo {
    FileFormat file = FileFormat::kPng;
    ImageKind kind = ImageKind::k2D;
    PixelFormat format = PixelFormat::kBgra8;
    int width = 0;
    int height = 0;
    int depth = 1;          // slices of a volume; else 1
    int mipLevels = 1;      // levels the file holds
    bool hasAlpha = false;  // the file's pixels carry alpha (else every alpha byte is 0xFF)

    int Faces() const { return kind == ImageKind::kCube ? 6 : 1; }
};

// A decoded image: the levels of each face, face 0's levels first. A level holds its slices one
// after the other, each slice's rows from the top, tightly packed.
struct Image {
    ImageInfo info;
    std::vector<std::vector<std::uint8_t>> levels;

    std::vector<std::uint8_t>& Level(int face, int level) {
        return levels[static_cast<std::size_t>(face * info.mipLevels + level)];
    }
    const std::vector<std::uint8_t>& Level(int face, int level) const {
        return levels[static_cast<std::size_t>(face * info.mipLevels + level)];
    }
    int LevelWidth(int level) const { return LevelSize(info.width, level); }
    int LevelHeight(int level) const { return LevelSize(info.height, level); }
    int LevelDepth(int level) const { return LevelSize(info.depth, level); }
};

// Bytes that every level of every face of `info` takes; 0 when a size is not positive or the sum
// passes kMaxImageBytes.
std::size_t TotalImageBytes(const ImageInfo& info);

// A single-level kBgra8 2D image of the size, every pixel `argb`.
Image MakeBgraImage(int width, int height, std::uint32_t argb = 0);

}  // namespace orv::platform::images
