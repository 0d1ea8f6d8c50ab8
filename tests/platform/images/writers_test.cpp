// The writers, each checked by reading its file back, and the readers of icon, cursor, GIF and PCX
// files (on files of giflib and of our own writers), with the damaged icon files they refuse.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/images/readers/image_reader.h"
#include "platform/images/writers/image_writer.h"
#include "tests/support/builders/image_files.h"

namespace orv::platform::images {
namespace {

using test::Picture;

// The result only points into the string, so the string has to outlive its use. Passing a
// temporary, as in Span(gif.substr(...)), works because the temporary lives until the end of the
// full expression holding the read.
std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The alpha flag is set by hand after the image is built, so the caller decides it whatever the
// pixels hold. A failed write is recorded but does not stop the test: the bytes gathered so far
// are still returned.
std::string Encoded(FileFormat format, const Picture& picture, bool alpha) {
    Image image = test::ImageOf(picture);
    image.info.hasAlpha = alpha;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeImage(format, image, &bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
}

Picture ReadAs(FileFormat format, const std::string& bytes) {
    Image image;
    std::string error;
    EXPECT_TRUE(ReadImageAs(format, Span(bytes), &image, &error)) << error;
    // A failed read may leave no levels to take a picture from. The empty Picture returned then
    // fails the size check in ExpectSamePixels instead.
    return image.levels.empty() ? Picture{} : test::PictureOf(image);
}

// Every channel within `tolerance`; alpha compared only when `alpha`.
void ExpectSamePixels(const Picture& expected, const Picture& got, int tolerance, bool alpha) {
    // These two checks leave only this helper, not the calling test. They must come before the
    // loop, which indexes the pixels read with positions of the expected picture.
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);
    int worst = 0;
    // Pixels are 0xAARRGGBB, so shifts 0, 8 and 16 reach blue, green and red, and 24 reaches
    // alpha. Keeping the largest difference gives one failure per picture rather than one per
    // channel.
    for (std::size_t i = 0; i < expected.argb.size(); ++i)
        for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
            const int a = static_cast<int>(expected.argb[i] >> shift & 0xFF),
                      b = static_cast<int>(got.argb[i] >> shift & 0xFF);
            worst = std::max(worst, std::abs(a - b));
        }
    EXPECT_LE(worst, tolerance);
}

TEST(ImageWriters, EachFormatReadsBackThePixelsItWrote) {
    // Odd sizes exercise row padding: 13 pixels of three bytes make 39 bytes, which a format with
    // rows aligned to four bytes has to fill up to 40.
    const Picture opaque = test::Gradient(13, 7, false), translucent = test::Gradient(13, 7, true);
    struct Case {
        const char* name;
        FileFormat format;
        bool alpha;
        int tolerance;
    };
    // JPEG is lossy, so it alone gets a tolerance; every other format must give back the exact
    // values. The alpha column picks the source picture, the flag given to the writer and whether
    // alpha is compared.
    const Case cases[] = {
        {"bmp", FileFormat::kBmp, false, 0},          {"png rgb", FileFormat::kPng, false, 0},
        {"png rgba", FileFormat::kPng, true, 0},      {"jpeg", FileFormat::kJpeg, false, 24},
        {"tga 24", FileFormat::kTga, false, 0},       {"tga 32", FileFormat::kTga, true, 0},
        {"pcx 3 planes", FileFormat::kPcx, false, 0}, {"pcx 4 planes", FileFormat::kPcx, true, 0},
        {"ico", FileFormat::kIco, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture& picture = c.alpha ? translucent : opaque;
        const std::string file = Encoded(c.format, picture, c.alpha);
        ExpectSamePixels(picture, ReadAs(c.format, file), c.tolerance, c.alpha);
        // Files of the formats that carry a signature are also told apart by their contents.
        if (c.format != FileFormat::kIco && c.format != FileFormat::kPcx) {
            Image detected;
            std::string error;
            EXPECT_TRUE(ReadImage(Span(file), &detected, &error)) << error;
            EXPECT_EQ(detected.info.file, c.format);
        }
    }
}

TEST(ImageWriters, FormatsAndSizesThatAreNotWrittenAreRefused) {
    const Image small = test::ImageOf(test::Gradient(4, 4));
    // One pixel wider than an icon allows: an icon's directory keeps each side in a single byte,
    // where 0 stands for 256.
    const Image wide = MakeBgraImage(257, 1);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(EncodeImage(FileFormat::kGif, small, &bytes, &error));
    EXPECT_FALSE(EncodeImage(FileFormat::kDds, small, &bytes, &error));
    EXPECT_FALSE(EncodeImage(FileFormat::kIco, wide, &bytes, &error));
    EXPECT_NE(error.find("256"), std::string::npos);
    Image empty;
    EXPECT_FALSE(EncodeImage(FileFormat::kBmp, empty, &bytes, &error));
}

TEST(IconReader, TheMaskMakesPixelsTransparentAndACursorReadsAsAnIcon) {
    Picture picture = test::Gradient(16, 16, false);
    // The first 16 pixels are row 0, so alpha becomes 0 there while row 1 keeps its opaque
    // colours. The checks below look at one pixel on each side of that border.
    for (int x = 0; x < 16; ++x) picture.argb[static_cast<std::size_t>(x)] = 0;  // top row: transparent
    const std::string icon = Encoded(FileFormat::kIco, picture, true);
    const Picture read = ReadAs(FileFormat::kIco, icon);
    ASSERT_EQ(read.width, 16);
    EXPECT_EQ(read.At(3, 0) >> 24, 0u);
    EXPECT_EQ(read.At(3, 1), picture.At(3, 1));
    std::string cursor = icon;
    // Byte 2 is the low byte of the little-endian type word, 1 for an icon and 2 for a cursor.
    // Nothing else in the file changes, so the pixels must match those of the icon.
    cursor[2] = 2;  // the directory's type: a cursor
    EXPECT_EQ(ReadAs(FileFormat::kIco, cursor).argb, read.argb);
}

TEST(IconReader, AnEntryThatReachesPastTheFileOrAShortImageIsRefused) {
    const std::string icon = Encoded(FileFormat::kIco, test::Gradient(16, 16, true), true);
    // Takes its bytes by value, so each case damages its own copy of the icon. The value is stored
    // little-endian: 0x7FFFFFFF becomes FF FF FF 7F.
    auto patched32 = [](std::string bytes, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    // Offsets used here: a 6-byte directory header with the image count at 4, then a 16-byte entry
    // with the byte count at 14 and the data offset at 18, then the bitmap header at 22 with its
    // height 8 bytes in. That height counts colour and mask rows together, 32 for this icon, so 2
    // * 200 claims 200 rows and 31 cannot be halved. Ten bytes cut the entry short, while the 40
    // zeros keep the file with no image from failing merely for its length.
    const Case cases[] = {
        {"truncated", icon.substr(0, icon.size() - 100), "lies beyond"},
        {"oversized byte count", patched32(icon, 14, 0x7FFFFFFF), "lies beyond"},
        {"offset past the end", patched32(icon, 18, static_cast<std::uint32_t>(icon.size())), "lies beyond"},
        {"directory only", icon.substr(0, 10), "directory"},
        {"no image", patched32(icon, 4, 0).substr(0, 22) + std::string(40, '\0'), "no image"},
        {"rows beyond the image", patched32(icon, 22 + 8, 2 * 200), "pixel data ends"},
        {"odd height", patched32(icon, 22 + 8, 31), "rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        EXPECT_FALSE(ReadImageAs(FileFormat::kIco, Span(c.bytes), &image, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The image is new in each case, so a level found here could only come from the refused
        // read.
        EXPECT_TRUE(image.levels.empty());
    }
}

TEST(GifReader, TheFirstFrameReadsWithItsTransparentIndexAndInterlace) {
    // Nine rows bring in all four interlace passes: rows 0 and 8, then 4, then 2 and 6, then 1, 3,
    // 5 and 7. A reader that ignored the flag would return the rows in that order.
    const Picture picture = test::FewColours(11, 9, 5);
    ExpectSamePixels(picture, ReadAs(FileFormat::kGif, test::GifFile(picture)), 0, true);
    ExpectSamePixels(picture, ReadAs(FileFormat::kGif, test::GifFile(picture, {.interlaced = true})), 0, true);
    // Index 0 is the top-left pixel's colour: it becomes transparent everywhere.
    const Picture keyed = ReadAs(FileFormat::kGif, test::GifFile(picture, {.transparentIndex = 0}));
    for (std::size_t i = 0; i < picture.argb.size(); ++i)
        EXPECT_EQ(keyed.argb[i] >> 24, picture.argb[i] == picture.argb[0] ? 0u : 0xFFu);
    // A frame placed on a larger screen: the screen's size, transparent around the frame.
    const Picture placed = ReadAs(FileFormat::kGif, test::GifFile(picture, {.left = 2, .top = 3}));
    // The screen is as wide as the left offset plus the frame, 2 + 11 = 13. The frame's own
    // top-left pixel therefore turns up at (2, 3).
    ASSERT_EQ(placed.width, 13);
    EXPECT_EQ(placed.At(0, 0) >> 24, 0u);
    EXPECT_EQ(placed.At(2, 3), picture.At(0, 0));
    // A file cut inside its data.
    const std::string gif = test::GifFile(picture);
    Image image;
    std::string error;
    EXPECT_FALSE(ReadImageAs(FileFormat::kGif, Span(gif.substr(0, gif.size() / 2)), &image, &error));
}

TEST(PcxReader, APalettedFileReadsAndACutOneIsRefused) {
    Picture picture = test::FewColours(7, 5, 6);
    const std::string pcx = test::PcxPalettedFile(picture);
    ExpectSamePixels(picture, ReadAs(FileFormat::kPcx, pcx), 0, true);
    Image image;
    std::string error;
    // The 256-colour palette is found by counting back from the end of the file, a marker byte and
    // 768 bytes of colours. Losing the last 10 bytes puts the marker out of place, hence an error
    // about the palette rather than the pixels.
    EXPECT_FALSE(ReadImageAs(FileFormat::kPcx, Span(pcx.substr(0, pcx.size() - 10)), &image, &error));
    EXPECT_NE(error.find("palette"), std::string::npos) << error;
    const std::string planes = Encoded(FileFormat::kPcx, test::Gradient(9, 4, false), false);
    // A PCX header takes 128 bytes, so only 12 bytes of packed rows remain for a picture of 9 x 4
    // pixels in three planes.
    EXPECT_FALSE(ReadImageAs(FileFormat::kPcx, Span(planes.substr(0, 140)), &image, &error));
    EXPECT_NE(error.find("ends"), std::string::npos) << error;
}

}  // namespace
}  // namespace orv::platform::images
