// Every reader refuses damaged and forged headers with its own words, before it allocates for
// them: sizes past the caps, sizes the file's bytes cannot hold, and fields the format does not
// define.
#include <gtest/gtest.h>
#include <zlib.h>

#include <span>

#include "platform/images/readers/image_reader.h"
#include "tests/support/builders/image_files.h"

namespace orv::platform::images {
namespace {

// Small valid files from the test writers are damaged in one place each, by cutting them short or
// by overwriting header fields at fixed offsets, and are then handed to ReadImage through
// ExpectRefused. The helpers at the top build the patches: integers in either byte order, and PNG
// or JPEG headers that claim another size. Each test keeps a table of cases for one format, and
// the expected words show which check refused the file. That matters because a file damaged for
// one reason could otherwise pass the test by failing for another.
std::string Le32(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    return out;
}

// PNG stores its integers with the high byte first, while the BMP and DDS fields patched here have
// the low byte first and use Le32.
std::string Be32(std::uint32_t v) {
    std::string out;
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    return out;
}

// The bytes with `patch` written at `offset`.
std::string Patched(std::string bytes, std::size_t offset, const std::string& patch) {
    // As many bytes are replaced as the patch holds, so the file keeps its length while the patch
    // fits inside it. A one-byte patch such as "\x02" changes just the low byte of a little-endian
    // field. Patches with zero bytes need an explicit length, since a plain literal would end at
    // the first zero.
    bytes.replace(offset, patch.size(), patch);
    return bytes;
}

// A PNG whose header chunk gives the size, its checksum made right.
std::string PngSized(std::string png, std::uint32_t width, std::uint32_t height) {
    // After the 8-byte signature come the chunk's length and type, 4 bytes each, so the width lies
    // at 16 and the height at 20.
    png = Patched(Patched(png, 16, Be32(width)), 20, Be32(height));
    // A PNG checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12, which puts the checksum itself at 29. Without the new value the reader would stop
    // at the checksum and never judge the size.
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    return Patched(png, 29, Be32(crc));
}

// A PNG whose first chunk of the type has a wrong checksum.
std::string PngChunkChecksumBroken(std::string png, const std::string& type) {
    const std::size_t at = png.find(type);
    // The chunk's data length stands in the four bytes before its type, high byte first. Each char
    // goes through uint8_t first, because a negative char would spread its sign over the higher
    // bits.
    const std::uint32_t length = static_cast<std::uint32_t>(static_cast<std::uint8_t>(png[at - 4])) << 24 |
                                 static_cast<std::uint8_t>(png[at - 3]) << 16 |
                                 static_cast<std::uint8_t>(png[at - 2]) << 8 | static_cast<std::uint8_t>(png[at - 1]);
    // The checksum follows the 4-byte type and the data; one flipped bit in its first byte is
    // enough to make it wrong.
    png[at + 4 + length] ^= 0x01;
    return png;
}

// A JPEG whose frame header gives the size.
std::string JpegSized(std::string jpeg, unsigned width, unsigned height) {
    // FF C0 opens a baseline frame header. Two marker bytes, two length bytes and one precision
    // byte come before the size, hence the offset of 5.
    const std::size_t frame = jpeg.find("\xFF\xC0");
    // JPEG puts the height before the width, both high byte first: 8000 is written as 1F 40.
    const std::string size = {static_cast<char>(height >> 8), static_cast<char>(height & 0xFF),
                              static_cast<char>(width >> 8), static_cast<char>(width & 0xFF)};
    return Patched(jpeg, frame + 5, size);
}

// One damaged file and the words it must be refused with. The case owns its bytes, so the span
// that ExpectRefused makes over them stays valid for the whole read.
struct DamageCase {
    const char* name;
    std::string bytes;
    std::string error;  // the reason given, or a part of it for the libraries' own words
};

void ExpectRefused(const DamageCase& c) {
    SCOPED_TRACE(c.name);
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    Image image;
    std::string error;
    EXPECT_FALSE(ReadImage(span, &image, &error));
    // The expected text may be just a part of the message. An entry such as "PNG: " therefore
    // proves which reader refused the file, not why.
    EXPECT_NE(error.find(c.error), std::string::npos) << "the error was: " << error;
    // A refusal must not leave pixel levels behind in the caller's image.
    EXPECT_TRUE(image.levels.empty());
}

TEST(DamagedImageFiles, BmpRefusesWhatItCannotHold) {
    const std::string bmp = test::BmpFile(test::Gradient(4, 3));
    const std::string palette = test::BmpFile(test::FewColours(4, 3, 3), {.bits = 8});
    // With bit fields the channel masks start right after the 14-byte file header and the 40-byte
    // info header, at offset 54, where a case below breaks the first one.
    const std::string fields = test::BmpFile(test::Gradient(4, 3), {.bits = 32, .bitFields = true});
    // The sizes are picked to reach one limit at a time. 16384 x 16384 keeps to the side limit,
    // but at 4 bytes a pixel takes 1 GiB and fails on memory. 8000 x 8000 takes 256,000,000 bytes,
    // just under 256 MiB, so the missing pixel data must stop it. The height 0x80000000 is the
    // lowest 32-bit number, which has no positive counterpart; negative heights mark top-down
    // files, so a reader has to cope with taking its size.
    const DamageCase cases[] = {
        {"cut header", bmp.substr(0, 20), "BMP: the file ends inside its header"},
        {"header size", Patched(bmp, 14, Le32(41)), "BMP: unknown info header of 41 bytes"},
        {"planes", Patched(bmp, 26, "\x02"), "BMP: 2 planes (only 1 is defined)"},
        {"pixel size", Patched(bmp, 28, "\x07"), "BMP: 7 bits per pixel is not a BMP pixel size"},
        {"run-length", Patched(bmp, 30, Le32(1)), "BMP: run-length compressed files are not supported"},
        {"compression", Patched(bmp, 30, Le32(9)), "BMP: unknown compression 9"},
        {"bit fields on 24 bits", Patched(bmp, 30, Le32(3)), "BMP: bit fields on 24-bit pixels"},
        {"broken bit fields", Patched(fields, 54, Le32(0x00FF00FF)),
         "BMP: bit fields that are not contiguous or overlap"},
        {"no width", Patched(bmp, 18, Le32(0)), "BMP: the image has no pixels (0 x 3)"},
        {"wide", Patched(bmp, 18, Le32(100000)), "BMP: the image is 100000 x 3 pixels, more than 16384 on a side"},
        {"most negative height", Patched(bmp, 22, Le32(0x80000000u)), "more than 16384 on a side"},
        {"large", Patched(Patched(bmp, 18, Le32(16384)), 22, Le32(16384)), "more than the 256 MiB an image may take"},
        {"short pixels", bmp.substr(0, bmp.size() - 1), "BMP: the pixel data ends before the last row"},
        {"forged size", Patched(Patched(bmp, 18, Le32(8000)), 22, Le32(8000)),
         "BMP: the pixel data ends before the last row"},
        {"pixel offset", Patched(bmp, 10, Le32(0x7FFFFFFF)), "BMP: the pixel data starts past the end of the file"},
        {"palette count", Patched(palette, 46, Le32(300)), "BMP: a palette of 300 colours for 8-bit pixels"},
        {"cut palette", Patched(palette, 46, Le32(200)), "BMP: the file ends inside its palette"},
    };
    for (const DamageCase& c : cases) ExpectRefused(c);
}

TEST(DamagedImageFiles, TgaRefusesWhatItCannotHold) {
    const std::string tga = test::TgaFile(test::Gradient(4, 3));
    const std::string mapped = test::TgaFile(test::FewColours(4, 3, 3), {.type = 1});
    const std::string runs = test::TgaFile(test::FewColours(40, 30, 2), {.runLength = true});
    // TGA has no signature, so a header that is cut or has an unknown image type is reported as no
    // known format, not as a broken TGA. The forged sides are 0x2000 = 8192, which at 4 bytes a
    // pixel make exactly 256 MiB; the limit lets that pass, and the length of the data decides.
    // The forged run-length file fails with the plain pixel-data words, unlike the run-length file
    // that is merely cut.
    const DamageCase cases[] = {
        {"cut header", tga.substr(0, 17), "not an image file of a known format (PNG, JPEG, BMP, TGA, DDS)"},
        {"image type", Patched(tga, 2, "\x05"), "not an image file of a known format"},
        {"pixel size", Patched(tga, 16, "\x07"), "TGA: 7-bit true-colour pixels"},
        {"grey pixel size", Patched(Patched(tga, 2, "\x03"), 16, "\x18"), "TGA: 24-bit grey pixels"},
        {"no width", Patched(tga, 12, std::string(2, '\0')), "TGA: the image has no pixels (0 x 3)"},
        {"colour map missing", Patched(mapped, 1, std::string(1, '\0')),
         "TGA: a colour-mapped image without a colour map"},
        {"colour map entries", Patched(mapped, 7, "\x0C"), "TGA: 12-bit colour-map entries"},
        {"index size", Patched(mapped, 16, "\x18"), "TGA: 24-bit colour-map indices"},
        {"cut colour map", Patched(mapped, 5, "\xFF\x7F"), "TGA: the file ends inside its colour map"},
        {"identification past the end", Patched(tga, 0, "\xFF").substr(0, 100),
         "TGA: the file ends inside its colour map"},
        {"short pixels", tga.substr(0, tga.size() - 1), "TGA: the pixel data ends before the last pixel"},
        {"forged size", Patched(tga, 12, std::string("\x00\x20\x00\x20", 4)),
         "TGA: the pixel data ends before the last pixel"},
        {"short runs", runs.substr(0, runs.size() - 2), "TGA: the run-length data ends before the last pixel"},
        {"forged run-length size", Patched(runs, 12, std::string("\x00\x20\x00\x20", 4)),
         "TGA: the pixel data ends before the last pixel"},
    };
    for (const DamageCase& c : cases) ExpectRefused(c);
}

TEST(DamagedImageFiles, DdsRefusesWhatItCannotHold) {
    // Two levels, 8 x 4 and 4 x 2, so that cutting the last byte damages level 1 and leaves level
    // 0 whole.
    Image chain = test::ImageOf(test::Gradient(8, 4));
    chain.info.mipLevels = 2;
    chain.levels.push_back(test::ImageOf(test::Gradient(4, 2)).levels[0]);
    const std::string dds = test::DdsFile(chain);
    Image cubeImage;
    cubeImage.info.kind = ImageKind::kCube;
    cubeImage.info.format = PixelFormat::kDxt1;
    cubeImage.info.width = cubeImage.info.height = 4;
    // A 4 x 4 DXT1 face is a single block of 8 bytes, so removing the file's last 8 bytes takes
    // away face 5 exactly.
    cubeImage.levels.assign(6, std::vector<std::uint8_t>(8, 0x55));
    const std::string cube = test::DdsFile(cubeImage);
    Image volumeImage = cubeImage;
    volumeImage.info.kind = ImageKind::kVolume;
    volumeImage.info.depth = 2;
    // A volume keeps the slices of a level together: two slices of one 8-byte block make one level
    // of 16 bytes.
    volumeImage.levels.assign(1, std::vector<std::uint8_t>(16, 0x55));
    const std::string volume = test::DdsFile(volumeImage);
    // Height is at offset 12, width at 16, depth at 24 and the level count at 28. An 8 x 4 image
    // has at most 4 levels (8, 4, 2 and 1 wide), so 10 is refused. The volume of 1024 on each side
    // needs 512 MiB even at half a byte a pixel, while the forged cube of 4096 x 4096 needs 8 MiB
    // a face and is stopped by the file's length instead.
    const DamageCase cases[] = {
        {"cut header", dds.substr(0, 100), "DDS: the file ends inside its header"},
        {"header size", Patched(dds, 4, Le32(123)), "DDS: the header's sizes are not 124 and 32"},
        {"no width", Patched(dds, 16, Le32(0)), "DDS: the image has no pixels (0 x 4)"},
        {"wide", Patched(dds, 16, Le32(20000)), "DDS: the image is 20000 x 4 pixels, more than 16384 on a side"},
        {"five faces", Patched(cube, 113, "\x7E"), "DDS: a cube map without all six faces"},
        {"cube not square", Patched(cube, 16, Le32(8)), "DDS: a cube map whose faces are not square"},
        {"volume without slices", Patched(volume, 24, Le32(0)), "DDS: a volume of 0 slices (1 to 2048)"},
        {"large volume", Patched(Patched(Patched(volume, 12, Le32(1024)), 16, Le32(1024)), 24, Le32(1024)),
         "DDS: the image takes more than the 256 MiB an image may take"},
        {"levels", Patched(dds, 28, Le32(10)), "DDS: 10 mip levels, more than the 4 of a full chain"},
        {"extended header", Patched(cube, 84, "DX10"), "DDS: files with the extended (DX10) header are not supported"},
        {"format code", Patched(cube, 84, Le32(113)), "DDS: pixel format code 113 is not supported"},
        {"pixel size", Patched(dds, 88, Le32(64)), "DDS: 64-bit uncompressed pixels are not supported"},
        {"overlapping masks", Patched(dds, 96, Le32(0x00FFFF00)),
         "DDS: channel masks that are empty, overlap or pass the 32-bit pixel"},
        {"mask past the pixel", Patched(Patched(dds, 88, Le32(16)), 104, Le32(0)),
         "channel masks that are empty, overlap or pass the 16-bit pixel"},
        {"no kind of pixel", Patched(dds, 80, Le32(0)),
         "DDS: a pixel format that is neither RGB, luminance, alpha nor DXT"},
        {"cut level", dds.substr(0, dds.size() - 1), "DDS: the file ends inside level 1 of face 0"},
        {"cut face", cube.substr(0, cube.size() - 8), "DDS: the file ends inside level 0 of face 5"},
        {"forged size", Patched(Patched(cube, 12, Le32(4096)), 16, Le32(4096)),
         "DDS: the file ends inside level 0 of face 0"},
    };
    for (const DamageCase& c : cases) ExpectRefused(c);
}

TEST(DamagedImageFiles, PngRefusesWhatItCannotHold) {
    const std::string png = test::PngFile(test::Gradient(16, 16));
    // 16000 x 16000 at 4 bytes a pixel passes the memory limit, whereas 8000 x 8000 stays below it
    // and has to be refused because so short a file cannot hold that many pixels.
    const DamageCase cases[] = {
        {"signature only", png.substr(0, 8), "PNG: the file ends inside its data"},
        {"cut pixels", png.substr(0, png.size() - 30), "PNG: "},
        {"header checksum", Patched(png, 29, "\x01\x02\x03\x04"), "PNG: IHDR: CRC error"},
        {"pixel data checksum", PngChunkChecksumBroken(png, "IDAT"), "PNG: IDAT: CRC error"},
        {"no width", PngSized(png, 0, 16), "PNG: "},
        {"wide", PngSized(png, 20000, 16), "PNG: "},
        {"large", PngSized(png, 16000, 16000), "more than the 256 MiB an image may take"},
        {"forged size", PngSized(png, 8000, 8000), "PNG: the file is too short to hold 8000 x 8000 pixels"},
    };
    for (const DamageCase& c : cases) ExpectRefused(c);
}

TEST(DamagedImageFiles, JpegRefusesWhatItCannotHold) {
    const std::string jpeg = test::JpegFile(test::Gradient(32, 32));
    // The 8000 x 8000 case stays within both size limits, so it is the scan data running out that
    // refuses it, with the same words as the cut scan.
    const DamageCase cases[] = {
        {"start only", jpeg.substr(0, 3), "JPEG: "},
        {"cut scan", jpeg.substr(0, jpeg.size() - 40), "JPEG: the file ends early"},
        {"forged size", JpegSized(jpeg, 8000, 8000), "JPEG: the file ends early"},
        {"wide", JpegSized(jpeg, 20000, 16), "JPEG: the image is 20000 x 16 pixels, more than 16384 on a side"},
        {"no height", JpegSized(jpeg, 16, 0), "JPEG: "},
    };
    for (const DamageCase& c : cases) ExpectRefused(c);
}

TEST(DamagedImageFiles, UnknownBytesAreNoImage) {
    // The empty string checks a span of no bytes; the 40 zero bytes are longer than a TGA header,
    // so length alone must not make them pass for one.
    for (const std::string& bytes : {std::string(), std::string("GIF89a"), std::string(40, '\0')})
        ExpectRefused({"unknown", bytes, "not an image file of a known format (PNG, JPEG, BMP, TGA, DDS)"});
}

}  // namespace
}  // namespace orv::platform::images
