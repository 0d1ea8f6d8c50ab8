// TGA files: an 18-byte header, an identification field, an optional colour map, then the pixels,
// raw or run-length encoded (image types 9 to 11; runs may cross rows). True-colour pixels of 15,
// 16, 24 and 32 bits, colour-mapped pixels of 8 or 16 bits, grey pixels of 8 bits (16 with alpha).
// Rows run from the bottom unless bit 5 of the descriptor is set; bit 4 mirrors each row. Alpha
// counts only where the descriptor gives the pixel alpha bits.
#include <string>

#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

constexpr std::size_t kHeader = 18;

struct TgaLayout {
    int type = 0;  // 1 colour-mapped, 2 true-colour, 3 grey (without the run-length flag 8)
    bool runLength = false;
    int width = 0;
    int height = 0;
    int pixelBits = 0;
    int alphaBits = 0;
    bool topDown = false;
    bool rightToLeft = false;
    int mapFirst = 0;
    int mapLength = 0;
    int mapBits = 0;
    std::size_t mapOffset = 0;
    std::size_t pixelOffset = 0;
};

bool Fail(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

std::size_t BytesOf(int bits) { return static_cast<std::size_t>(bits + 7) / 8; }

// A 15- or 16-bit pixel A RRRRR GGGGG BBBBB as 0xAARRGGBB; the top bit is alpha when `alpha`.
std::uint32_t From16(unsigned word, bool alpha) {
    const auto scale = [](unsigned v) { return (v * 255 + 15) / 31; };  // as the channel masks scale
    const std::uint32_t a = alpha ? ((word & 0x8000) ? 0xFFu : 0u) : 0xFFu;
    return a << 24 | scale((word >> 10) & 31) << 16 | scale((word >> 5) & 31) << 8 | scale(word & 31);
}

// One stored colour of `bits` bits (true-colour pixel or colour-map entry).
std::uint32_t ColourOf(const std::uint8_t* p, int bits, bool alpha) {
    switch (bits) {
        case 15:
        case 16:
            return From16(p[0] | p[1] << 8, alpha && bits == 16);
        case 24:
            return 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
        default:
            return static_cast<std::uint32_t>(alpha ? p[3] : 0xFF) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                   p[1] << 8 | p[0];
    }
}

bool ReadLayout(ByteSpan bytes, TgaLayout* t, std::string* error) {
    if (bytes.size() < kHeader) return Fail(error, "the file ends inside its header");
    const int mapType = bytes[1];
    const int imageType = bytes[2];
    t->type = imageType & 7;
    t->runLength = (imageType & 8) != 0;
    if (mapType > 1) return Fail(error, "unknown colour map type " + std::to_string(mapType));
    if ((imageType & ~8) < 1 || (imageType & ~8) > 3)
        return Fail(error, "unknown image type " + std::to_string(imageType));
    t->mapFirst = Le16(bytes, 3);
    t->mapLength = Le16(bytes, 5);
    t->mapBits = bytes[7];
    t->width = Le16(bytes, 12);
    t->height = Le16(bytes, 14);
    t->pixelBits = bytes[16];
    t->alphaBits = bytes[17] & 0x0F;
    t->rightToLeft = (bytes[17] & 0x10) != 0;
    t->topDown = (bytes[17] & 0x20) != 0;
    if (!CheckSize(t->width, t->height, error)) return false;
    const int bits = t->pixelBits;
    if (t->type == 1) {
        if (mapType != 1 || t->mapLength == 0) return Fail(error, "a colour-mapped image without a colour map");
        if (bits != 8 && bits != 16) return Fail(error, std::to_string(bits) + "-bit colour-map indices");
        if (t->mapBits != 15 && t->mapBits != 16 && t->mapBits != 24 && t->mapBits != 32)
            return Fail(error, std::to_string(t->mapBits) + "-bit colour-map entries");
    } else if (t->type == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32) {
        return Fail(error, std::to_string(bits) + "-bit true-colour pixels");
    } else if (t->type == 3 && bits != 8 && bits != 16) {
        return Fail(error, std::to_string(bits) + "-bit grey pixels");
    }
    t->mapOffset = kHeader + bytes[0];
    // A colour map is skipped by its declared size even where the image does not use it.
    const std::size_t mapBytes = mapType == 1 ? static_cast<std::size_t>(t->mapLength) * BytesOf(t->mapBits) : 0;
    t->pixelOffset = t->mapOffset + mapBytes;
    if (t->pixelOffset > bytes.size()) return Fail(error, "the file ends inside its colour map");
    return true;
}

bool HasAlpha(const TgaLayout& t) {
    if (t.alphaBits == 0) return false;
    if (t.type == 1) return t.mapBits == 16 || t.mapBits == 32;
    if (t.type == 3) return t.pixelBits == 16;
    return t.pixelBits == 16 || t.pixelBits == 32;
}

class PixelDecoder {
 public:
    PixelDecoder(ByteSpan bytes, const TgaLayout& t) : bytes_(bytes), t_(t), alpha_(HasAlpha(t)) {}

    std::uint32_t operator()(const std::uint8_t* p) const {
        if (t_.type == 2) return ColourOf(p, t_.pixelBits, alpha_);
        if (t_.type == 3) {
            const std::uint32_t grey = p[0];
            const std::uint32_t a = t_.pixelBits == 16 && alpha_ ? p[1] : 0xFFu;
            return a << 24 | grey << 16 | grey << 8 | grey;
        }
        const int index = (t_.pixelBits == 16 ? (p[0] | p[1] << 8) : p[0]) - t_.mapFirst;
        // An index outside the colour map reads as opaque black.
        if (index < 0 || index >= t_.mapLength) return 0xFF000000u;
        return ColourOf(bytes_.data() + t_.mapOffset + static_cast<std::size_t>(index) * BytesOf(t_.mapBits),
                        t_.mapBits, alpha_);
    }

 private:
    ByteSpan bytes_;
    const TgaLayout& t_;
    bool alpha_;
};

}  // namespace

