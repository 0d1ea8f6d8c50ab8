#include "platform/gfx/internal/gl_errors.h"

#include "platform/gfx/internal/gl_api.h"

namespace orv::platform::gfx::internal {

namespace {
// OpenGL keeps one flag per kind of error; a bounded loop stops even on a lost context, where
// some drivers answer the same error for ever.
constexpr int kMostFlags = 16;
}  // namespace

void ClearGlErrors() {
    for (int i = 0; i < kMostFlags && glGetError() != GL_NO_ERROR; ++i) {
    }
}

bool GlFailed() {
    bool failed = false;
    for (int i = 0; i < kMostFlags && glGetError() != GL_NO_ERROR; ++i) failed = true;
    return failed;
}

}  // namespace orv::platform::gfx::internal
