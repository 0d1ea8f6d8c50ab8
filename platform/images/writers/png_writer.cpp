// PNG files through libpng, into memory: 8-bit RGB rows, or RGBA when the image carries alpha.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "platform/images/readers/png_errors.h"
#include "platform/images/writers/image_writer.h"

namespace orv::platform::images {
namespace {

// What libpng's callbacks share with the writer; kept outside the frame that calls setjmp.
struct PngWriteJob {
    std::vector<std::uint8_t>* bytes = nullptr;
    // Holds the pixels in the order libpng wants. rowPointers points into this buffer, so it must
    // not be resized once they are filled.
    std::vector<std::uint8_t> rows;
    std::vector<png_bytep> rowPointers;
    // Stays empty unless an error is recorded; EncodePng tests its first character.
    char message[200] = {};
};

// Appends, so whatever the vector already held stays in front of the PNG data.
void OnWrite(png_structp png, png_bytep data, std::size_t count) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    job->bytes->insert(job->bytes->end(), data, data + count);
}

// Memory needs no flushing, but with a null callback libpng would fall back to its own, which
// treats the io pointer as a FILE.
void OnFlush(png_structp) {}

bool Run(png_structp png, png_infop info, const Image& image, PngWriteJob* job) {
    // An error inside libpng jumps back here and makes setjmp return nonzero. The jump runs no
    // destructors, so this frame holds only plain values and the vectors live in EncodePng's job.
    if (setjmp(png_jmpbuf(png))) return false;
    const int width = image.info.width, height = image.info.height;
    png_set_write_fn(png, job, OnWrite, OnFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 image.info.hasAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, job->rowPointers.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool EncodePng(const Image& image, std::vector<std::uint8_t>* bytes, std::string* error) {
    PngWriteJob job;
    job.bytes = bytes;
    const auto width = static_cast<std::size_t>(image.info.width), height = static_cast<std::size_t>(image.info.height);
    const std::size_t channels = image.info.hasAlpha ? 4 : 3;
    const std::vector<std::uint8_t>& bgra = image.levels.front();
    job.rows.resize(width * height * channels);
    // Source pixels take four bytes even without alpha. In an RGB image, pixel 3 reads from bytes
    // 12 to 15, stored as B, G, R, A, and writes R, G, B to bytes 9 to 11.
    for (std::size_t i = 0; i < width * height; ++i) {
        std::uint8_t* out = job.rows.data() + i * channels;
        out[0] = bgra[i * 4 + 2];
        out[1] = bgra[i * 4 + 1];
        out[2] = bgra[i * 4];
        if (channels == 4) out[3] = bgra[i * 4 + 3];
    }
    for (std::size_t y = 0; y < height; ++y) job.rowPointers.push_back(job.rows.data() + y * width * channels);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError<PngWriteJob>, OnPngWarning);
    if (png == nullptr) {
        *error = "PNG: the encoder cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && Run(png, info, image, &job);
    // Reached after success and failure alike; the info struct is passed only if it was created.
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok) *error = std::string("PNG: ") + (job.message[0] != 0 ? job.message : "the encoder failed");
    return ok;
}

}  // namespace orv::platform::images
