// Each reader on small files of our own writers: every layout it takes decodes to the picture
// written, and the header-only query gives the same description without the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <span>

#include "platform/images/readers/image_reader.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::platform::images {
namespace {

using test::Picture;

// Pictures made in memory are written as small files, read back with ReadImage and compared pixel
// by pixel with what the format can keep. Expect describes that loss, Quantise applies it to the
// written colour, and ExpectPicture makes the comparison within a tolerance. ReadImageInfo is run
// on the same bytes and must agree with the full read. Further tests build cut files, a hand-made
// BMP header and block-compressed DDS files, where the stored bytes themselves are compared.
std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// What a writer loses: the channels kept to `bits` bits (5: 5-bit colours), alpha dropped or cut to
// one bit, grey taken from green.
struct Expect {
    // Also the value that hasAlpha must have after reading; when false, each pixel is expected to
    // be opaque.
    bool alpha = true;
    // Quantise acts on 5 and 4; other values leave the colour channels as they are.
    int colourBits = 8;
    bool grey = false;
    int alphaBits = 8;
    int tolerance = 0;  // lossy files: the largest channel difference allowed
};

// Works out the pixel a correct reader should return for the written pixel c, both as 0xAARRGGBB,
// by repeating the format's rounding.
std::uint32_t Quantise(std::uint32_t c, const Expect& e) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // For grey, the green byte is taken for all three channels, whatever the shift.
        unsigned v = (e.grey ? c >> 8 : c >> shift) & 0xFF;
        if (e.colourBits == 5) {
            // Rounds to the nearest of 32 steps and widens back to 8 bits: 100 becomes (3100 +
            // 127) / 255 = 12, then (3060 + 15) / 31 = 99.
            const unsigned five = (v * 31 + 127) / 255;
            v = (five * 255 + 15) / 31;
        } else if (e.colourBits == 4) {
            // Four bits are cut off, not rounded, and the rest is repeated in both halves of the
            // byte: 0x9C gives 9 * 17 = 0x99.
            v = (v >> 4) * 17;
        }
        out |= v << shift;
    }
    // Alpha has its own depth, apart from the colours: 16-bit pixels may hold 5-bit colours with a
    // single alpha bit, which is set from 128 upwards.
    unsigned a = c >> 24;
    if (!e.alpha)
        a = 0xFF;
    else if (e.alphaBits == 1)
        a = a >= 128 ? 0xFF : 0;
    else if (e.alphaBits == 4)
        a = (a >> 4) * 17;
    return out | a << 24;
}

// Compares a one-level image with the picture it was written from. A failed ASSERT leaves just
// this function, so the caller goes on with its next check.
void ExpectPicture(const Picture& written, const Image& read, const Expect& e) {
    ASSERT_EQ(read.info.format, PixelFormat::kBgra8);
    const Picture got = test::PictureOf(read);
    ASSERT_EQ(got.width, written.width);
    ASSERT_EQ(got.height, written.height);
    // The largest difference and its place are kept, so a broken reader gives one message instead
    // of one for each pixel.
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < written.height; ++y)
        for (int x = 0; x < written.width; ++x) {
            const std::uint32_t want = Quantise(written.At(x, y), e), have = got.At(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                // The bytes are made signed before subtracting; unsigned values would wrap around
                // when the read channel is the larger one.
                const int d = std::abs(static_cast<int>(want >> shift & 0xFF) - static_cast<int>(have >> shift & 0xFF));
                if (d > worst) worst = d, wx = x, wy = y;
            }
        }
    EXPECT_LE(worst, e.tolerance) << "at " << wx << "," << wy << ": wrote " << std::hex << written.At(wx, wy)
                                  << ", read " << got.At(wx, wy);
}

struct FileCase {
    const char* name;
    FileFormat format;
    // Takes the picture and returns the whole file, so layouts with different writers and options
    // fit into one table.
    std::function<std::string(const Picture&)> write;
    Picture picture;
    Expect expect;
};

