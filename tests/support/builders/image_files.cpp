/*
 * Makes small test pictures and encodes them in memory as PNG, JPEG, BMP, TGA, DDS, GIF and PCX
 * files. A picture holds its pixels row by row from the top as 32-bit words with alpha in the high
 * byte, then red, green and blue, and the encoders pick them apart with Channel. PNG, JPEG and GIF
 * go through libpng, libjpeg and giflib, while the other formats are laid out by hand with Put16
 * and Put32. The indexed forms share PaletteOf, which numbers colours by first appearance. The
 * encoders return the file as a byte string, which WriteBytes can put on disk.
 */
#include "tests/support/builders/image_files.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace orv::test {
namespace images = platform::images;
namespace {

// Writes the low byte first and drops bits above 16: 0x1234 becomes 34 12. Shifting makes the
// result the same on any machine.
void Put16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
}
unsigned Channel(std::uint32_t argb, int shift) { return argb >> shift & 0xFF; }

// The picture's colours in order of appearance, and each pixel's index among them.
std::vector<std::uint32_t> PaletteOf(const Picture& picture, std::vector<int>* indices) {
    // Appends to indices, so the caller passes an empty vector. Alpha is part of the colour here:
    // two pixels that differ in alpha alone take two entries.
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, int> seen;
    for (std::uint32_t c : picture.argb) {
        // The size before the push is the index a new colour will get; emplace leaves a known
        // colour's index as it was. Colours A, B, A give indices 0, 1, 0.
        auto [it, added] = seen.emplace(c, static_cast<int>(palette.size()));
        if (added) palette.push_back(c);
        indices->push_back(it->second);
    }
    return palette;
}

void PngWrite(png_structp png, png_bytep data, std::size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
// Nothing is buffered, but the function has to exist: given null, libpng would use its own flush,
// which takes the output pointer for a stdio file.
void PngFlush(png_structp) {}

// Adding 127, half the divisor, rounds to the nearest step instead of down: 128 gives 4095 / 255 =
// 16, and 255 gives 31.
unsigned To5(unsigned c) { return (c * 31 + 127) / 255; }
unsigned To6(unsigned c) { return (c * 63 + 127) / 255; }

}  // namespace

// Red grows to the right, green downwards and blue along the diagonal, so swapped channels or
// flipped axes show up in a comparison.
Picture Gradient(int width, int height, bool alpha) {
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A side of one pixel has no range to spread over and would divide by zero, so the
            // middle value 128 stands in.
            const unsigned r = width > 1 ? x * 255 / (width - 1) : 128, g = height > 1 ? y * 255 / (height - 1) : 128;
            // The largest x + y is width + height - 2, which brings blue to 255 in the last
            // corner. The mask keeps alpha between 128 and 255: x + y = 10 gives 255 - (130 &
            // 0x7F) = 253.
            const unsigned b = width + height > 2 ? (x + y) * 255 / (width + height - 2) : 128,
                           a = alpha ? 255 - ((x + y) * 13 & 0x7F) : 255;
            p.argb.push_back(a << 24 | r << 16 | g << 8 | b);
        }
    return p;
}

// The index moves on by three from one row to the next. With four colours the pixel at (2, 1)
// takes entry (2 + 3) % 4 = 1. The final % 16 keeps larger counts inside the table; colours must
// not be 0.
Picture FewColours(int width, int height, int colours) {
    static const std::uint32_t kColours[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF808000,
                                             0xFF008080, 0xFF800080, 0xFF123456, 0xFF654321, 0xFFABCDEF, 0xFF0F0F0F,
                                             0xFFF0F0F0, 0xFF7F7F7F, 0xFF3C5A78, 0xFFC0FFEE};
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.argb.push_back(kColours[(x + 3 * y) % colours % 16]);
    return p;
}

Picture PictureOf(const images::Image& image, int face, int level) {
    // A volume's slices are stacked below one another: a level of 4 x 4 x 2 becomes a picture 4
    // wide and 8 high.
    Picture p{image.LevelWidth(level), image.LevelHeight(level) * image.LevelDepth(level), {}};
    const std::vector<std::uint8_t>& bytes = image.Level(face, level);
    // Takes four bytes per pixel, so the image has to be in a 32-bit format, not a
    // block-compressed one.
    p.argb.resize(bytes.size() / 4);
    std::memcpy(p.argb.data(), bytes.data(), p.argb.size() * 4);
    return p;
}

