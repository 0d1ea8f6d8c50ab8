/*
 * Creates textures and moves pixels between them and memory. Create settles the description and
 * the storage, and the Texture then keeps the description as made, against which each later
 * transfer is checked by Fits or by comparing levels. Transfers run in a fixed order: arguments
 * first, then the context, then the OpenGL calls between ClearGlErrors and GlFailed, whose answer
 * becomes the result. Textures are addressed by name, except where DefineBgra8Levels has to bind
 * one for a moment. Cube faces and volume slices both travel as the layer argument of the 3D
 * calls.
 */
#include "platform/gfx/textures.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/context.h"
#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/format_table.h"
#include "platform/gfx/internal/gl_api.h"
#include "platform/gfx/internal/gl_errors.h"

namespace orv::platform::gfx {
namespace {

constexpr int kCubeFaces = 6;

// The largest side decides, halved and rounded down until it is 1. A 5 x 3 texture goes 5, 2, 1
// and so has 3 levels.
int FullChain(int width, int height, int depth) {
    int largest = std::max({width, height, depth});
    int levels = 1;
    while (largest > 1) {
        largest /= 2;
        ++levels;
    }
    return levels;
}

// Sizes below 1 are refused before anything else, so FullChain and the storage calls in Create get
// positive sizes only.
bool SizesFit(const TextureDesc& desc, const ContextLimits& limits) {
    if (desc.width < 1 || desc.height < 1 || desc.depth < 1) return false;
    switch (desc.shape) {
        case TextureShape::k2D:
            return desc.depth == 1 && desc.width <= limits.maxTextureSize && desc.height <= limits.maxTextureSize;
        case TextureShape::kCube:
            return desc.depth == 1 && desc.width == desc.height && desc.width <= limits.maxCubeSize;
        case TextureShape::kVolume:
            return !IsCompressed(desc.format) && desc.width <= limits.maxVolumeSize &&
                   desc.height <= limits.maxVolumeSize && desc.depth <= limits.maxVolumeSize;
    }
    return false;
}

GLenum TargetOf(TextureShape shape) {
    switch (shape) {
        case TextureShape::kCube:
            return GL_TEXTURE_CUBE_MAP;
        case TextureShape::kVolume:
            return GL_TEXTURE_3D;
        case TextureShape::k2D:
            break;
    }
    return GL_TEXTURE_2D;
}

// The region's pixels copied tightly packed, when the caller's pitches leave gaps.
std::vector<std::uint8_t> Packed(const TextureRegion& region, PixelFormat format, const void* data,
                                 std::size_t rowPitch, std::size_t slicePitch) {
    const std::size_t rowBytes = RowBytes(format, region.width);
    const int rows = RowCount(format, region.height);
    std::vector<std::uint8_t> packed(rowBytes * static_cast<std::size_t>(rows) *
                                     static_cast<std::size_t>(region.depth));
    const auto* source = static_cast<const std::uint8_t*>(data);
    std::uint8_t* target = packed.data();
    for (int slice = 0; slice < region.depth; ++slice) {
        const std::uint8_t* row = source + static_cast<std::size_t>(slice) * slicePitch;
        // Only rowBytes are read from each row, so the source needs no padding after its last one.
        // With rows of 12 bytes placed 16 apart, 4 bytes are skipped between rows.
        for (int r = 0; r < rows; ++r, row += rowPitch, target += rowBytes) std::memcpy(target, row, rowBytes);
    }
    return packed;
}

// Gives a 2D texture of B, G, R, A bytes storage in that byte order. Immutable storage of GL_RGBA8
// lets the driver choose R, G, B, A (Mesa does), and then every upload of the engine's B, G, R, A
// pixels and every read-back of a frame for the display converts each pixel; levels defined from an
// unsized internal format with the B, G, R, A transfer format let it choose the matching storage, and
// those copies are plain copies. The levels past the last one made are cut off so that the texture
// is complete, as immutable storage would be.
void DefineBgra8Levels(GLuint name, const TextureDesc& made) {
    // glTexImage2D reaches a texture only through the binding point, so the caller's binding is
    // saved here and put back after the loop.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, name);
    for (int level = 0; level < made.mipLevels; ++level) {
        // Each side is halved per level but stays at least 1: 8 x 2 continues as 4 x 1, 2 x 1 and
        // 1 x 1. The null pointer reserves storage without filling it.
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, std::max(1, made.width >> level), std::max(1, made.height >> level),
                     0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glTextureParameteri(name, GL_TEXTURE_BASE_LEVEL, 0);
    glTextureParameteri(name, GL_TEXTURE_MAX_LEVEL, made.mipLevels - 1);
}

}  // namespace

std::unique_ptr<Texture> Texture::Create(const TextureDesc& desc) {
    // Must come before InfoOf, which is asked for this format's entry below.
    if (!internal::IsKnownFormat(desc.format)) return nullptr;
    CurrentContext context;
    if (!context.ok() || !SizesFit(desc, Limits())) return nullptr;
    const int chain = FullChain(desc.width, desc.height, desc.shape == TextureShape::kVolume ? desc.depth : 1);
    // For 4 x 4 the chain is 3: a request for 0 becomes 3 levels, and a request for 4 is refused.
    if (desc.mipLevels < 0 || desc.mipLevels > chain) return nullptr;
    TextureDesc made = desc;
    if (made.mipLevels == 0) made.mipLevels = chain;

    const internal::FormatInfo& info = internal::InfoOf(desc.format);
    // Drops errors left by earlier calls, so that the GlFailed test below speaks for this texture
    // alone.
    internal::ClearGlErrors();
    GLuint name = 0;
    glCreateTextures(TargetOf(desc.shape), 1, &name);
    if (desc.shape == TextureShape::kVolume) {
        glTextureStorage3D(name, made.mipLevels, info.internalFormat, made.width, made.height, made.depth);
    } else if (desc.shape == TextureShape::k2D && info.layout == GL_BGRA && info.type == GL_UNSIGNED_BYTE) {
        // Only 2D textures take this path; a cube in the same format gets immutable storage below.
        DefineBgra8Levels(name, made);
    } else {
        glTextureStorage2D(name, made.mipLevels, info.internalFormat, made.width, made.height);
    }
    if (info.alphaIsOne) glTextureParameteri(name, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (desc.missingChannelsReadOne) {
        const bool redOnly = desc.format == PixelFormat::kR16F || desc.format == PixelFormat::kR32F;
        const bool redGreen = desc.format == PixelFormat::kRg16F || desc.format == PixelFormat::kRg32F;
        // A red-only format needs both green and blue replaced, a red-green one only blue. A kR32F
        // texel of 0.5 is then sampled as 0.5, 1, 1, 1.
        if (redOnly) glTextureParameteri(name, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        if (redOnly || redGreen) glTextureParameteri(name, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    }
    // One test covers the storage and the swizzle calls. No Texture owns the name yet, so it has
    // to be deleted here or it would leak.
    if (internal::GlFailed()) {
        glDeleteTextures(1, &name);
        return nullptr;
    }
    // Passes on the adjusted copy: Fits compares levels with mipLevels, and a 0 left there would
    // make it refuse every region.
    return std::unique_ptr<Texture>(new Texture(name, made));
}

Texture::~Texture() {
    CurrentContext context;
    // OpenGL calls need a current context, so the name is deleted only while ContextHeld confirms
    // one.
    if (internal::ContextHeld()) glDeleteTextures(1, &name_);
}

// The level is not checked here; Fits, CopyLevelFrom and the view check for render targets do that
// before they ask. A width of 5 gives 5, 2, 1 and 1 for levels 0 to 3.
int Texture::LevelWidth(int level) const { return std::max(1, desc_.width >> level); }
int Texture::LevelHeight(int level) const { return std::max(1, desc_.height >> level); }
int Texture::LevelDepth(int level) const {
    return desc_.shape == TextureShape::kVolume ? std::max(1, desc_.depth >> level) : 1;
}

// Nothing is checked here either: a level or face the texture lacks is refused later, when Fits
// sees the region. For a volume the region spans all slices of the level.
TextureRegion Texture::WholeLevel(int level, int face) const {
    TextureRegion region;
    region.level = level;
    region.face = face;
    region.width = LevelWidth(level);
    region.height = LevelHeight(level);
    region.depth = LevelDepth(level);
    return region;
}

bool Texture::Fits(const TextureRegion& r) const {
    if (r.level < 0 || r.level >= desc_.mipLevels) return false;
    if (r.face < 0 || r.face >= (desc_.shape == TextureShape::kCube ? kCubeFaces : 1)) return false;
    const int width = LevelWidth(r.level);
    const int height = LevelHeight(r.level);
    const int depth = LevelDepth(r.level);
    if (r.x < 0 || r.y < 0 || r.z < 0 || r.width < 1 || r.height < 1 || r.depth < 1) return false;
    // Subtracting from the level's size avoids the overflow that x + width could cause with huge
    // values. In a level 8 wide, x = 6 leaves 2 pixels, so a width of 3 fails; an x past the edge
    // leaves less than 1 and fails as well.
    if (r.width > width - r.x || r.height > height - r.y || r.depth > depth - r.z) return false;
    if (IsCompressed(desc_.format)) {
        if (r.x % 4 != 0 || r.y % 4 != 0) return false;
        // In a level 10 wide, x = 8 with width 2 passes because it ends at the edge, while x = 4
        // with width 2 ends at 6, inside a block, and fails. The sum cannot overflow after the
        // test above.
        if (r.width % 4 != 0 && r.x + r.width != width) return false;
        if (r.height % 4 != 0 && r.y + r.height != height) return false;
    }
    return true;
}

bool Texture::Write(const TextureRegion& r, const void* data, std::size_t rowPitch, std::size_t slicePitch) {
    if (data == nullptr || !Fits(r)) return false;
    const PixelFormat format = desc_.format;
    const std::size_t rowBytes = RowBytes(format, r.width);
    const std::size_t sliceBytes = rowBytes * static_cast<std::size_t>(RowCount(format, r.height));
    if (rowPitch == 0) rowPitch = rowBytes;
    if (rowPitch < rowBytes) return false;
    // The last row needs no padding behind it. Four rows of 12 bytes at a pitch of 16 need 16 * 3
    // + 12 = 60 bytes, although the default slice pitch is 64.
    const std::size_t packedSlice = rowPitch * static_cast<std::size_t>(RowCount(format, r.height) - 1) + rowBytes;
    if (slicePitch == 0) slicePitch = rowPitch * static_cast<std::size_t>(RowCount(format, r.height));
    // With a single slice the slice pitch is never used to step, so its value does not matter.
    if (r.depth > 1 && slicePitch < packedSlice) return false;
    CurrentContext context;
    if (!context.ok()) return false;

    std::vector<std::uint8_t> packed;
    const void* pixels = data;
    // The upload calls below are given no pitch, so rows or slices with gaps are first copied
    // together. Data that is already tight is passed on without a copy.
    if (rowPitch != rowBytes || (r.depth > 1 && slicePitch != sliceBytes)) {
        packed = Packed(r, format, data, rowPitch, slicePitch);
        // Points into `packed`, which therefore has to live until the upload is done.
        pixels = packed.data();
    }
    const internal::FormatInfo& info = internal::InfoOf(format);
    const auto imageBytes = static_cast<GLsizei>(sliceBytes * static_cast<std::size_t>(r.depth));
    // A cube's faces are the layers 0 to 5 of its storage; a volume's slices are its layers.
    const int layer = desc_.shape == TextureShape::kCube ? r.face : r.z;
    internal::ClearGlErrors();
    // Cubes and volumes go through the 3D calls with `layer` as the z offset. Fits holds a cube's
    // depth to 1, so one call writes one face.
    if (desc_.shape == TextureShape::k2D) {
        if (info.compressed) {
            glCompressedTextureSubImage2D(name_, r.level, r.x, r.y, r.width, r.height, info.internalFormat, imageBytes,
                                          pixels);
        } else {
            glTextureSubImage2D(name_, r.level, r.x, r.y, r.width, r.height, info.layout, info.type, pixels);
        }
    } else if (info.compressed) {
        glCompressedTextureSubImage3D(name_, r.level, r.x, r.y, layer, r.width, r.height, r.depth, info.internalFormat,
                                      imageBytes, pixels);
    } else {
        glTextureSubImage3D(name_, r.level, r.x, r.y, layer, r.width, r.height, r.depth, info.layout, info.type,
                            pixels);
    }
    return !internal::GlFailed();
}

bool Texture::CopyLevelFrom(const Texture& source, int level) {
    const TextureDesc& from = source.desc();
    // The level is checked against both textures before either is asked for its size. Only the
    // sizes at this level have to agree: level 1 of a 9 x 9 and of an 8 x 8 texture are both 4 x
    // 4.
    if (from.shape != desc_.shape || from.format != desc_.format || level < 0 || level >= desc_.mipLevels ||
        level >= from.mipLevels || source.LevelWidth(level) != LevelWidth(level) ||
        source.LevelHeight(level) != LevelHeight(level) || source.LevelDepth(level) != LevelDepth(level)) {
        return false;
    }
    CurrentContext context;
    if (!context.ok()) return false;
    // LevelDepth is 1 for a cube, whose six faces count as layers in this copy, so the number is
    // given explicitly.
    const int layers = desc_.shape == TextureShape::kCube ? kCubeFaces : LevelDepth(level);
    const GLenum target = TargetOf(desc_.shape);
    internal::ClearGlErrors();
    glCopyImageSubData(source.name_, target, level, 0, 0, 0, name_, target, level, 0, 0, 0, LevelWidth(level),
                       LevelHeight(level), layers);
    return !internal::GlFailed();
}

bool Texture::Read(const TextureRegion& r, std::vector<std::uint8_t>* out) const {
    // Emptied before the first test, so that no early return leaves old bytes behind.
    out->clear();
    if (!Fits(r)) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    const PixelFormat format = desc_.format;
    out->resize(ImageBytes(format, r.width, r.height, r.depth));
    const internal::FormatInfo& info = internal::InfoOf(format);
    const int layer = desc_.shape == TextureShape::kCube ? r.face : r.z;
    // Tells OpenGL how much room there is, so a larger image raises an error instead of writing
    // past the vector.
    const auto size = static_cast<GLsizei>(out->size());
    internal::ClearGlErrors();
    if (info.compressed) {
        glGetCompressedTextureSubImage(name_, r.level, r.x, r.y, layer, r.width, r.height, r.depth, size, out->data());
    } else {
        glGetTextureSubImage(name_, r.level, r.x, r.y, layer, r.width, r.height, r.depth, info.layout, info.type, size,
                             out->data());
    }
    if (internal::GlFailed()) {
        out->clear();
        return false;
    }
    return true;
}

bool Texture::ReadBgra8Into(const TextureRegion& r, void* target, std::size_t rowPitch) const {
    // The pitch must be a multiple of 4 because OpenGL takes the row length in pixels, and each
    // output pixel is 4 bytes.
    if (target == nullptr || desc_.shape != TextureShape::k2D || IsCompressed(desc_.format) || HasDepth(desc_.format) ||
        !Fits(r) || rowPitch % 4 != 0 || rowPitch / 4 < static_cast<std::size_t>(r.width)) {
        return false;
    }
    CurrentContext context;
    if (!context.ok()) return false;
    // Counts up to the end of the last row's pixels, not its padding. For 100 x 50 pixels at a
    // pitch of 512 that is 512 * 49 + 400 = 25488 bytes.
    const std::size_t bytes = rowPitch * static_cast<std::size_t>(r.height - 1) + 4 * static_cast<std::size_t>(r.width);
    internal::ClearGlErrors();
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(rowPitch / 4));
    glGetTextureSubImage(name_, r.level, r.x, r.y, 0, r.width, r.height, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                         static_cast<GLsizei>(bytes), target);
    // Pack state belongs to the context, so a length left set would space out the rows of a later
    // Read, which expects them tight. It is reset before the error test, so a failed read resets
    // it too.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return !internal::GlFailed();
}

}  // namespace orv::platform::gfx