TEST(ImageReaders, EveryLayoutDecodesToThePictureWritten) {
    // The odd widths make rows end off a boundary: 13 pixels of 24 bits are 39 bytes, which BMP
    // pads to 40. A reader that forgets the padding would shift each following row.
    const Picture colours = test::Gradient(13, 7);
    const Picture opaque = test::Gradient(13, 7, false);
    // The colour counts fit the palettes they are meant for: 2 for 1-bit pixels, 16 for 4-bit and
    // 13 for 8-bit. Widths of 19 and 11 also leave the last byte of a 1-bit or 4-bit row partly
    // used.
    const Picture two = test::FewColours(19, 5, 2), sixteen = test::FewColours(11, 6, 16),
                  many = test::FewColours(9, 9, 13);
    using test::BmpOptions;
    using test::PngLayout;
    using test::TgaOptions;
    // Two rows are less plain than they look. A 32-bit BMP without bit fields must read as opaque
    // even though the picture has alpha, and the one naming a colour count gets 0x7FFFFFFF written
    // at offset 46, which a reader must not take for the size of a palette. The JPEG tolerances
    // allow for lossy coding, and the grey file, without colour conversion, gets the tighter one.
    const FileCase cases[] = {
        {"png rgba", FileFormat::kPng, [](const Picture& p) { return test::PngFile(p); }, colours, {}},
        {"png rgb",
         FileFormat::kPng,
         [](const Picture& p) { return test::PngFile(p, PngLayout::kRgb8); },
         colours,
         {.alpha = false}},
        {"png grey",
         FileFormat::kPng,
         [](const Picture& p) { return test::PngFile(p, PngLayout::kGrey8); },
         colours,
         {.alpha = false, .grey = true}},
        {"png palette",
         FileFormat::kPng,
         [](const Picture& p) { return test::PngFile(p, PngLayout::kPalette8); },
         many,
         {.alpha = false}},
        {"png 16-bit",
         FileFormat::kPng,
         [](const Picture& p) { return test::PngFile(p, PngLayout::kRgba16); },
         colours,
         {}},
        {"png interlaced",
         FileFormat::kPng,
         [](const Picture& p) { return test::PngFile(p, PngLayout::kInterlacedRgb8); },
         colours,
         {.alpha = false}},
        {"jpeg colour",
         FileFormat::kJpeg,
         [](const Picture& p) { return test::JpegFile(p, 100); },
         opaque,
         {.alpha = false, .tolerance = 20}},
        {"jpeg grey",
         FileFormat::kJpeg,
         [](const Picture& p) { return test::JpegFile(p, 100, true); },
         opaque,
         {.alpha = false, .grey = true, .tolerance = 3}},
        {"jpeg progressive",
         FileFormat::kJpeg,
         [](const Picture& p) { return test::JpegFile(p, 100, false, true); },
         opaque,
         {.alpha = false, .tolerance = 20}},
        {"bmp 1-bit",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 1}); },
         two,
         {.alpha = false}},
        {"bmp 4-bit",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 4}); },
         sixteen,
         {.alpha = false}},
        {"bmp 8-bit core header",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 8, .coreHeader = true}); },
         many,
         {.alpha = false}},
        {"bmp 16-bit",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 16}); },
         colours,
         {.alpha = false, .colourBits = 5}},
        {"bmp 16-bit fields",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 16, .bitFields = true}); },
         colours,
         {.colourBits = 4, .alphaBits = 4}},
        {"bmp 24-bit", FileFormat::kBmp, [](const Picture& p) { return test::BmpFile(p); }, colours, {.alpha = false}},
        {"bmp 24-bit top-down",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.topDown = true}); },
         colours,
         {.alpha = false}},
        {"bmp 32-bit naming a colour count",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 32}).replace(46, 4, "\xFF\xFF\xFF\x7F"); },
         colours,
         {.alpha = false}},
        {"bmp 32-bit",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 32}); },
         colours,
         {.alpha = false}},
        {"bmp 32-bit fields",
         FileFormat::kBmp,
         [](const Picture& p) { return test::BmpFile(p, BmpOptions{.bits = 32, .bitFields = true}); },
         colours,
         {}},
        {"tga 32-bit", FileFormat::kTga, [](const Picture& p) { return test::TgaFile(p); }, colours, {}},
        {"tga 24-bit top-down",
         FileFormat::kTga,
         [](const Picture& p) { return test::TgaFile(p, TgaOptions{.bits = 24, .topDown = true}); },
         colours,
         {.alpha = false}},
        {"tga 16-bit right-to-left",
         FileFormat::kTga,
         [](const Picture& p) { return test::TgaFile(p, TgaOptions{.bits = 16, .rightToLeft = true}); },
         colours,
         {.colourBits = 5, .alphaBits = 1}},
        {"tga 32-bit run-length",
         FileFormat::kTga,
         [](const Picture& p) { return test::TgaFile(p, TgaOptions{.runLength = true}); },
         many,
         {}},
        {"tga run-length gradient",
         FileFormat::kTga,
         [](const Picture& p) { return test::TgaFile(p, TgaOptions{.runLength = true, .topDown = true}); },
         colours,
         {}},
        {"tga colour-mapped run-length",
         FileFormat::kTga,
         [](const Picture& p) { return test::TgaFile(p, TgaOptions{.type = 1, .runLength = true}); },
         many,
         {.alpha = false}},
        {"tga grey",
         FileFormat::kTga,
         [](const Picture& p) { return test::TgaFile(p, TgaOptions{.type = 3}); },
         colours,
         {.alpha = false, .grey = true}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.write(c.picture);
        Image image;
        std::string error;
        ASSERT_TRUE(ReadImage(Span(bytes), &image, &error)) << error;
        EXPECT_EQ(image.info.file, c.format);
        // The flag follows what the layout can carry, not whether the picture has transparent
        // pixels.
        EXPECT_EQ(image.info.hasAlpha, c.expect.alpha);
        ExpectPicture(c.picture, image, c.expect);

        ImageInfo info;
        // The query starts from an empty ImageInfo, so its fields cannot be left over from the
        // full read above.
        ASSERT_TRUE(ReadImageInfo(Span(bytes), &info, &error)) << error;
        EXPECT_EQ(info.width, c.picture.width);
        EXPECT_EQ(info.height, c.picture.height);
        EXPECT_EQ(info.hasAlpha, c.expect.alpha);
        EXPECT_EQ(info.kind, ImageKind::k2D);
        EXPECT_EQ(info.mipLevels, 1);
    }
}