// Fills the first level alone. The picture's pixel list must match its width and height, because
// the copy is sized by the list.
images::Image ImageOf(const Picture& picture) {
    images::Image image = images::MakeBgraImage(picture.width, picture.height);
    std::memcpy(image.levels[0].data(), picture.argb.data(), picture.argb.size() * 4);
    return image;
}

std::string PngFile(const Picture& picture, PngLayout layout) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a failed encode ends the process instead of
    // returning half a file.
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    const int w = picture.width, h = picture.height;
    // A layout that none of the conditions below names stays 8-bit RGBA without interlacing.
    int type = PNG_COLOR_TYPE_RGB_ALPHA, depth = 8, interlace = PNG_INTERLACE_NONE;
    if (layout == PngLayout::kRgb8 || layout == PngLayout::kInterlacedRgb8 ||
        layout == PngLayout::kRgbWithTransparentColour)
        type = PNG_COLOR_TYPE_RGB;
    if (layout == PngLayout::kGrey8) type = PNG_COLOR_TYPE_GRAY;
    if (layout == PngLayout::kPalette8) type = PNG_COLOR_TYPE_PALETTE;
    if (layout == PngLayout::kRgba16) depth = 16;
    if (layout == PngLayout::kInterlacedRgb8) interlace = PNG_INTERLACE_ADAM7;
    png_set_IHDR(png, info, w, h, depth, type, interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<int> indices;
    // Fills indices, which the pixel loop reads later. Alpha is left out of the palette, so
    // colours differing in alpha alone become equal entries.
    if (layout == PngLayout::kPalette8) {
        std::vector<png_color> colours;
        for (std::uint32_t c : PaletteOf(picture, &indices))
            colours.push_back({static_cast<png_byte>(Channel(c, 16)), static_cast<png_byte>(Channel(c, 8)),
                               static_cast<png_byte>(Channel(c, 0))});
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (layout == PngLayout::kRgbWithTransparentColour) {
        // The colour of the top-left pixel is transparent.
        png_color_16 key{};
        key.red = static_cast<png_uint_16>(Channel(picture.argb[0], 16));
        key.green = static_cast<png_uint_16>(Channel(picture.argb[0], 8));
        key.blue = static_cast<png_uint_16>(Channel(picture.argb[0], 0));
        // For an RGB file the transparency chunk holds one colour instead of a list of alphas,
        // hence the null list. A pixel anywhere with that colour becomes transparent too.
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // Writes the chunks that precede the pixels, so the palette and the transparent colour must be
    // set by now.
    png_write_info(png, info);
    const int channels = type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    // Sized for whole bytes per sample: 3 x 2 pixels of 16-bit RGBA take 3 * 2 * 4 * 2 = 48 bytes.
    // The row pointers point into this block, so it must not be resized afterwards.
    std::vector<png_byte> rows(static_cast<std::size_t>(w) * h * channels * (depth / 8));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < h; ++y) {
        png_bytep row = rows.data() + static_cast<std::size_t>(y) * w * channels * (depth / 8);
        pointers.push_back(row);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = picture.At(x, y);
            const unsigned values[4] = {Channel(c, 16), Channel(c, 8), Channel(c, 0), Channel(c, 24)};
            for (int k = 0; k < channels; ++k) {
                // Grey takes the green channel as it is, not a weighted mix, so a test can predict
                // the exact value.
                const unsigned v = type == PNG_COLOR_TYPE_GRAY      ? values[1]
                                   : type == PNG_COLOR_TYPE_PALETTE ? static_cast<unsigned>(indices[y * w + x])
                                                                    : values[k];
                if (depth == 16) {
                    // Repeating the byte multiplies by 257, which maps 255 to the full 65535 and
                    // lets a reader that keeps the high byte get the original value back.
                    row[(x * channels + k) * 2] = static_cast<png_byte>(v);  // high byte; low byte = same
                    row[(x * channels + k) * 2 + 1] = static_cast<png_byte>(v);
                } else {
                    row[x * channels + k] = static_cast<png_byte>(v);
                }
            }
        }
    }
    // Takes the whole set of rows at once because libpng runs over them several times when the
    // file is interlaced.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string JpegFile(const Picture& picture, int quality, bool grey, bool progressive) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // Must be set before the compressor is created, since creation can already report an error.
    // The standard handler ends the process on a fatal one.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the memory itself and enlarges it as needed; it belongs
    // to this function afterwards.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(picture.width);
    c.image_height = static_cast<JDIMENSION>(picture.height);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and progressive
    // mode change the defaults and so come after.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.width) * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t v = picture.At(x, y);
            // Grey input has one sample per pixel, again the green channel, and uses just the
            // first third of the row buffer.
            if (grey) {
                row[x] = static_cast<JSAMPLE>(Channel(v, 8));
            } else {
                row[3 * x] = static_cast<JSAMPLE>(Channel(v, 16));
                row[3 * x + 1] = static_cast<JSAMPLE>(Channel(v, 8));
                row[3 * x + 2] = static_cast<JSAMPLE>(Channel(v, 0));
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&c, &pointer, 1);
    }
    // Buffer and size get their final values here, so the bytes are copied out after this call and
    // before the free.
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

