/*
 * Builds a font file in memory from its fields and image, and takes one apart again. Writing
 * appends the parts in file order and fills in the two header numbers last, when the sizes are
 * known. Parsing checks the header first, then moves one running position through the strings, the
 * numbers and the metric block, with the image offset as its bound. Values gather in a local set
 * of fields, which reaches the caller only after the last check.
 */
#include "geometry/fonts3d/font_file.h"

#include <cstring>

namespace orv::geometry {
namespace {

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must make sure that four bytes exist at `at`. The cast to unsigned char keeps a byte
// of 0x80 or more from being sign-extended into the higher bits.
std::uint32_t Get32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// Reads a zero-terminated string that ends before `limit`; false when no terminator is found.
bool ReadString(std::string_view bytes, std::size_t& at, std::size_t limit, std::string& out) {
    // `at` moves only on success, to just past the terminator, so calls can be chained and `at`
    // never exceeds `limit`.
    for (std::size_t end = at; end < limit; ++end) {
        if (bytes[end] == '\0') {
            out.assign(bytes.substr(at, end - at));
            at = end + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsAcceptedFont3DImageType(std::string_view type) {
    if (type.empty() || type.size() > 8) return false;
    for (char c : type) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

std::string WriteFont3DFileBytes(const Font3DFileFields& fields, std::string_view image) {
    std::string out;
    Put32(out, kFont3DFileMagic);
    Put32(out, kFont3DFileVersion);
    // These two zeros hold bytes 8 to 15 until the total size and image offset are known.
    Put32(out, 0);
    Put32(out, 0);
    out.append(fields.imageType).push_back('\0');
    out.append(fields.face).push_back('\0');
    Put32(out, static_cast<std::uint32_t>(fields.pointSize));
    Put32(out, static_cast<std::uint32_t>(fields.style));
    Put32(out, fields.colour);
    EncodeFont3DMetrics(*fields.metrics, out);
    const auto imageAt = static_cast<std::uint32_t>(out.size());
    out.append(image);
    const auto total = static_cast<std::uint32_t>(out.size());
    std::string numbers;
    Put32(numbers, total);
    Put32(numbers, imageAt);
    // Swaps eight bytes for eight, so nothing after them shifts. With type "png" and face "Arial",
    // the image starts at 16 + 4 + 6 + 12 + 133656 = 133694, and a 1000-byte image makes the total
    // 134694.
    out.replace(8, 8, numbers);
    return out;
}

bool ParseFont3DFile(std::string_view bytes, Font3DFileFields& fields, std::size_t& imageAt, std::string& error) {
    if (bytes.size() < kFont3DFileHeaderSize) {
        error = "the file is too short for a font file header";
        return false;
    }
    if (Get32(bytes, 0) != kFont3DFileMagic) {
        error = "the file is not a font file (wrong magic)";
        return false;
    }
    const std::uint32_t total = Get32(bytes, 8);
    const std::uint32_t offset = Get32(bytes, 12);
    if (total != bytes.size()) {
        error = "the font file's size disagrees with its header";
        return false;
    }
    // An offset equal to the total would mean an empty image.
    if (offset >= total || offset < kFont3DFileHeaderSize) {
        error = "the font file has no image data";
        return false;
    }
    Font3DFileFields read;
    std::size_t at = kFont3DFileHeaderSize;
    if (!ReadString(bytes, at, offset, read.imageType) || !ReadString(bytes, at, offset, read.face)) {
        error = "the font file's strings run past its image data";
        return false;
    }
    if (!IsAcceptedFont3DImageType(read.imageType)) {
        error = "the font file's image type is not a plain lower-case extension";
        return false;
    }
    // Both strings ended at or before `offset`, so this unsigned subtraction cannot wrap. The 12
    // covers the three 32-bit numbers ahead of the metric block.
    if (offset - at < 12 + kFont3DMetricBlockSize) {
        error = "the font file's metric block runs past its image data";
        return false;
    }
    read.pointSize = static_cast<std::int32_t>(Get32(bytes, at));
    read.style = static_cast<std::int32_t>(Get32(bytes, at + 4));
    read.colour = Get32(bytes, at + 8);
    at += 12;
    DecodeFont3DMetrics(reinterpret_cast<const unsigned char*>(bytes.data() + at), *read.metrics);
    RecomputeFont3DDerived(*read.metrics);
    fields = std::move(read);
    imageAt = offset;
    return true;
}

}  // namespace orv::geometry