// A PNG with a transparent colour key chunk: that colour reads transparent, the rest opaque.
TEST(ImageReaders, PngTransparencyChunkGivesAlpha) {
    const Picture picture = test::FewColours(6, 4, 3);
    Image image;
    std::string error;
    // The file is a temporary string that lives until the end of this statement; the span over it
    // is valid for the call but must not be kept.
    ASSERT_TRUE(ReadImage(Span(test::PngFile(picture, test::PngLayout::kRgbWithTransparentColour)), &image, &error))
        << error;
    EXPECT_TRUE(image.info.hasAlpha);
    const Picture got = test::PictureOf(image);
    // The key is the picture's first colour. Pixels of that colour keep their red, green and blue
    // and lose just their alpha, so 0xFF123456 would read as 0x00123456.
    for (std::size_t i = 0; i < picture.argb.size(); ++i)
        EXPECT_EQ(got.argb[i], picture.argb[i] == picture.argb[0] ? picture.argb[i] & 0x00FFFFFF : picture.argb[i]);
}

// DDS files keep their kind, levels and block format; uncompressed masks become B, G, R, A.
TEST(ImageReaders, DdsKeepsKindLevelsAndFormat) {
    Image source = test::ImageOf(test::Gradient(8, 4));
    // A chain that stops early: 8 x 4, 4 x 2 and 2 x 1, without the final 1 x 1. The reader must
    // keep the three levels it finds.
    source.info.mipLevels = 3;
    source.levels.push_back(test::ImageOf(test::Gradient(4, 2)).levels[0]);
    source.levels.push_back(test::ImageOf(test::Gradient(2, 1)).levels[0]);
    struct Case {
        const char* name;
        test::DdsPixels pixels;
        Expect expect;
    };
    // These layouts are uncompressed and all end up as kBgra8; what differs is how much colour and
    // alpha survives.
    const Case cases[] = {{"A8R8G8B8", test::DdsPixels::kA8R8G8B8, {}},
                          {"X8R8G8B8", test::DdsPixels::kX8R8G8B8, {.alpha = false}},
                          {"A1R5G5B5", test::DdsPixels::kA1R5G5B5, {.colourBits = 5, .alphaBits = 1}},
                          {"L8", test::DdsPixels::kL8, {.alpha = false, .grey = true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(ReadImage(Span(test::DdsFile(source, c.pixels)), &image, &error)) << error;
        EXPECT_EQ(image.info.file, FileFormat::kDds);
        ASSERT_EQ(image.info.mipLevels, 3);
        EXPECT_EQ(image.info.hasAlpha, c.expect.alpha);
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(level);
            // ExpectPicture looks at a single picture, so each level is wrapped as a one-level
            // image of its own size: level 1 becomes 4 x 2.
            Image one;
            one.info = image.info;
            one.info.width = image.LevelWidth(level);
            one.info.height = image.LevelHeight(level);
            one.info.mipLevels = 1;
            // The level is taken by face and level number; a 2D image has just face 0.
            one.levels = {image.Level(0, level)};
            ExpectPicture(test::PictureOf(source, 0, level), one, c.expect);
        }
    }

    // Block-compressed cube and volume files: blocks kept byte for byte, faces and slices counted.
    for (ImageKind kind : {ImageKind::kCube, ImageKind::kVolume}) {
        Image blocks;
        blocks.info.kind = kind;
        blocks.info.format = PixelFormat::kDxt5;
        blocks.info.width = 8;
        blocks.info.height = 8;
        // Depth counts slices and belongs to volumes; a cube has six faces of depth 1.
        blocks.info.depth = kind == ImageKind::kVolume ? 4 : 1;
        blocks.info.mipLevels = 2;
        // The levels vector runs through the levels of one face before it goes on to the next. The
        // comparison below depends on this order.
        for (int face = 0; face < blocks.info.Faces(); ++face)
            for (int level = 0; level < 2; ++level) {
                // DXT5 takes 16 bytes for each 4 x 4 block, and a volume's depth halves with its
                // sides: level 0 is 8 x 8 x 4 = 256 bytes, level 1 is 4 x 4 x 2 = 32.
                std::vector<std::uint8_t> level_bytes(LevelBytes(PixelFormat::kDxt5, blocks.LevelWidth(level),
                                                                 blocks.LevelHeight(level), blocks.LevelDepth(level)));
                // The pattern depends on position, face and level, so swapped faces or shifted
                // data show up as a difference.
                for (std::size_t i = 0; i < level_bytes.size(); ++i)
                    level_bytes[i] = static_cast<std::uint8_t>(i * 7 + face + level);
                blocks.levels.push_back(level_bytes);
            }
        const std::string file = test::DdsFile(blocks);
        Image image;
        std::string error;
        ASSERT_TRUE(ReadImage(Span(file), &image, &error)) << error;
        EXPECT_EQ(image.info.kind, kind);
        EXPECT_EQ(image.info.format, PixelFormat::kDxt5);
        EXPECT_EQ(image.info.depth, blocks.info.depth);
        // Compares the compressed bytes without decoding, which would hide a change that happens
        // to give the same colours.
        EXPECT_EQ(image.levels, blocks.levels);
        ImageInfo info;
        ASSERT_TRUE(ReadImageInfo(Span(file), &info, &error));
        EXPECT_EQ(info.kind, kind);
        EXPECT_EQ(info.mipLevels, 2);
    }
}

// The header-only query of the compressed formats reads only the header: a file cut inside its
// pixel data still describes itself, while reading it fails. (BMP, TGA and DDS queries also check
// that the pixel data is all there, which costs nothing.)
TEST(ImageReaders, InfoNeedsOnlyTheHeader) {
    const test::Picture picture = test::Gradient(40, 30);
    for (const std::string& whole : {test::PngFile(picture), test::JpegFile(picture)}) {
        // Taking 40 bytes off the end removes pixel data and the end marker but leaves the header
        // whole.
        const std::string cut = whole.substr(0, whole.size() - 40);
        ImageInfo info;
        std::string error;
        Image image;
        // The failed read comes first to show that the same bytes are really incomplete; the query
        // must then succeed on them.
        EXPECT_FALSE(ReadImage(Span(cut), &image, &error));
        ASSERT_TRUE(ReadImageInfo(Span(cut), &info, &error)) << error;
        EXPECT_EQ(info.width, 40);
        EXPECT_EQ(info.height, 30);
    }
}

// A 52-byte info header holds the red, green and blue masks; with alpha bit fields the alpha mask
// follows the header. A file that ends before it is refused, never read past its end.
TEST(ImageReaders, BmpAlphaMaskFollowsAShortHeader) {
    // Appends the lowest bytes first, so one helper serves both the 2-byte and the 4-byte fields
    // of the header.
    auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
        return out;
    };
    // The file is 14 + 52 + 4 + 4 = 74 bytes: file header, info header, alpha mask and one pixel.
    // The pixels therefore start at 70, after the mask. Compression 6 is the kind of bit fields
    // that includes alpha.
    const std::string header = "BM" + le(14 + 52 + 4 + 4, 4) + le(0, 4) + le(14 + 52 + 4, 4) + le(52, 4) + le(1, 4) +
                               le(1, 4) + le(1, 2) + le(32, 2) + le(6, 4) + le(4, 4) + le(0, 4) + le(0, 4) + le(0, 4) +
                               le(0, 4) + le(0x00FF0000, 4) + le(0x0000FF00, 4) + le(0x000000FF, 4);
    // Guards the hand-made header: a field of the wrong width would shift the alpha mask and make
    // the results below meaningless.
    ASSERT_EQ(header.size(), 14u + 52u);
    // The pixel 0x80123456 is split by the masks into alpha 80, red 12, green 34 and blue 56,
    // which are stored as B, G, R, A.
    const std::string file = header + le(0xFF000000u, 4) + le(0x80123456u, 4);
    Image image;
    std::string error;
    ASSERT_TRUE(ReadImage(Span(file), &image, &error)) << error;
    EXPECT_TRUE(image.info.hasAlpha);
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(std::vector<std::uint8_t>(image.levels[0].begin(), image.levels[0].end()),
              (std::vector<std::uint8_t>{0x56, 0x34, 0x12, 0x80}));

    // The header alone still promises an alpha mask behind it, so the reader has to check the
    // length before it fetches those four bytes.
    EXPECT_FALSE(ReadImage(Span(header), &image, &error));
    EXPECT_NE(error.find("the file ends inside its bit fields"), std::string::npos) << error;
}

TEST(ImageReaders, FilesAreReadWhole) {
    const test::ScratchFolder scratch;  // goes with the file when the test ends, passed or failed
    const std::string path = scratch.File("read_whole.bmp");
    const std::string bytes = test::BmpFile(test::Gradient(5, 5));
    ASSERT_TRUE(test::WriteBytes(path, bytes));
    std::vector<std::uint8_t> read;
    std::string error;
    ASSERT_TRUE(ReadFileBytes(path, &read, &error)) << error;
    // The comparison covers length and content, so zero bytes or line ends inside the file must
    // come through unchanged.
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    EXPECT_FALSE(ReadFileBytes(path + ".missing", &read, &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // A folder can be opened like a file on some systems and fails only when it is read, so a
    // successful open is not enough.
    EXPECT_FALSE(ReadFileBytes(scratch.path().string(), &read, &error));
}

}  // namespace
}  // namespace orv::platform::images
