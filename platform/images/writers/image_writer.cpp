// The writers of our own formats (BMP, TGA, PCX, ICO) and the choice of a writer by format.
#include "platform/images/writers/image_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orv::platform::images {
namespace {

// Appends values to a byte vector that it borrows, low byte first, the order that all four formats
// here use. The vector belongs to the caller and must outlive the Out.
class Out {
 public:
    // With `fresh` false the bytes already in the vector stay and new ones follow them; EncodeIco
    // needs this to write behind its header.
    explicit Out(std::vector<std::uint8_t>* bytes, bool fresh = true) : bytes_(bytes) {
        if (fresh) bytes_->clear();
    }
    void U8(unsigned v) { bytes_->push_back(static_cast<std::uint8_t>(v)); }
    // Bits above the sixteenth are dropped without notice, so callers must pass values up to
    // 65535; EncodeImage keeps wider sides away from TGA and PCX for this reason.
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Zeros(std::size_t count) { bytes_->insert(bytes_->end(), count, 0); }

 private:
    std::vector<std::uint8_t>* bytes_;
};

// The four bytes B, G, R, A of one pixel in the first level. Nothing is range-checked here:
// EncodeImage has already compared the level's size with width and height.
const std::uint8_t* Pixel(const Image& image, int x, int y) {
    return image.levels.front().data() + (static_cast<std::size_t>(y) * image.info.width + x) * 4;
}

// A 24-bit bottom-up BMP: the 14-byte file header, the 40-byte info header and rows padded to 4.
void EncodeBmp(const Image& image, std::vector<std::uint8_t>* bytes) {
    const int width = image.info.width, height = image.info.height;
    // Rounds the row up to a multiple of 4: a width of 5 has 15 colour bytes, 15 + 3 = 18, and
    // clearing the low two bits gives 16, so one padding byte follows.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(height);
    Out out(bytes);
    out.U8('B');
    out.U8('M');
    out.U32(54 + pixelBytes);
    out.U32(0);
    out.U32(54);
    out.U32(40);
    out.U32(static_cast<std::uint32_t>(width));
    // A positive height tells readers that the rows run from the bottom, so the loop below must
    // start with the last row.
    out.U32(static_cast<std::uint32_t>(height));
    out.U16(1);
    out.U16(24);
    out.U32(0);
    out.U32(pixelBytes);
    out.Zeros(16);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = Pixel(image, x, y);
            out.U8(p[0]);
            out.U8(p[1]);
            out.U8(p[2]);
        }
        out.Zeros(stride - static_cast<std::uint32_t>(width) * 3);
    }
}

// An uncompressed true-colour TGA, rows from the top (descriptor bit 5), 32 bits with alpha or 24.
void EncodeTga(const Image& image, std::vector<std::uint8_t>* bytes) {
    const bool alpha = image.info.hasAlpha;
    Out out(bytes);
    out.U8(0);
    out.U8(0);
    out.U8(2);
    out.Zeros(5);
    out.U16(0);
    out.U16(0);
    out.U16(static_cast<unsigned>(image.info.width));
    out.U16(static_cast<unsigned>(image.info.height));
    out.U8(alpha ? 32 : 24);
    // The low four bits give the number of alpha bits. ReadTga treats a 32-bit pixel as opaque
    // when they are 0, so the 8 is needed for alpha to survive.
    out.U8(0x20 | (alpha ? 8 : 0));
    for (int y = 0; y < image.info.height; ++y)
        for (int x = 0; x < image.info.width; ++x) {
            const std::uint8_t* p = Pixel(image, x, y);
            for (int c = 0; c < (alpha ? 4 : 3); ++c) out.U8(p[c]);
        }
}

// One plane line, run-length encoded; runs stop at the line's end.
void PutPcxLine(Out& out, const std::vector<std::uint8_t>& line) {
    for (std::size_t i = 0; i < line.size();) {
        // A count has only six bits, hence the limit of 63: 100 bytes of 0x10 become FF 10 (63 of
        // them) and E5 10 (37).
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
        // A byte with both top bits set is read as a count, so a single pixel byte of that kind
        // needs a count of 1 before it: 0xC5 is stored as C1 C5, while a lone 0x10 is stored as it
        // is.
        if (run > 1 || (line[i] & 0xC0) == 0xC0) out.U8(0xC0 | static_cast<unsigned>(run));
        out.U8(line[i]);
        i += run;
    }
}

// 8 bits in 3 planes (red, green, blue), or 4 with alpha; plane lines of an even byte count.
void EncodePcx(const Image& image, std::vector<std::uint8_t>* bytes) {
    const int width = image.info.width, height = image.info.height, planes = image.info.hasAlpha ? 4 : 3;
    const unsigned lineBytes = (static_cast<unsigned>(width) + 1) & ~1u;
    Out out(bytes);
    out.U8(10);
    out.U8(5);
    out.U8(1);
    out.U8(8);
    out.U16(0);
    out.U16(0);
    // The header holds the last column and row, counted from 0, not the size.
    out.U16(static_cast<unsigned>(width - 1));
    out.U16(static_cast<unsigned>(height - 1));
    out.U16(72);
    out.U16(72);
    out.Zeros(48);
    out.U8(0);
    out.U8(static_cast<unsigned>(planes));
    out.U16(lineBytes);
    out.U16(1);
    // Fills the header up to its fixed 128 bytes, where the pixel data starts.
    out.Zeros(58);
    static constexpr int kChannel[4] = {2, 1, 0, 3};  // red, green, blue, alpha in B, G, R, A
    // The buffer serves every plane line. For an odd width its last byte is never assigned and
    // stays 0 as padding.
    std::vector<std::uint8_t> line(lineBytes, 0);
    for (int y = 0; y < height; ++y)
        for (int plane = 0; plane < planes; ++plane) {
            for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = Pixel(image, x, y)[kChannel[plane]];
            PutPcxLine(out, line);
        }
}