std::string BmpFile(const Picture& picture, const BmpOptions& options) {
    const int w = picture.width, h = picture.height, bits = options.bits;
    std::vector<int> indices;
    std::vector<std::uint32_t> palette;
    // The picture may have at most 2^bits colours, which is not checked here; a larger index would
    // not fit its pixel.
    if (bits <= 8) palette = PaletteOf(picture, &indices);
    const std::size_t entryBytes = options.coreHeader ? 3 : 4;
    const std::size_t headerBytes = options.coreHeader ? 12 : 40;
    const std::size_t masksBytes = options.bitFields ? 16 : 0;
    const std::size_t paletteBytes = palette.size() * entryBytes;
    // Rows are padded to a multiple of four bytes: five pixels of 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes.
    const std::size_t stride = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
    // The pixels follow the 14-byte file header, the info header, the masks and the palette. Four
    // colours with the 40-byte header give 14 + 40 + 0 + 16 = 70. The writes below must add up to
    // this number.
    const std::size_t offset = 14 + headerBytes + masksBytes + paletteBytes;
    std::string out = "BM";
    Put32(out, static_cast<std::uint32_t>(offset + stride * h));
    Put32(out, 0);
    Put32(out, static_cast<std::uint32_t>(offset));
    Put32(out, static_cast<std::uint32_t>(headerBytes));
    if (options.coreHeader) {
        Put16(out, w);
        Put16(out, h);
        Put16(out, 1);
        Put16(out, bits);
    } else {
        Put32(out, static_cast<std::uint32_t>(w));
        // A negative height tells the reader that the rows start at the top, matching the row
        // order chosen in the pixel loop.
        Put32(out, static_cast<std::uint32_t>(options.topDown ? -h : h));
        Put16(out, 1);
        Put16(out, bits);
        Put32(out, options.bitFields ? 6 : 0);  // alpha bit fields: four masks follow
        Put32(out, static_cast<std::uint32_t>(stride * h));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, static_cast<std::uint32_t>(palette.size()));
        Put32(out, 0);
    }
    // The masks stand in the order red, green, blue, alpha and must agree with the packing in the
    // pixel loop.
    if (options.bitFields) {
        if (bits == 16) {
            for (std::uint32_t m : {0x0F00u, 0x00F0u, 0x000Fu, 0xF000u}) Put32(out, m);  // A4R4G4B4
        } else {
            for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(out, m);
        }
    }
    // Entries are stored blue first. The fourth, zero byte exists with the 40-byte header alone,
    // in step with entryBytes.
    for (std::uint32_t c : palette) {
        out.push_back(static_cast<char>(Channel(c, 0)));
        out.push_back(static_cast<char>(Channel(c, 8)));
        out.push_back(static_cast<char>(Channel(c, 16)));
        if (!options.coreHeader) out.push_back(0);
    }
    for (int row = 0; row < h; ++row) {
        const int y = options.topDown ? row : h - 1 - row;
        // Starting from zeros gives clean padding and lets several small pixels be combined into
        // one byte with |=.
        std::string line(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = picture.At(x, y);
            unsigned char* p = reinterpret_cast<unsigned char*>(line.data());
            switch (bits) {
                case 1:
                case 4:
                case 8: {
                    const int perByte = 8 / bits;
                    // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and
                    // x = 1 by 0; at 1 bit, x = 2 shifts by 5.
                    p[x / perByte] |= static_cast<unsigned char>(indices[y * w + x] << (8 - bits * (x % perByte + 1)));
                    break;
                }
                case 16: {
                    // With masks, the top four bits of the channels are kept: 0xFF123456 becomes
                    // 0xF135. Without them the pixel is 5-5-5 and the top bit stays clear.
                    const unsigned v = options.bitFields
                                           ? (Channel(c, 24) >> 4) << 12 | (Channel(c, 16) >> 4) << 8 |
                                                 (Channel(c, 8) >> 4) << 4 | Channel(c, 0) >> 4
                                           : To5(Channel(c, 16)) << 10 | To5(Channel(c, 8)) << 5 | To5(Channel(c, 0));
                    p[2 * x] = static_cast<unsigned char>(v);
                    p[2 * x + 1] = static_cast<unsigned char>(v >> 8);
                    break;
                }
                case 24:
                    p[3 * x] = static_cast<unsigned char>(Channel(c, 0));
                    p[3 * x + 1] = static_cast<unsigned char>(Channel(c, 8));
                    p[3 * x + 2] = static_cast<unsigned char>(Channel(c, 16));
                    break;
                default:
                    for (int k = 0; k < 4; ++k) p[4 * x + k] = static_cast<unsigned char>(Channel(c, 8 * k));
                    break;
            }
        }
        out += line;
    }
    return out;
}

