#pragma once
// libpng's errors for the PNG reader and writer: the error callback keeps libpng's message in the
// job (any type with a `message` array) and jumps back to the setjmp of the call that met it;
// warnings are dropped.
#include <png.h>

#include <cstdio>

namespace orv::platform::images {

template <class Job>
void OnPngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<Job*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", message);
    png_longjmp(png, 1);
}

inline void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace orv::platform::images