// One 32-bit image: colour rows with alpha, then the mask (set where alpha is 0), both bottom-up.
void EncodeIco(const Image& image, std::vector<std::uint8_t>* bytes) {
    const int width = image.info.width, height = image.info.height;
    // One bit per pixel, rounded up to whole 32-bit words: a width of 33 takes 2 words, 8 bytes.
    const std::uint32_t maskStride = ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
    // The info header counts as part of the image: 16 x 16 gives 40 + 1024 + 64 = 1128.
    const std::uint32_t imageBytes =
        40 + static_cast<std::uint32_t>(width * height * 4) + maskStride * static_cast<std::uint32_t>(height);
    *bytes = IconFileHeader(width, height, 32, imageBytes);
    Out out(bytes, false);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = Pixel(image, x, y);
            // Without alpha the stored fourth byte is ignored and 0xFF written, so the picture
            // stays opaque.
            for (int c = 0; c < 4; ++c) out.U8(image.info.hasAlpha || c < 3 ? p[c] : 0xFF);
        }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        // The leftmost pixel takes the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            if (image.info.hasAlpha && Pixel(image, x, y)[3] == 0)
                row[static_cast<std::size_t>(x / 8)] |= 0x80 >> (x % 8);
        for (const std::uint8_t b : row) out.U8(b);
    }
}

}  // namespace

std::vector<std::uint8_t> IconFileHeader(int width, int height, int bits, std::uint32_t imageBytes) {
    std::vector<std::uint8_t> bytes;
    Out out(&bytes);
    out.U16(0);
    out.U16(1);  // an icon
    out.U16(1);  // one image
    // The directory has one byte per side, where 0 stands for 256.
    out.U8(width == 256 ? 0 : static_cast<unsigned>(width));
    out.U8(height == 256 ? 0 : static_cast<unsigned>(height));
    out.U8(0);
    out.U8(0);
    out.U16(1);
    out.U16(static_cast<unsigned>(bits));
    out.U32(imageBytes);
    out.U32(22);
    out.U32(40);
    out.U32(static_cast<std::uint32_t>(width));
    out.U32(static_cast<std::uint32_t>(height * 2));
    out.U16(1);
    out.U16(static_cast<unsigned>(bits));
    out.Zeros(24);
    return bytes;
}

bool EncodeImage(FileFormat format, const Image& image, std::vector<std::uint8_t>* bytes, std::string* error,
                 int jpegQuality) {
    const ImageInfo& info = image.info;
    // The order matters: `levels` must be known not to be empty before front() is called. The
    // encoders index pixels relying on these checks.
    if (info.kind != ImageKind::k2D || info.format != PixelFormat::kBgra8 || image.levels.empty() ||
        image.levels.front().size() != LevelBytes(PixelFormat::kBgra8, info.width, info.height) || info.width <= 0 ||
        info.height <= 0) {
        *error = "only a decoded 2D picture can be written";
        return false;
    }
    const bool sixteenBit = info.width > 65535 || info.height > 65535;
    switch (format) {
        case FileFormat::kBmp:
            EncodeBmp(image, bytes);
            return true;
        case FileFormat::kTga:
        case FileFormat::kPcx:
            // True when a side does not fit in 16 bits; the break leads to the shared error after
            // the switch.
            if (sixteenBit) break;
            if (format == FileFormat::kTga)
                EncodeTga(image, bytes);
            else
                EncodePcx(image, bytes);
            return true;
        case FileFormat::kIco:
            if (info.width > 256 || info.height > 256) {
                *error = "ICO: an icon is at most 256 pixels on a side";
                return false;
            }
            EncodeIco(image, bytes);
            return true;
        case FileFormat::kPng:
            return EncodePng(image, bytes, error);
        case FileFormat::kJpeg:
            return EncodeJpeg(image, jpegQuality, bytes, error);
        case FileFormat::kGif:
        case FileFormat::kDds:
            *error = "GIF and DDS files are not written";
            return false;
    }
    *error = "the format holds at most 65535 pixels on a side";
    return false;
}

// Until the rename succeeds, a file already at `path` keeps its old content.
bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    const std::string temp = path + ".part";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closed even after a short write, so the handle is not leaked; the result counts because
    // buffered bytes may fail only when flushed here.
    const bool closed = std::fclose(file) == 0;
    // The rename is tried only when both steps before it succeeded, so an incomplete file never
    // replaces the old one.
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        *error = "cannot write \"" + path + "\"";
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace orv::platform::images