std::string TgaFile(const Picture& picture, const TgaOptions& options) {
    const int w = picture.width, h = picture.height;
    std::vector<int> indices;
    std::vector<std::uint32_t> palette;
    if (options.type == 1) palette = PaletteOf(picture, &indices);
    // Palette and grey files have one byte per pixel whatever bits the options ask for.
    const int bits = options.type == 1 || options.type == 3 ? 8 : options.bits;
    std::string out;
    out.push_back(3);  // an identification field of 3 bytes
    out.push_back(options.type == 1 ? 1 : 0);
    // The run-length variant of a type is that type plus 8, so true colour 2 becomes 10.
    out.push_back(static_cast<char>(options.type + (options.runLength ? 8 : 0)));
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(palette.size()));
    out.push_back(options.type == 1 ? 24 : 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, w);
    Put16(out, h);
    out.push_back(static_cast<char>(bits));
    // The descriptor's low four bits count the alpha bits, and the flags above them give the
    // direction: a 32-bit top-down file gets 0x28.
    const int alphaBits = bits == 32 ? 8 : bits == 16 ? 1 : 0;
    out.push_back(static_cast<char>(alphaBits | (options.rightToLeft ? 0x10 : 0) | (options.topDown ? 0x20 : 0)));
    // Its three characters must match the length in the first header byte, or a reader would look
    // for palette and pixels at the wrong place.
    out += "id!";
    for (std::uint32_t c : palette)
        for (int shift : {0, 8, 16}) out.push_back(static_cast<char>(Channel(c, shift)));
    // The pixels in file order.
    std::vector<std::string> pixels;
    // Keeping a pixel's bytes together as one string lets the run-length code below compare and
    // copy whole pixels without knowing their size.
    for (int row = 0; row < h; ++row) {
        const int y = options.topDown ? row : h - 1 - row;
        for (int column = 0; column < w; ++column) {
            const int x = options.rightToLeft ? w - 1 - column : column;
            const std::uint32_t c = picture.At(x, y);
            std::string p;
            if (options.type == 1) {
                p.push_back(static_cast<char>(indices[y * w + x]));
            } else if (options.type == 3) {
                p.push_back(static_cast<char>(Channel(c, 8)));
            } else if (bits == 16) {
                // Alpha has one bit here: 128 and above counts as opaque.
                Put16(p, (Channel(c, 24) >= 128 ? 0x8000u : 0u) | To5(Channel(c, 16)) << 10 | To5(Channel(c, 8)) << 5 |
                             To5(Channel(c, 0)));
            } else {
                for (int k = 0; k < bits / 8; ++k) p.push_back(static_cast<char>(Channel(c, 8 * k)));
            }
            pixels.push_back(p);
        }
    }
    if (!options.runLength) {
        for (const std::string& p : pixels) out += p;
        return out;
    }
    // Runs of equal pixels become run packets, the rest raw packets (up to 128 pixels each).
    for (std::size_t i = 0; i < pixels.size();) {
        // The list is flat, so a packet may run on from one row into the next. The header holds
        // the count less one: five equal pixels give 0x80 | 4 = 0x84.
        std::size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<char>(0x80 | (run - 1)));
            out += pixels[i];
            i += run;
            continue;
        }
        // A raw packet stops before a pair of equal pixels so that the pair can open a run. A, B,
        // C, C becomes a raw packet of two and a run of two.
        std::size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1]))
            ++raw;
        out.push_back(static_cast<char>(raw - 1));
        for (std::size_t k = 0; k < raw; ++k) out += pixels[i + k];
        i += raw;
    }
    return out;
}

