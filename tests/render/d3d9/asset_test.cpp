// Textures from image files through the asset factory (D3DX into the managed pool), the formats they
// report, the texture support check, and resource priorities.
#include <cstdio>
#include <string>

#include "platform/d3d9/device9.h"
#include "platform/images/pixels/dxt.h"
#include "render/d3d9/native/native_routines.h"
#include "render/interfaces/asset_factory.h"
#include "tests/render/d3d9/backend_fixture.h"
#include "tests/support/builders/image_files.h"

namespace orv::render::d3d9::test {
namespace {

namespace images = platform::images;
using orv::test::Gradient;

// Keeps a list of the image files a test writes, so that they are deleted when it ends, whether or
// not its assertions held.
class Assets : public BackendTest {
 protected:
    // The path is recorded even when the write fails, since a partly written file needs removing
    // too. Names must differ within a test: a repeated name gives the same path, and the second
    // file would replace the first.
    std::string Write(const char* name, const std::string& bytes) {
        const std::string path = ::testing::TempDir() + "d3d9_backend_" + name;
        EXPECT_TRUE(orv::test::WriteBytes(path, bytes));
        written.push_back(path);
        return path;
    }
    // Hides the base method, so it has to call it: that call destroys the device, shuts the
    // factory down and checks that no native state is left. The result of remove is ignored, so a
    // file that was never created does no harm.
    void TearDown() override {
        for (const std::string& path : written) std::remove(path.c_str());
        BackendTest::TearDown();
    }
    std::vector<std::string> written;
};

// Each row of the table loads one file and compares two descriptions: the one the texture gives of
// itself and the one the load fills in for the file. Live object counts then show whether the load
// left anything behind.
TEST_F(Assets, FilesLoadWithTheSizeKindAndFormatTheyReport) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    auto* assets = GetExtensionAs<Axe::AssetFactory>(factory);
    ASSERT_NE(assets, nullptr);

    // 100 by 50 is chosen because neither side is a power of two, so the texture's size (128 by
    // 64) and the file's size can be told apart in the results.
    const std::string png =
        Write("plain.png", orv::test::PngFile(Gradient(100, 50, false), orv::test::PngLayout::kRgb8));
    images::Image blocks;
    ASSERT_TRUE(images::CompressImage(orv::test::ImageOf(Gradient(8, 8, false)), images::PixelFormat::kDxt1, &blocks));
    const std::string dxt1 = Write("blocks.dds", orv::test::DdsFile(blocks));
    images::Image cube = images::MakeBgraImage(4, 4, 0xFF336699);
    cube.info.kind = images::ImageKind::kCube;
    cube.levels.assign(6, cube.levels[0]);
    const std::string cubeFile = Write("cube.dds", orv::test::DdsFile(cube));

    // When loads is false the remaining fields are not read, so those rows fill them with zeros.
    struct Case {
        const char* what;
        std::string path;
        std::int32_t kind;
        std::int32_t format;
        std::uint32_t colourKey;
        bool loads;
        std::int32_t wantKind;
        std::uint32_t width, height;
        std::int32_t wantFormat;
        std::uint32_t fileWidth, fileHeight;  // the file's own size, which the load reports besides
    };
    const Case cases[] = {
        // Sizes round up to powers of two; a file without alpha keeps none unless a colour key asks.
        {"PNG, its own format", png, kResourceTexture2D, kFileOwnFormat, 0, true, kResourceTexture2D, 128, 64,
         kFormatX8R8G8B8, 100, 50},
        {"PNG with a colour key", png, kResourceTexture2D, kFileOwnFormat, 0xFF000000, true, kResourceTexture2D, 128,
         64, kFormatA8R8G8B8, 100, 50},
        {"PNG compressed on loading", png, kResourceTexture2D, kFormatBC3, 0, true, kResourceTexture2D, 128, 64,
         kFormatBC3, 100, 50},
        {"PNG of another kind loads as 2D", png, kResourceRenderTarget, kFileOwnFormat, 0, true, kResourceTexture2D,
         128, 64, kFormatX8R8G8B8, 100, 50},
        // A 2D texture in any DXT format reports the engine's block-compressed format.
        {"DXT1 file", dxt1, kResourceTexture2D, kFileOwnFormat, 0, true, kResourceTexture2D, 8, 8, kFormatBC3, 8, 8},
        {"cube file", cubeFile, kResourceCubeTexture, kFileOwnFormat, 0, true, kResourceCubeTexture, 4, 4,
         kFormatA8R8G8B8, 4, 4},
        {"a 2D file as a cube", png, kResourceCubeTexture, kFileOwnFormat, 0, false, 0, 0, 0, 0, 0, 0},
        {"no such file", ::testing::TempDir() + "d3d9_backend_missing.png", kResourceTexture2D, kFileOwnFormat, 0,
         false, 0, 0, 0, 0, 0, 0},
    };
    // The device beneath the back-end, used here only for its counts of live objects.
    platform::d3d9::Device9* native = GetNativeDirect3DDevice9();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextureDescription file;
        // Owned by this iteration: the load hands over a raw pointer, and the unique_ptr frees the
        // texture even when an assertion leaves the test early, before TearDown destroys the
        // device.
        std::unique_ptr<Ax::Texture> texture(
            assets->LoadTextureFromFile(c.path.c_str(), c.kind, c.format, 0, c.colourKey, &file));
        // Checks both directions: a row that should load must give a texture, and a row that
        // should fail must give null.
        ASSERT_EQ(texture != nullptr, c.loads);
        if (texture) {
            TextureDescription description;
            ASSERT_TRUE(texture->GetDesc(description, kDescriptionCreated));
            EXPECT_EQ(description.kind, c.wantKind);
            EXPECT_EQ(texture->GetResourceType(), c.wantKind);
            EXPECT_EQ(description.width, c.width);
            EXPECT_EQ(description.height, c.height);
            EXPECT_EQ(description.format, c.wantFormat);
            // Only a lower bound, as the rows do not state how long a chain each load makes.
            EXPECT_GE(description.mipLevels, 1u);
            EXPECT_EQ(description.multisampleCount, 0u);
            EXPECT_EQ(file.width, c.fileWidth);
            EXPECT_EQ(file.height, c.fileHeight);
            // Exactly one managed object, which can only be the texture just loaded, because the
            // previous row's texture was released before this row began.
            EXPECT_EQ(native->LiveObjects().managedPool, 1);
        }
        // Must come before the count below, which would otherwise include the texture. Rows that
        // fail to load pass through here too, so a failed load that leaked an object would also
        // show up.
        texture.reset();
        EXPECT_EQ(native->LiveObjects().total, 1);  // the vertex declaration only
    }
}