bool ReadTga(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    TgaLayout t;
    if (!ReadLayout(bytes, &t, error)) return false;
    image->info.width = t.width;
    image->info.height = t.height;
    image->info.hasAlpha = HasAlpha(t);

    const std::size_t pixelBytes = BytesOf(t.pixelBits);
    const std::size_t count = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    const std::size_t available = bytes.size() - t.pixelOffset;
    // A packet of one header byte and one pixel stands for at most 128 pixels.
    if (t.runLength ? count > available / (1 + pixelBytes) * 128 : count * pixelBytes > available)
        return Fail(error, "the pixel data ends before the last pixel");
    if (!pixels) return true;

    const PixelDecoder decode(bytes, t);
    std::vector<std::uint32_t> stored(count);  // in file order
    std::size_t at = t.pixelOffset;
    if (!t.runLength) {
        for (std::size_t i = 0; i < count; ++i, at += pixelBytes) stored[i] = decode(bytes.data() + at);
    } else {
        for (std::size_t i = 0; i < count;) {
            if (at >= bytes.size()) return Fail(error, "the run-length data ends before the last pixel");
            const int header = bytes[at++];
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(header & 0x7F) + 1, count - i);
            const std::size_t need = (header & 0x80) ? pixelBytes : n * pixelBytes;
            if (bytes.size() - at < need) return Fail(error, "the run-length data ends before the last pixel");
            if (header & 0x80) {
                const std::uint32_t argb = decode(bytes.data() + at);
                for (std::size_t k = 0; k < n; ++k) stored[i++] = argb;
            } else {
                for (std::size_t k = 0; k < n; ++k) stored[i++] = decode(bytes.data() + at + k * pixelBytes);
            }
            at += need;
        }
    }
    std::vector<std::uint8_t> out(count * 4);
    for (int y = 0; y < t.height; ++y) {
        const int row = t.topDown ? y : t.height - 1 - y;
        for (int x = 0; x < t.width; ++x) {
            const int column = t.rightToLeft ? t.width - 1 - x : x;
            PutArgb(out.data() + (static_cast<std::size_t>(row) * t.width + column) * 4,
                    stored[static_cast<std::size_t>(y) * t.width + x]);
        }
    }
    image->levels.push_back(std::move(out));
    return true;
}

}  // namespace orv::platform::images
