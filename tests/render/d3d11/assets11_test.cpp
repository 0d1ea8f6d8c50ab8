// The Direct3D 11 back-end's asset factory: image information of files, textures loaded from
// them into the engine format asked for, a colour made transparent, and files it refuses.
#include <string>

#include "render/d3d11/asset_factory11.h"
#include "render/interfaces/asset_factory.h"
#include "render/interfaces/extensions.h"
#include "tests/render/d3d11/backend11_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::render::d3d11::test {
namespace {

using Assets11 = Backend11Test;

// The program's folder for the files the cases read, removed when the program ends.
const orv::test::ScratchFolder& Scratch() {
    // Made at the first call and shared by all cases, so each file needs a name of its own. The
    // names missing.png and none.png must stay unwritten, because cases count on their absence.
    static const orv::test::ScratchFolder folder;
    return folder;
}

// A failed write is reported, but the path is still returned: ASSERT cannot be used in a function
// that returns a value.
std::string Fixture(const std::string& name, const std::string& bytes) {
    const std::string path = Scratch().File(name);
    EXPECT_TRUE(orv::test::WriteBytes(path, bytes));
    return path;
}

// A picture of black and white halves (opaque): left half black.
orv::test::Picture Halves(int width, int height) {
    // Pixels are stored row by row from the top. With width 8 the columns 0 to 3 are black and 4
    // to 7 are white.
    orv::test::Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.argb.push_back(x < width / 2 ? 0xFF000000u : 0xFFFFFFFFu);
    return picture;
}

TEST_F(Assets11, ImageInformationOfFiles) {
    MakeDevice();
    auto* assets = GetExtensionAs<Axe::AssetFactory>(*device);
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(GetExtensionAs<Axe::AssetFactory>(*device), assets) << "made once";
    struct Case {
        const char* what;
        std::string path;
        bool read;
        std::uint32_t width, height, depth, arraySize;
        std::int32_t format, kind;
    };
    orv::test::Picture one = orv::test::Gradient(8, 4);
    platform::images::Image cube = orv::test::ImageOf(orv::test::Gradient(4, 4));
    cube.info.kind = platform::images::ImageKind::kCube;
    cube.levels.assign(6, cube.levels[0]);
    // A picture one pixel high is still reported as two-dimensional, and a cube as a
    // two-dimensional texture with array size 6. The zeros of the refused files are never
    // compared, since the loop moves on once the refusal is confirmed.
    const Case cases[] = {
        {"png", Fixture("info.png", orv::test::PngFile(one)), true, 8, 4, 1, 1, 1, kResourceTexture2D},
        {"one pixel high", Fixture("line.png", orv::test::PngFile(orv::test::Gradient(8, 1))), true, 8, 1, 1, 1, 1,
         kResourceTexture2D},
        {"cube dds", Fixture("cube.dds", orv::test::DdsFile(cube)), true, 4, 4, 1, 6, 1, kResourceTexture2D},
        {"missing", Scratch().File("missing.png"), false, 0, 0, 0, 0, 0, 0},
        {"not an image", Fixture("text.png", "not an image at all"), false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TextureDescription description;
        // Starts at a value no case expects, so the 1 checked below must have been written by the
        // call.
        std::uint32_t mips = 99;
        ASSERT_EQ(assets->GetImageInfoFromFile(c.path.c_str(), description, &mips), c.read) << c.what;
        if (!c.read) continue;
        EXPECT_EQ(description.width, c.width) << c.what;
        EXPECT_EQ(description.height, c.height) << c.what;
        EXPECT_EQ(description.depth, c.depth) << c.what;
        EXPECT_EQ(description.arraySize, c.arraySize) << c.what;
        EXPECT_EQ(description.format, c.format) << c.what;
        EXPECT_EQ(description.kind, c.kind) << c.what;
        EXPECT_EQ(mips, 1u) << c.what;
    }
}

TEST_F(Assets11, LoadedTexturesKeepTheirPixelsOrLoseTheKeyColour) {
    MakeDevice();
    auto* assets = GetExtensionAs<Axe::AssetFactory>(*device);
    ASSERT_NE(assets, nullptr);
    const std::string path = Fixture("halves.png", orv::test::PngFile(Halves(8, 4)));
    struct Case {
        const char* what;
        std::int32_t format;
        std::uint32_t key;
        std::uint32_t left, right;
    };
    // Format -1 keeps the file's own format, and key 0 means that no colour is keyed, so the first
    // case keeps its opaque black. With the key 0xFF000000 the black half becomes 0, colour and
    // alpha alike, while the white half stays as it was.
    const Case cases[] = {
        {"own format, no key", -1, 0, 0xFF000000u, 0xFFFFFFFFu},
        {"black keyed", -1, 0xFF000000u, 0x00000000u, 0xFFFFFFFFu},
        {"as B8G8R8A8, black keyed", 3, 0xFF000000u, 0x00000000u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        TextureDescription file;
        std::unique_ptr<Ax::Texture> texture(
            assets->LoadTextureFromFile(path.c_str(), kResourceTexture2D, c.format, 1, c.key, &file));
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(file.width, 8u) << c.what;
        EXPECT_EQ(file.height, 4u) << c.what;
        TextureDescription requested, created;
        texture->GetDesc(requested, kDescriptionRequested);
        texture->GetDesc(created, kDescriptionCreated);
        EXPECT_EQ(requested.kind, kResourceTexture2D) << c.what;
        EXPECT_EQ(created.arraySize, 1u) << c.what;
        EXPECT_EQ(created.multisampleCount, 0u) << c.what;
        const std::vector<std::uint32_t> pixels = Pixels(Device(), texture.get());
        ASSERT_EQ(pixels.size(), 32u) << c.what;
        // The picture is 8 wide, so 8 + 1 is column 1 of the second row, in the black half, and 8
        // + 6 is column 6 of that row, in the white half.
        EXPECT_EQ(pixels[8 + 1], c.left) << c.what;
        EXPECT_EQ(pixels[8 + 6], c.right) << c.what;
    }
    EXPECT_EQ(assets->LoadTextureFromFile(Scratch().File("none.png").c_str(), kResourceTexture2D, -1, 1, 0, nullptr),
              nullptr);
    // The one live texture is the back buffer's wrapper. Those loaded in the loop were deleted at
    // the end of their rounds.
    EXPECT_EQ(Device().textures().LiveCount(), 1) << "a failed load leaves nothing behind";
}

TEST_F(Assets11, AOnePixelHighPictureLoadsAsATwoDimensionalTexture) {
    MakeDevice();
    auto* assets = GetExtensionAs<Axe::AssetFactory>(*device);
    const std::string path = Fixture("row.png", orv::test::PngFile(Halves(8, 1)));
    std::unique_ptr<Ax::Texture> texture(
        assets->LoadTextureFromFile(path.c_str(), kResourceTexture2D, -1, 0, 0, nullptr));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetResourceType(), kResourceTexture2D);
    // The engine kind alone would not show a one-dimensional native texture behind it, so the
    // native type is checked too.
    EXPECT_EQ(static_cast<HxTexture11*>(texture.get())->Native()->GetType(), native::ResourceDimension::kTexture2D);
}

TEST(ColourKey11, KeyedPixelsOfEachLayoutBecomeTransparentBlack) {
    struct Case {
        const char* what;
        std::uint32_t format;
        std::uint32_t pixel, key, expected;
    };
    // The key is 0xAARRGGBB, while the pixel is in the bit order of its own layout. Opaque red is
    // 0xFF0000FF with red in the lowest byte, 0xF800 with red in the top five of 16 bits, and
    // 0xC00003FF with red in the low ten bits and alpha in the top two. All three match the key
    // 0xFFFF0000.
    const Case cases[] = {
        {"R8G8B8A8 match", 28, 0xFF0000FFu /* opaque red as R,G,B,A bytes */, 0xFFFF0000u, 0u},
        {"R8G8B8A8 other", 28, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u},
        {"B5G6R5 match", 85, 0xF800u, 0xFFFF0000u, 0u},
        {"R10G10B10A2 match", 24, 0xC00003FFu, 0xFFFF0000u, 0u},
        {"unknown layout untouched", 2, 0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu},
    };
    for (const Case& c : cases) {
        std::uint32_t pixel = c.pixel;
        ApplyColourKey(c.format, &pixel, 1, 1, 4, c.key);
        // A B5G6R5 pixel fills only the low 16 bits of the word, so the upper half is left out of
        // the comparison.
        EXPECT_EQ(pixel & (c.format == 85 ? 0xFFFFu : 0xFFFFFFFFu), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace orv::render::d3d11::test
