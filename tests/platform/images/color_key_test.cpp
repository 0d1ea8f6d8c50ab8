// The colour key: exactly the pixels of the key's four channels become transparent black.
#include "platform/images/pixels/color_key.h"

#include <gtest/gtest.h>

#include "tests/support/builders/image_files.h"

namespace orv::platform::images {
namespace {

// A two-level image shows that the key is compared with alpha included, that the replaced pixels
// are counted over both levels (two plus one), and that block-compressed data is left alone.
TEST(ColorKey, OnlyTheKeyColourBecomesTransparentBlack) {
    Image image = test::ImageOf({3, 2, {0xFFFF00FF, 0xFEFF00FF, 0xFFFF00FE, 0x00FF00FF, 0xFFFF00FF, 0xFF000000}});
    image.levels.push_back(MakeBgraImage(1, 1, 0xFFFF00FF).levels[0]);
    image.info.mipLevels = 2;
    EXPECT_EQ(ApplyColorKey(&image, 0xFFFF00FF), 3u);
    EXPECT_EQ(test::PictureOf(image).argb,
              (std::vector<std::uint32_t>{0, 0xFEFF00FF, 0xFFFF00FE, 0x00FF00FF, 0, 0xFF000000}));
    EXPECT_EQ(test::PictureOf(image, 0, 1).argb[0], 0u);
    Image blocks = image;
    // The first level still holds a 0xFEFF00FF pixel, so the count of 0 comes from the block
    // format, not from a missing colour.
    blocks.info.format = PixelFormat::kDxt5;
    EXPECT_EQ(ApplyColorKey(&blocks, 0xFEFF00FF), 0u);
}

}  // namespace
}  // namespace orv::platform::images
