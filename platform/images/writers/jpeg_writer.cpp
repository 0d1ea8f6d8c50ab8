// JPEG files through libjpeg (libjpeg-turbo), into memory: 8-bit RGB (alpha is dropped).
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE and size_t without including them
#include <cstdlib>
#include <memory>
#include <string>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/images/readers/jpeg_errors.h"
#include "platform/images/writers/image_writer.h"

namespace orv::platform::images {
namespace {

struct JpegWriteJob {
    jpeg_compress_struct encoder = {};
    JpegErrors errors;
    unsigned char* out = nullptr;
    unsigned long outBytes = 0;
    std::vector<std::uint8_t> row;
};

// Runs inside the setjmp of EncodeJpeg and may be left by libjpeg's longjmp: it keeps no objects
// of its own that need destroying.
void Run(JpegWriteJob* job, const Image& image, int quality) {
    jpeg_compress_struct& c = job->encoder;
    jpeg_mem_dest(&c, &job->out, &job->outBytes);
    c.image_width = static_cast<JDIMENSION>(image.info.width);
    c.image_height = static_cast<JDIMENSION>(image.info.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    const std::vector<std::uint8_t>& bgra = image.levels.front();
    const auto width = static_cast<std::size_t>(image.info.width);
    while (c.next_scanline < c.image_height) {
        const std::uint8_t* in = bgra.data() + static_cast<std::size_t>(c.next_scanline) * width * 4;
        for (std::size_t x = 0; x < width; ++x) {
            job->row[x * 3] = in[x * 4 + 2];
            job->row[x * 3 + 1] = in[x * 4 + 1];
            job->row[x * 3 + 2] = in[x * 4];
        }
        JSAMPROW rows[1] = {job->row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
}

// The frame that calls setjmp holds nothing that changes before libjpeg's longjmp.
bool Encode(JpegWriteJob* job, const Image& image, int quality) {
    if (setjmp(job->errors.jump) != 0) return false;
    jpeg_create_compress(&job->encoder);
    Run(job, image, quality);
    return true;
}

}  // namespace

bool EncodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>* bytes, std::string* error) {
    auto job = std::make_unique<JpegWriteJob>();
    job->row.resize(static_cast<std::size_t>(image.info.width) * 3);
    job->encoder.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = OnJpegError;
    const bool ok = Encode(job.get(), image, quality);
    jpeg_destroy_compress(&job->encoder);
    if (ok)
        bytes->assign(job->out, job->out + job->outBytes);
    else
        *error = std::string("JPEG: ") + job->errors.message;
    std::free(job->out);
    return ok;
}

}  // namespace orv::platform::images
