// Loading textures from files: power-of-two sizes with full chains, DXT5 encoding with a colour
// key, DDS files that keep their levels and format, cube and volume files, and the refusals.
// Levels are read back from the OpenGL textures and compared with what the files hold.
#include <cstdlib>

#include "platform/d3d9/texture_upload.h"
#include "platform/d3dx9/texture_functions.h"
#include "platform/gdi/surface.h"
#include "platform/images/pixels/dxt.h"
#include "platform/images/pixels/resample.h"
#include "tests/platform/d3dx9/device_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::d3dx9::tests {
namespace {

using namespace d3d9;
using images::Image;
using test::Picture;

using TextureLoading = DeviceTest;

// The alpha byte is FF because D3DX compares a colour key with alpha included: pixels from a file
// without alpha count as opaque, so 0x00FF00FF would match none of them. A key of 0 turns keying
// off, which is what the other loads here pass.
constexpr D3DCOLOR kMagenta = 0xFFFF00FF;

// One level of one face as the OpenGL texture holds it, as 0xAARRGGBB pixels (blocks decoded).
Picture ReadBack(const BaseTexture9* texture, int level, int face = 0) {
    // Reading through the OpenGL texture, and not by locking the Direct3D one, checks what was
    // really uploaded. The checks in here are EXPECT and not ASSERT because a gtest ASSERT can
    // only stand in a function that returns void.
    const gfx::Texture* gl = texture->texture();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(gl->Read(gl->WholeLevel(level, face), &bytes));
    Image image;
    image.info.width = gl->LevelWidth(level);
    image.info.height = gl->LevelHeight(level);
    image.info.depth = gl->LevelDepth(level);
    const D3DFORMAT format = texture->layout().format;
    // Only DXT1, DXT5 and 32-bit BGRA are told apart: whatever is neither block format is taken as
    // four bytes a pixel. A test that reads back a texture of another layout needs its own branch
    // here first.
    image.info.format = format == D3DFMT_DXT1   ? images::PixelFormat::kDxt1
                        : format == D3DFMT_DXT5 ? images::PixelFormat::kDxt5
                                                : images::PixelFormat::kBgra8;
    image.levels.push_back(bytes);
    if (images::IsBlockCompressed(image.info.format)) {
        Image decoded;
        EXPECT_TRUE(images::DecompressImage(image, &decoded));
        image = decoded;
    }
    return test::PictureOf(image);
}

// The largest difference in any one of the four channels, alpha included. For 0xFF04C008 against
// 0xFF00C000 the channels differ by 8, 0, 4 and 0, so the result is 8. The casts to int come
// before the subtraction, since an unsigned difference would wrap when b's channel is the larger.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
    return worst;
}

// Loads as the engine does: sizes from the file, box filters, the managed pool.
HRESULT Load2D(Device9* device, const std::string& path, std::uint32_t levels, D3DFORMAT format, D3DCOLOR key,
               Texture9** texture, ImageInfo9* info = nullptr) {
    // The level count, format and key are passed on untouched, so each test picks them. The caller
    // releases the texture. `texture` may be null, which the refusals use to check a load with
    // nowhere to put its result.
    return D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, levels, 0, format,
                                        D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_DEFAULT, key, info, nullptr, texture);
}
HRESULT LoadCube(Device9* device, const std::string& path, D3DFORMAT format, CubeTexture9** cube,
                 ImageInfo9* info = nullptr) {
    // A cube takes a single edge length, so the first D3DX_DEFAULT is the size and the second the
    // level count; the 0 after them is the usage and the later one the colour key (off).
    return D3DXCreateCubeTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 0, format,
                                            D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_DEFAULT, 0, info, nullptr, cube);
}
HRESULT LoadVolume(Device9* device, const std::string& path, D3DFORMAT format, VolumeTexture9** volume) {
    // The four defaults are width, height, depth and level count, in that order.
    return D3DXCreateVolumeTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                              D3DX_DEFAULT, 0, format, D3DPOOL_MANAGED, D3DX_FILTER_BOX, D3DX_DEFAULT,
                                              0, nullptr, nullptr, volume);
}

