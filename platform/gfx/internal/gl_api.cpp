/*
 * Holds the function pointers the header declares and fills them from the two system libraries.
 * The lists are expanded twice here, once to define each pointer and once to look it up, so a
 * function added to a list in the header needs no edit in this file. LoadGlApi runs that lookup
 * once per process and hands later callers the remembered result.
 */
#include "platform/gfx/internal/gl_api.h"

#include "platform/dll/system_library.h"

namespace orv::platform::gfx {

// The pointers start as null constants, before any code runs, and stay null until Load fills them.
#define ORV_GL_DEFINE(type, name) type name = nullptr;
ORV_EGL_FUNCTIONS(ORV_GL_DEFINE)
ORV_GL_FUNCTIONS(ORV_GL_DEFINE)
#undef ORV_GL_DEFINE

namespace internal {
namespace {

constexpr const char* kEgl = "libEGL.so.1";
constexpr const char* kOpenGl = "libOpenGL.so.0";

// The second library is opened only if the first was, so a non-null `gl` means both handles are
// good.
bool Load(std::string* error) {
    void* egl = dll::OpenSystemLibrary(kEgl, error);
    void* gl = egl != nullptr ? dll::OpenSystemLibrary(kOpenGl, error) : nullptr;
    bool complete = gl != nullptr;
// `complete` stops the chain: after the first failure no later lookup runs, so `error` keeps the
// first reason and no lookup gets a null handle. Pointers found before that keep their values, so
// only the result tells whether the whole set can be used.
#define ORV_EGL_FIND(type, name) complete = complete && dll::FindSystemFunction(egl, kEgl, #name, name, error);
#define ORV_GL_FIND(type, name) complete = complete && dll::FindSystemFunction(gl, kOpenGl, #name, name, error);
    ORV_EGL_FUNCTIONS(ORV_EGL_FIND)
    ORV_GL_FUNCTIONS(ORV_GL_FIND)
#undef ORV_EGL_FIND
#undef ORV_GL_FIND
    return complete;
}

}  // namespace

bool LoadGlApi(std::string* error) {
    // `failure` must be declared before `loaded`, whose initialiser writes into it. The language
    // runs that initialiser once, even when threads arrive together; later calls only copy the
    // kept text.
    static std::string failure;
    static const bool loaded = Load(&failure);
    if (!loaded && error != nullptr) *error = "OpenGL is not available: " + failure;
    return loaded;
}

}  // namespace internal
}  // namespace orv::platform::gfx
