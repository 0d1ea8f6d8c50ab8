// Box filtering: the chain's level sizes, the averages of each step, and scaling to a power of two.
#include "platform/images/pixels/resample.h"

#include <gtest/gtest.h>

#include "tests/support/builders/image_files.h"

namespace orv::platform::images {
namespace {

TEST(MipChains, LevelSizesHalveDownToOnePixel) {
    struct Case {
        int width, height, depth;
        int levels;  // of the full chain
    };
    const Case cases[] = {{1, 1, 1, 1}, {128, 64, 1, 8}, {5, 3, 1, 3}, {1, 16, 1, 5}, {8, 4, 2, 4}, {2, 2, 16, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.depth);
        Image image = MakeBgraImage(c.width, c.height * c.depth, 0xFF204060);
        image.info.height = c.height;
        image.info.depth = c.depth;
        if (c.depth > 1) image.info.kind = ImageKind::kVolume;
        ASSERT_TRUE(BuildMipChain(&image, 0));
        ASSERT_EQ(image.info.mipLevels, c.levels);
        ASSERT_EQ(image.levels.size(), static_cast<std::size_t>(c.levels));
        for (int level = 0; level < c.levels; ++level) {
            EXPECT_EQ(image.levels[level].size(), LevelBytes(PixelFormat::kBgra8, image.LevelWidth(level),
                                                             image.LevelHeight(level), image.LevelDepth(level)));
            // A flat colour stays the same colour at every level.
            EXPECT_EQ(test::PictureOf(image, 0, level).At(0, 0), 0xFF204060u);
        }
        EXPECT_EQ(image.LevelWidth(c.levels - 1) * image.LevelHeight(c.levels - 1) * image.LevelDepth(c.levels - 1), 1);
        EXPECT_FALSE(BuildMipChain(&image, c.levels + 1));
    }
}

TEST(MipChains, EachStepAveragesTwoByTwo) {
    test::Picture picture{4,
                          2,
                          {0x10203040, 0x30405060, 0x00000000, 0xFFFFFFFF,  //
                           0x50607080, 0x70809001, 0xFF000000, 0x00FFFFFF}};
    Image image = test::ImageOf(picture);
    ASSERT_TRUE(BuildMipChain(&image, 3));
    // Level 1: channel by channel averages, rounded to nearest.
    const test::Picture one = test::PictureOf(image, 0, 1);
    ASSERT_EQ(one.argb.size(), 2u);
    EXPECT_EQ(one.argb[0], 0x40506048u);  // blue: (0x40 + 0x60 + 0x80 + 0x01) / 4 = 72.25
    EXPECT_EQ(one.argb[1], 0x80808080u);  // 510 / 4 = 127.5 rounds up
    // Level 2 averages level 1.
    EXPECT_EQ(test::PictureOf(image, 0, 2).argb[0], 0x60687064u);
    // A cube's faces are filtered each on its own.
    Image cube = MakeBgraImage(2, 2, 0xFF0000FF);
    cube.info.kind = ImageKind::kCube;
    for (int face = 1; face < 6; ++face) cube.levels.push_back(MakeBgraImage(2, 2, 0xFF000000u | face).levels[0]);
    ASSERT_TRUE(BuildMipChain(&cube, 0));
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(test::PictureOf(cube, face, 1).argb[0], face == 0 ? 0xFF0000FFu : 0xFF000000u | face);
    Image blocks = cube;
    blocks.info.format = PixelFormat::kDxt5;
    EXPECT_FALSE(BuildMipChain(&blocks, 0));
}

TEST(Resizing, ScalingToAPowerOfTwoKeepsFlatAreas) {
    // Left half red, right half blue, 100 x 50.
    test::Picture picture{100, 50, {}};
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) picture.argb.push_back(x < 50 ? 0xFFFF0000u : 0xFF0000FFu);
    Image image = test::ImageOf(picture);
    ASSERT_TRUE(ResizeImage(&image, 128, 64));
    const test::Picture got = test::PictureOf(image);
    ASSERT_EQ(got.width, 128);
    ASSERT_EQ(got.height, 64);
    EXPECT_EQ(got.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(got.At(63, 63), 0xFFFF0000u);
    EXPECT_EQ(got.At(64, 0), 0xFF0000FFu);
    EXPECT_EQ(got.At(127, 63), 0xFF0000FFu);
    // Shrinking averages: 4 x 1 to 1 x 1.
    Image row = test::ImageOf({4, 1, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}});
    ASSERT_TRUE(ResizeImage(&row, 1, 1));
    EXPECT_EQ(test::PictureOf(row).argb[0], 0xFF808080u);
    EXPECT_FALSE(ResizeImage(&row, 0, 1));
    EXPECT_FALSE(ResizeImage(&row, kMaxDimension + 1, 1));
}

}  // namespace
}  // namespace orv::platform::images
