// JPEG files through libjpeg (libjpeg-turbo), from memory, decoded straight into B, G, R, A rows.
// A file that ends before its last scan line is refused (libjpeg would fill the rest with grey),
// the decoder's own memory is capped at the image cap, and the rows are appended as they are
// decoded, so a forged header cannot make the reader allocate more than the data fills.
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE and size_t without including them
#include <string>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "platform/images/readers/jpeg_errors.h"
#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

// Warnings are ignored, except that the data ends early (the file, or a scan's data at the next
// marker): libjpeg would fill the rest of the image with grey, here that is an error.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "the file ends early");
        std::longjmp(errors->jump, 1);
    }
}

struct JpegJob : ReaderJob {
    using ReaderJob::ReaderJob;
    jpeg_decompress_struct decoder = {};
    JpegErrors errors;
};

// Runs inside the setjmp of Decode and may be left by libjpeg's longjmp: it keeps no objects of
// its own that need destroying.
bool Run(JpegJob* job) {
    jpeg_decompress_struct& d = job->decoder;
    jpeg_mem_src(&d, job->bytes.data(), static_cast<unsigned long>(job->bytes.size()));
    jpeg_read_header(&d, TRUE);
    if (!CheckSize(d.image_width, d.image_height, job->error)) return false;
    ImageInfo& info = job->image->info;
    info.width = static_cast<int>(d.image_width);
    info.height = static_cast<int>(d.image_height);
    info.hasAlpha = false;
    if (d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK) {
        *job->error = "CMYK images are not supported";
        return false;
    }
    if (!job->pixels) return true;
    d.mem->max_memory_to_use = static_cast<long>(kMaxImageBytes);
    d.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d);
    if (d.output_width != d.image_width || d.output_height != d.image_height || d.output_components != 4) {
        *job->error = "an unexpected output layout";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(d.output_width) * 4;
    job->image->levels.emplace_back();
    std::vector<std::uint8_t>& out = job->image->levels.back();
    while (d.output_scanline < d.output_height) {
        out.resize(out.size() + rowBytes);
        JSAMPROW row = out.data() + out.size() - rowBytes;
        if (jpeg_read_scanlines(&d, &row, 1) != 1) {
            *job->error = "the decoder stopped before the last scan line";
            return false;
        }
    }
    jpeg_finish_decompress(&d);
    return true;
}

bool Decode(JpegJob* job) {
    job->decoder.err = jpeg_std_error(&job->errors.base);
    job->errors.base.error_exit = OnJpegError;
    job->errors.base.emit_message = OnMessage;
    if (setjmp(job->errors.jump)) {
        jpeg_destroy_decompress(&job->decoder);
        *job->error = job->errors.message;
        return false;
    }
    jpeg_create_decompress(&job->decoder);
    const bool ok = Run(job);
    jpeg_destroy_decompress(&job->decoder);
    return ok;
}

}  // namespace

bool ReadJpeg(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    JpegJob job(bytes, pixels, image, error);
    return Decode(&job);
}

}  // namespace orv::platform::images