// The header is the four-byte mark plus 124 bytes: 28 of sizes and flags, 44 reserved, 32 of pixel
// format, 8 of capabilities and 12 zeros. Block-compressed levels are copied unchanged and ignore
// the pixels argument; the others are read as 32-bit pixels and repacked.
std::string DdsFile(const images::Image& image, DdsPixels pixels) {
    const images::ImageInfo& info = image.info;
    const bool compressed = images::IsBlockCompressed(info.format);
    std::string out = "DDS ";
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
    if (info.mipLevels > 1) flags |= 0x20000;
    if (info.kind == images::ImageKind::kVolume) flags |= 0x800000;
    Put32(out, 124);
    Put32(out, flags);
    Put32(out, static_cast<std::uint32_t>(info.height));
    Put32(out, static_cast<std::uint32_t>(info.width));
    Put32(out, 0);  // pitch or linear size (the reader computes its own)
    Put32(out, info.kind == images::ImageKind::kVolume ? static_cast<std::uint32_t>(info.depth) : 0);
    Put32(out, info.mipLevels > 1 ? static_cast<std::uint32_t>(info.mipLevels) : 0);
    out.append(44, '\0');
    Put32(out, 32);
    int bytesPerPixel = 4;
    if (compressed) {
        Put32(out, 0x4);
        // The format's numeric value picks the code, so this list must keep the order of the
        // enumeration.
        const char* codes[] = {"", "DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
        out += codes[static_cast<int>(info.format)];
        // The bit count and four masks have no meaning beside a four-character code, but their 20
        // bytes still fill the 32-byte block.
        out.append(20, '\0');
    } else {
        struct Layout {
            std::uint32_t flags, bits, r, g, b, a;
        };
        // Indexed by the value of DdsPixels, so a row's position matters. The masks must also
        // agree with the packing in the switch further down.
        const Layout layouts[] = {{0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                                  {0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0},
                                  {0x40, 16, 0xF800, 0x07E0, 0x001F, 0},
                                  {0x41, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
                                  {0x20000, 8, 0xFF, 0, 0, 0},
                                  {0x2, 8, 0, 0, 0, 0xFF}};
        const Layout& l = layouts[static_cast<int>(pixels)];
        for (std::uint32_t v : {l.flags, 0u, l.bits, l.r, l.g, l.b, l.a}) Put32(out, v);
        bytesPerPixel = static_cast<int>(l.bits / 8);
    }
    std::uint32_t caps = 0x1000;  // texture
    if (info.mipLevels > 1) caps |= 0x400008;
    std::uint32_t caps2 = 0;
    // Marks a cube map and declares its six faces present.
    if (info.kind == images::ImageKind::kCube) caps2 = 0x200 | 0xFC00;
    if (info.kind == images::ImageKind::kVolume) caps2 = 0x200000;
    Put32(out, caps);
    Put32(out, caps2);
    out.append(12, '\0');
    for (const std::vector<std::uint8_t>& level : image.levels) {
        if (compressed) {
            out.append(reinterpret_cast<const char*>(level.data()), level.size());
            continue;
        }
        for (std::size_t i = 0; i < level.size(); i += 4) {
            std::uint32_t c;
            std::memcpy(&c, &level[i], 4);
            // Layouts the switch does not name keep the word as it is, so the fourth byte carries
            // the alpha even where the alpha mask is zero.
            std::uint32_t v = c;
            switch (pixels) {
                case DdsPixels::kR5G6B5:
                    v = To5(Channel(c, 16)) << 11 | To6(Channel(c, 8)) << 5 | To5(Channel(c, 0));
                    break;
                case DdsPixels::kA1R5G5B5:
                    v = (Channel(c, 24) >= 128 ? 0x8000u : 0u) | To5(Channel(c, 16)) << 10 | To5(Channel(c, 8)) << 5 |
                        To5(Channel(c, 0));
                    break;
                case DdsPixels::kL8:
                    v = Channel(c, 8);
                    break;
                case DdsPixels::kA8:
                    v = Channel(c, 24);
                    break;
                default:
                    break;
            }
            // Writes the low bytes of v, low byte first, as many as the layout's bit count asks
            // for.
            for (int k = 0; k < bytesPerPixel; ++k) out.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
        }
    }
    return out;
}

namespace {

int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    // giflib takes any count other than the requested one as a failed write.
    return length;
}

}  // namespace

std::string GifFile(const Picture& picture, const GifOptions& options) {
    std::vector<int> indices;
    std::vector<std::uint32_t> palette = PaletteOf(picture, &indices);
    if (palette.size() > 256) throw std::runtime_error("GifFile: more than 256 colours");
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (gif == nullptr) throw std::runtime_error("GifFile: giflib does not start");
    // giflib accepts colour maps whose size is a power of two, so the table is fixed at 256 and
    // unused entries stay black.
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = GifColorType{static_cast<GifByteType>(Channel(palette[i], 16)),
                                  static_cast<GifByteType>(Channel(palette[i], 8)),
                                  static_cast<GifByteType>(Channel(palette[i], 0))};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // The screen grows by the offset so that the shifted frame still fits: 10 pixels at left 3
    // need a width of 13.
    const int screenWidth = picture.width + options.left, screenHeight = picture.height + options.top;
    // After the first failure the later writes are skipped through ok, yet control still reaches
    // the cleanup, and the exception is thrown after it.
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map) != GIF_ERROR;
    if (ok && options.transparentIndex >= 0) {
        // The first byte switches transparency on, the next two are a delay of zero, and the last
        // is the transparent index. The block applies to the image that follows it, so it is
        // written first.
        const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(options.transparentIndex)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
    }
    ok = ok && EGifPutImageDesc(gif, options.left, options.top, picture.width, picture.height, options.interlaced,
                                nullptr) != GIF_ERROR;
    std::vector<int> order;
    if (options.interlaced) {
        // giflib writes lines in the order it gets them, so the four interlace passes are laid out
        // here. Ten rows go out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < picture.height; y += step) order.push_back(y);
    } else {
        for (int y = 0; y < picture.height; ++y) order.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(picture.width));
    for (const int y : order) {
        for (int x = 0; x < picture.width; ++x)
            line[static_cast<std::size_t>(x)] =
                static_cast<GifPixelType>(indices[static_cast<std::size_t>(y * picture.width + x)]);
        ok = ok && EGifPutLine(gif, line.data(), picture.width) != GIF_ERROR;
    }
    // Closing writes the end of the file into out, so the string is complete from here on. The map
    // is freed separately because giflib works with its own copy.
    EGifCloseFile(gif, nullptr);
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("GifFile: giflib failed");
    return out;
}

std::string PcxPalettedFile(const Picture& picture) {
    std::vector<int> indices;
    std::vector<std::uint32_t> palette = PaletteOf(picture, &indices);
    if (palette.size() > 256) throw std::runtime_error("PcxPalettedFile: more than 256 colours");
    // PCX lines have an even number of bytes, so a width of 5 is stored as 6; the extra column
    // gets index 0.
    const unsigned lineBytes = (static_cast<unsigned>(picture.width) + 1) & ~1u;
    std::string out;
    out.push_back(10);
    out.push_back(5);
    out.push_back(1);
    out.push_back(8);
    Put16(out, 0);
    Put16(out, 0);
    // The header stores the last column and row, not the size, hence the minus one.
    Put16(out, static_cast<unsigned>(picture.width - 1));
    Put16(out, static_cast<unsigned>(picture.height - 1));
    Put16(out, 72);
    Put16(out, 72);
    out.append(49, '\0');
    out.push_back(1);
    Put16(out, lineBytes);
    Put16(out, 1);
    out.append(58, '\0');
    for (int y = 0; y < picture.height; ++y)
        for (unsigned x = 0; x < lineBytes; ++x) {
            // Every index as a run of one, so that indices of 192 and above are written as runs.
            const int index =
                x < static_cast<unsigned>(picture.width) ? indices[static_cast<std::size_t>(y * picture.width) + x] : 0;
            out.push_back(static_cast<char>(0xC1));
            out.push_back(static_cast<char>(index));
        }
    // Marks the palette, which readers look for 769 bytes before the end of the file. The full 256
    // entries are therefore written even for fewer colours.
    out.push_back(12);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t c = i < palette.size() ? palette[i] : 0;
        out.push_back(static_cast<char>(Channel(c, 16)));
        out.push_back(static_cast<char>(Channel(c, 8)));
        out.push_back(static_cast<char>(Channel(c, 0)));
    }
    return out;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the condition so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may fail to reach the disk until then.
    return std::fclose(file) == 0 && ok;
}

}  // namespace orv::test