// A texture loaded from a file gives back each priority it is set to, while a render target reads
// as the minimum whatever it was given. Both go through the same loop, so the difference comes
// from the texture and not from the value.
TEST_F(Assets, PrioritiesActOnManagedTexturesOnly) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    auto* assets = GetExtensionAs<Axe::AssetFactory>(factory);
    const std::string png = Write("small.png", orv::test::PngFile(Gradient(4, 4)));
    std::unique_ptr<Ax::Texture> managed(
        assets->LoadTextureFromFile(png.c_str(), kResourceTexture2D, kFileOwnFormat, 1, 0, nullptr));
    ASSERT_NE(managed, nullptr);
    // Owned by the fixture's resources, unlike the managed texture, which this test frees itself.
    Ax::Texture* target = MakeTarget(4, 4);
    for (std::uint32_t priority : {kEvictionMinimum, kEvictionLow, kEvictionNormal, kEvictionHigh, kEvictionMaximum}) {
        managed->SetEvictionPriority(priority);
        EXPECT_EQ(managed->GetEvictionPriority(), priority);
        target->SetEvictionPriority(priority);
        EXPECT_EQ(target->GetEvictionPriority(), kEvictionMinimum);
    }
    managed->SetEvictionPriority(0x12345678);  // not a priority: the lowest
    EXPECT_EQ(managed->GetEvictionPriority(), kEvictionMinimum);
}

// The description is both input and output: the check overwrites the requested size, levels and
// format with those the device would use.
TEST_F(Assets, TheSupportCheckWritesBackWhatTheDeviceMakes) {
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    struct Case {
        const char* what;
        std::uint32_t width, height, levels;
        std::int32_t format, kind;
        bool supported;
        std::uint32_t wantWidth, wantHeight, wantLevels;
        std::int32_t wantFormat;
    };
    // A full chain halves the larger side down to 1: 64 by 32 gives 64, 32, 16, 8, 4, 2, 1, which
    // is 7 levels, and 8 by 8 gives 8, 4, 2, 1, which is 4, so a request for 12 comes back as 4.
    const Case cases[] = {
        {"levels 0 become the full chain", 64, 32, 0, kFormatA8R8G8B8, kResourceTexture2D, true, 64, 32, 7,
         kFormatA8R8G8B8},
        {"more levels than the chain are cut to it", 8, 8, 12, kFormatA8R8G8B8, kResourceTexture2D, true, 8, 8, 4,
         kFormatA8R8G8B8},
        {"a render target", 64, 64, 1, kFormatX8R8G8B8, kResourceRenderTarget, true, 64, 64, 1, kFormatX8R8G8B8},
        {"a size of 0 becomes 1", 0, 0, 1, kFormatA8R8G8B8, kResourceTexture2D, true, 1, 1, 1, kFormatA8R8G8B8},
        {"a format without a Direct3D 9 code asks for the default", 16, 16, 1, kFormatB8G8R8A8, kResourceTexture2D,
         true, 16, 16, 1, kFormatA8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, because the call changes it and one row's results must not
        // become the next row's request.
        TextureDescription description;
        description.width = c.width;
        description.height = c.height;
        description.mipLevels = c.levels;
        description.format = c.format;
        description.kind = c.kind;
        ASSERT_EQ(device->CheckTextureSupport(description), c.supported);
        EXPECT_EQ(description.width, c.wantWidth);
        EXPECT_EQ(description.height, c.wantHeight);
        EXPECT_EQ(description.mipLevels, c.wantLevels);
        EXPECT_EQ(description.format, c.wantFormat);
    }
}

}  // namespace
}  // namespace orv::render::d3d9::test
