// PNG files through libpng, from memory. Every colour type and bit depth becomes 8-bit B, G, R, A
// (palettes and transparency chunks expanded, 16-bit channels reduced, grey copied to all three).
// Before the pixels are allocated, the size is checked against what the file's compressed bytes
// can hold at most (deflate expands at most 1032 times), so a forged header cannot make the
// reader allocate much more than the file could fill. A file with a wrong checksum on a chunk the
// image needs is refused (libpng skips other chunks with one).
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "platform/images/readers/png_errors.h"
#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

constexpr std::size_t kDeflateMostExpansion = 1032;

// What libpng's callbacks share with the reader; kept in the caller's frame of the function that
// calls setjmp, so nothing in that frame changes between setjmp and libpng's longjmp.
struct PngJob : ReaderJob {
    using ReaderJob::ReaderJob;
    std::size_t at = 0;
    std::vector<png_bytep> rows;
    char message[200] = {};
};

void OnRead(png_structp png, png_bytep out, std::size_t count) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job->bytes.size() - job->at < count) png_error(png, "the file ends inside its data");
    std::memcpy(out, job->bytes.data() + job->at, count);
    job->at += count;
}

// The work between png_read_info and png_read_image; false (with the reason) where the header is
// refused. Runs inside the setjmp of Decode, so it may be left by libpng's longjmp: it keeps no
// objects of its own that need destroying.
bool Run(png_structp png, png_infop info, PngJob* job) {
    png_set_read_fn(png, job, OnRead);
    png_set_user_limits(png, kMaxDimension, kMaxDimension);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!CheckSize(width, height, job->error)) return false;
    ImageInfo& out = job->image->info;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!job->pixels) return true;

    const std::size_t filtered = (png_get_rowbytes(png, info) + 1) * height;
    const std::size_t slack = 1024 + 16 * static_cast<std::size_t>(height);  // interlaced passes' extra rows
    if (filtered > job->bytes.size() * kDeflateMostExpansion + slack) {
        *job->error =
            "the file is too short to hold " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
        *job->error = "an unexpected row layout after conversion";
        return false;
    }
    job->image->levels.emplace_back(LevelBytes(PixelFormat::kBgra8, out.width, out.height));
    std::uint8_t* pixels = job->image->levels.back().data();
    job->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = pixels + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, job->rows.data());
    return true;
}

bool Decode(PngJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnPngError<PngJob>, OnPngWarning);
    if (png == nullptr) {
        *job->error = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *job->error = "libpng cannot start";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *job->error = job->message;
        return false;
    }
    const bool ok = Run(png, info, job);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

}  // namespace

bool ReadPng(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    PngJob job(bytes, pixels, image, error);
    return Decode(&job);
}

}  // namespace orv::platform::images