// The picture over a grey checkerboard (so that transparent parts show) as a screenshot.
void SaveComposited(const Picture& picture, const std::string& name) {
    win::Surface surface(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.At(x, y), a = c >> 24;
            // Squares of 4 pixels: at (5, 0) the sum is 1, giving the light grey 0xC0; at (5, 5)
            // it is 2, giving the dark 0x60.
            const std::uint32_t back = ((x / 4 + y / 4) % 2) ? 0xC0 : 0x60;
            std::uint32_t out = 0;
            // Blends each colour channel by the pixel's alpha; the 127 rounds the division to
            // nearest. Channel 200 at alpha 128 over 0x60 gives (25600 + 12192 + 127) / 255 = 148.
            // The sum never passes 255 * 255 + 127, so a result stays within its 8 bits and cannot
            // spill into the next channel. The top byte is left 0.
            for (int shift = 0; shift < 24; shift += 8)
                out |= (((c >> shift & 0xFF) * a + back * (255 - a) + 127) / 255) << shift;
            surface.pixels[static_cast<std::size_t>(y) * picture.width + x] = out;
        }
    EXPECT_TRUE(test::WriteSurfacePng(surface, test::ScreenshotPath(name)));
}

TEST_F(TextureLoading, DefaultSizesRoundUpToPowersOfTwoWithAFullChain) {
    // 100 x 50: the left half red, the right half blue.
    Picture halves{100, 50, {}};
    // Pixels are appended row by row, so y has to be the outer loop.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) halves.argb.push_back(x < 50 ? 0xFFFF0000u : 0xFF0000FFu);
    const std::string path = FileOf("halves.png", test::PngFile(halves, test::PngLayout::kRgb8));
    Texture9* texture = nullptr;
    ImageInfo9 info;
    ASSERT_EQ(Load2D(device_, path, D3DX_DEFAULT, D3DFMT_UNKNOWN, 0, &texture, &info), D3D_OK);
    // The info describes the file as stored (100 x 50, one level), while the level descriptions
    // below give the texture made from it (128 x 64, eight levels).
    EXPECT_EQ(info.Width, 100u);
    EXPECT_EQ(info.Height, 50u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    SurfaceDesc9 desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 64u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);  // no alpha in the file, no key
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    // 128, 64, 32, 16, 8, 4, 2, 1: the longer side decides the length of the chain.
    ASSERT_EQ(texture->GetLevelCount(), 8u);
    for (std::uint32_t level = 1; level < 8; ++level) {
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        // The shorter side runs out first: 64 >> 7 is 0 at the last level, where the size must
        // stay 1.
        EXPECT_EQ(desc.Width, std::max(128u >> level, 1u));
        EXPECT_EQ(desc.Height, std::max(64u >> level, 1u));
    }
    const Picture top = ReadBack(texture, 0);
    // The alpha byte is masked off because X8R8G8B8 gives it no meaning. The colour edge at 50 of
    // 100 columns lands on 64 of 128, exactly between two pixels, so columns 63 and 64 can be
    // expected pure.
    EXPECT_EQ(top.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(top.At(63, 63) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(top.At(64, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(top.At(127, 63) & 0xFFFFFF, 0x0000FFu);
    // The 2 x 1 level keeps the halves; the last level is their box average.
    const Picture two = ReadBack(texture, 6);
    EXPECT_EQ(two.At(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(two.At(1, 0) & 0xFFFFFF, 0x0000FFu);
    // The average of 0xFF and 0 is 127.5, which may be stored as 0x7F or 0x80, hence the tolerance
    // of 1.
    EXPECT_LE(ChannelDistance(ReadBack(texture, 7).At(0, 0) & 0xFFFFFF, 0x800080u), 1);
    texture->Release();
}

TEST_F(TextureLoading, Dxt5WithAColourKeyTurnsThatColourTransparentBlack) {
    // A 64 x 64 opaque picture (no alpha in the file): a magenta square on a green field, with a
    // yellow stripe.
    Picture picture{64, 64, {}};
    // The square's edges (16 and 48) and the stripe's (56) are multiples of 4, so each 4 x 4 DXT
    // block of the top level holds a single colour. Moving them off that grid would mix colours
    // within a block and break the close comparisons below.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint32_t c = 0xFF00C000u;
            if (x >= 16 && x < 48 && y >= 16 && y < 48) c = kMagenta;
            if (y >= 56) c = 0xFFFFFF00u;
            picture.argb.push_back(c);
        }
    SaveComposited(picture, "d3dx9_colour_key_source.png");
    const std::string path = FileOf("keyed.bmp", test::BmpFile(picture));
    Texture9* texture = nullptr;
    ASSERT_EQ(Load2D(device_, path, D3DX_DEFAULT, D3DFMT_DXT5, kMagenta, &texture), D3D_OK);
    SurfaceDesc9 desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT5);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    const Picture loaded = ReadBack(texture, 0);
    SaveComposited(loaded, "d3dx9_colour_key_dxt5.png");
    struct Probe {
        int x, y;
        std::uint32_t want;
    };
    // The first and third probes are the square's opposite corners, so a key that missed its
    // border would show. A wanted 0 means alpha and colour are both zero, not only alpha.
    const Probe probes[] = {{16, 16, 0},           {31, 40, 0},           {47, 47, 0},          {2, 2, 0xFF00C000u},
                            {50, 20, 0xFF00C000u}, {10, 60, 0xFFFFFF00u}, {63, 63, 0xFFFFFF00u}};
    // The tolerance of 8 leaves room for DXT5 storing its colours with 5 or 6 bits a channel.
    for (const Probe& p : probes)
        EXPECT_LE(ChannelDistance(loaded.At(p.x, p.y), p.want), 8)
            << p.x << "," << p.y << ": " << std::hex << loaded.At(p.x, p.y);
    // Smaller levels blend the transparent square with the field: the middle stays transparent.
    const Picture level2 = ReadBack(texture, 2);
    // Level 2 is 16 x 16, each pixel standing for 4 x 4 of the source: the square covers 4 to 11,
    // so (8, 8) lies inside it and (1, 1) in the field.
    EXPECT_EQ(level2.At(8, 8) >> 24, 0u);
    EXPECT_GT(level2.At(1, 1) >> 24, 0xF0u);
    texture->Release();

    // With the file's own format the key promotes the texture to one with alpha.
    ASSERT_EQ(Load2D(device_, path, 1, D3DFMT_UNKNOWN, kMagenta, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    // No block compression here, so the pixels must match exactly.
    EXPECT_EQ(ReadBack(texture, 0).At(20, 20), 0u);
    EXPECT_EQ(ReadBack(texture, 0).At(2, 2), 0xFF00C000u);
    texture->Release();
}

// DDS files keep their own levels and block format (levels 0, D3DX_DEFAULT and D3DX_FROM_FILE
// alike), byte for byte; a DDS file whose size is no power of two is scaled and filtered anew.
TEST_F(TextureLoading, DdsKeepsItsOwnLevelsAndFormat) {
    Image chain = test::ImageOf(test::Gradient(64, 32, false));
    // Three levels (64 x 32, 32 x 16, 16 x 8) where a full chain would have seven: a loader that
    // built its own chain would be caught by the level count.
    ASSERT_TRUE(images::BuildMipChain(&chain, 3));
    Image blocks;
    ASSERT_TRUE(images::CompressImage(chain, images::PixelFormat::kDxt1, &blocks));
    const std::string path = FileOf("chain.dds", test::DdsFile(blocks));
    for (std::uint32_t levels : {0u, D3DX_DEFAULT, D3DX_FROM_FILE}) {
        SCOPED_TRACE(levels);
        Texture9* texture = nullptr;
        ASSERT_EQ(Load2D(device_, path, levels, D3DFMT_UNKNOWN, 0, &texture), D3D_OK);
        SurfaceDesc9 desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, D3DFMT_DXT1);
        EXPECT_EQ(desc.Width, 64u);
        EXPECT_EQ(desc.Height, 32u);
        ASSERT_EQ(texture->GetLevelCount(), 3u);
        for (int level = 0; level < 3; ++level) {
            std::vector<std::uint8_t> held;
            // The raw blocks are compared, not decoded pictures, so decoding and encoding them
            // again would show even if the image looked the same.
            ASSERT_TRUE(texture->texture()->Read(texture->texture()->WholeLevel(level), &held));
            EXPECT_EQ(held, blocks.levels[static_cast<std::size_t>(level)]) << level;
        }
        texture->Release();
    }

    // 12 is a whole number of 4-pixel blocks but no power of two, so the file can be compressed
    // and still needs scaling, to 16.
    Image odd = test::ImageOf(test::Gradient(12, 12));
    Image oddBlocks;
    ASSERT_TRUE(images::CompressImage(odd, images::PixelFormat::kDxt5, &oddBlocks));
    const std::string oddPath = FileOf("odd.dds", test::DdsFile(oddBlocks));
    Texture9* texture = nullptr;
    ASSERT_EQ(Load2D(device_, oddPath, D3DX_DEFAULT, D3DFMT_UNKNOWN, 0, &texture), D3D_OK);
    SurfaceDesc9 desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT5);
    EXPECT_EQ(desc.Width, 16u);
    // 16, 8, 4, 2, 1: the file's single level is not kept once the picture is scaled.
    EXPECT_EQ(texture->GetLevelCount(), 5u);
    texture->Release();
}

TEST_F(TextureLoading, CubeAndVolumeTexturesComeOnlyFromFilesOfTheirKind) {
    const std::string png = FileOf("plain.png", test::PngFile(test::Gradient(8, 8)));
    CubeTexture9* cube = nullptr;
    VolumeTexture9* volume = nullptr;
    EXPECT_EQ(LoadCube(device_, png, D3DFMT_DXT5, &cube), D3DXERR_INVALIDDATA);
    EXPECT_EQ(cube, nullptr);
    EXPECT_EQ(LoadVolume(device_, png, D3DFMT_UNKNOWN, &volume), D3DXERR_INVALIDDATA);
    EXPECT_EQ(volume, nullptr);

    // A cube file of six flat faces, compressed to DXT5 on loading.
    Image faces = images::MakeBgraImage(8, 8, 0xFF000000u);
    faces.info.kind = images::ImageKind::kCube;
    faces.levels.clear();
    // Each channel is 0 or FF, values that DXT's 5 and 6 bit channels hold exactly, so the faces
    // can be compared without tolerance. All six differ, so swapped faces would show.
    const std::uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFFFFFF};
    for (std::uint32_t c : colours) faces.levels.push_back(images::MakeBgraImage(8, 8, c).levels[0]);
    const std::string cubePath = FileOf("faces.dds", test::DdsFile(faces));
    ImageInfo9 info;
    ASSERT_EQ(LoadCube(device_, cubePath, D3DFMT_DXT5, &cube, &info), D3D_OK);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
    SurfaceDesc9 desc{};
    ASSERT_EQ(cube->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT5);
    EXPECT_EQ(cube->GetLevelCount(), 1u);  // the file's own levels
    for (int face = 0; face < 6; ++face) EXPECT_EQ(ReadBack(cube, 0, face).At(5, 6), colours[face]) << face;
    cube->Release();

    // A DXT5 volume file: the device holds no block-compressed volumes, so a DXT5 request fails
    // cleanly and the file's own format falls back to A8R8G8B8.
    Image slices = test::ImageOf(test::Gradient(8, 32));
    // The 8 x 32 gradient becomes four 8 x 8 slices without moving a byte, as both hold 256
    // pixels: row 8 of the gradient is row 0 of the second slice.
    slices.info.kind = images::ImageKind::kVolume;
    slices.info.height = 8;
    slices.info.depth = 4;
    Image slicesBlocks = slices;
    slicesBlocks.info.format = images::PixelFormat::kDxt5;
    // The data must have the size the DXT5 header implies. Its content may be all zeros because
    // only the format, depth and level count are checked for this file.
    slicesBlocks.levels[0].assign(images::LevelBytes(images::PixelFormat::kDxt5, 8, 8, 4), 0);
    const std::string volumePath = FileOf("slices.dds", test::DdsFile(slicesBlocks));
    EXPECT_EQ(LoadVolume(device_, volumePath, D3DFMT_DXT5, &volume), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(volume, nullptr);
    ASSERT_EQ(LoadVolume(device_, volumePath, D3DFMT_UNKNOWN, &volume), D3D_OK);
    VolumeDesc9 volumeDesc{};
    ASSERT_EQ(volume->GetLevelDesc(0, &volumeDesc), D3D_OK);
    EXPECT_EQ(volumeDesc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(volumeDesc.Depth, 4u);
    EXPECT_EQ(volume->GetLevelCount(), 1u);  // the file's own levels
    volume->Release();

    // An uncompressed volume file keeps its slices.
    const std::string plainVolume = FileOf("plain_slices.dds", test::DdsFile(slices));
    ASSERT_EQ(LoadVolume(device_, plainVolume, D3DFMT_UNKNOWN, &volume), D3D_OK);
    const Picture held = ReadBack(volume, 0);
    // Both sides pass through PictureOf, so the slices are laid out alike and one comparison
    // covers all four.
    EXPECT_EQ(held.argb, test::PictureOf(slices).argb);
    volume->Release();
}

TEST_F(TextureLoading, RefusalsMakeNothing) {
    const std::string png = FileOf("refusals.png", test::PngFile(test::Gradient(8, 8)));
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep the header whole
    // and cut the file inside the next chunk: the picture's size can be read, its pixels cannot.
    const std::string damaged = FileOf("damaged.png", test::PngFile(test::Gradient(8, 8)).substr(0, 40));
    const std::string missing = scratch_.File("missing.png");
    struct Case {
        const char* name;
        Device9* device;
        // Points into the strings above, which must outlive the table; null stands for no file
        // name at all.
        const char* file;
        D3DFORMAT format;
        std::uint32_t filter;
        HRESULT result;
    };
    // Each row changes one thing from a load that would work, so the result can be put down to
    // that alone.
    const Case cases[] = {
        {"missing file", device_, missing.c_str(), D3DFMT_UNKNOWN, D3DX_FILTER_BOX, D3DXERR_INVALIDDATA},
        {"damaged file", device_, damaged.c_str(), D3DFMT_UNKNOWN, D3DX_FILTER_BOX, D3DXERR_INVALIDDATA},
        {"no device", nullptr, png.c_str(), D3DFMT_UNKNOWN, D3DX_FILTER_BOX, D3DERR_INVALIDCALL},
        {"no file", device_, nullptr, D3DFMT_UNKNOWN, D3DX_FILTER_BOX, D3DERR_INVALIDCALL},
        {"unknown filter", device_, png.c_str(), D3DFMT_UNKNOWN, 9, D3DERR_INVALIDCALL},
        {"format the helpers do not make", device_, png.c_str(), D3DFMT_R5G6B5, D3DX_FILTER_BOX, D3DERR_NOTAVAILABLE},
        {"block format not encoded", device_, png.c_str(), D3DFMT_DXT3, D3DX_FILTER_BOX, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared anew for each case, so a texture left by one case cannot hide or cause a
        // failure in the next.
        Texture9* texture = nullptr;
        // Called directly because Load2D fixes the filter, which one of the cases varies.
        const HRESULT result =
            D3DXCreateTextureFromFileExA(c.device, c.file, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, c.format,
                                         D3DPOOL_MANAGED, c.filter, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(texture, nullptr);
    }
    // Kept out of the table because the loop always passes a place for the texture.
    EXPECT_EQ(Load2D(device_, png, D3DX_DEFAULT, D3DFMT_UNKNOWN, 0, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace orv::platform::d3dx9::tests
