#pragma once
// libjpeg's errors for the JPEG reader and writer: an error manager whose exit keeps libjpeg's
// message and jumps back to the setjmp of the call that met the error.
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE and size_t without including them

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace orv::platform::images {

struct JpegErrors {
    jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] inline void OnJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->base.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

}  // namespace orv::platform::images
