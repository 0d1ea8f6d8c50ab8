/*
 * Opens the process's single EGL context and lends it to one thread at a time. OpenContext runs
 * MakeContext, which builds a ContextRecord step by step and publishes it as gRecord only once it
 * is fully prepared. From then on a thread's outermost CurrentContext goes through Enter, which
 * locks and makes the context current, and Leave, which detaches and unlocks. The lock guards
 * gRecord, while the thread-local depth and current flag let nested guards skip both steps.
 */
#include "platform/gfx/context.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/gl_api.h"

namespace orv::platform::gfx {
namespace {

struct ContextRecord {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::string renderer;
    ContextLimits limits;
};

// Recursive because a thread inside a guard comes back for it: BindTexture holds a CurrentContext
// while UnitInRange calls Limits. A plain mutex would deadlock there.
std::recursive_mutex& ContextLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Made once and kept until the process ends (Mesa tears its own state down at exit).
ContextRecord* gRecord = nullptr;

// Looks for a whole word in a space-separated list. Searching for EGL_A in "EGL_AB EGL_A" first
// hits EGL_AB, rejects it because a B follows, and resumes one character on to find the real
// entry.
bool HasWord(const char* list, const char* word) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(word);
    for (const char* at = std::strstr(list, word); at != nullptr; at = std::strstr(at + 1, word)) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

// A core profile does not offer the extensions as one string, so they are fetched by index.
bool HasGlExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}

// eglGetError reports on the thread's latest EGL call, so this has to run right after the failure,
// before eglDestroyContext or eglTerminate replaces the code.
std::string EglFailure(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
    return text;
}

int ReadInt(GLenum what) {
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

// Sets the conventions that context.h promises and reads the limits; the context is current.
bool PrepareContext(ContextRecord& record, std::string& error) {
    if (!HasGlExtension("GL_EXT_texture_compression_s3tc")) {
        error = "OpenGL has no GL_EXT_texture_compression_s3tc (block-compressed textures)";
        return false;
    }
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    // OpenGL aligns rows to 4 bytes by default; 1 matches the tight rows of RowBytes, where three
    // 16-bit pixels take 6 bytes rather than 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    record.renderer = renderer != nullptr ? renderer : "";
    ContextLimits& limits = record.limits;
    limits.maxTextureSize = ReadInt(GL_MAX_TEXTURE_SIZE);
    limits.maxCubeSize = ReadInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    limits.maxVolumeSize = ReadInt(GL_MAX_3D_TEXTURE_SIZE);
    limits.maxVertexAttributes = ReadInt(GL_MAX_VERTEX_ATTRIBS);
    limits.maxTextureUnits = ReadInt(GL_MAX_TEXTURE_IMAGE_UNITS);
    limits.maxUniformBuffers = ReadInt(GL_MAX_UNIFORM_BUFFER_BINDINGS);
    limits.uniformBufferAlignment = ReadInt(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT);
    limits.maxPatchVertices = ReadInt(GL_MAX_PATCH_VERTICES);
    limits.subpixelBits = ReadInt(GL_SUBPIXEL_BITS);
    limits.maxAnisotropy = 1;
    if (HasGlExtension("GL_EXT_texture_filter_anisotropic") || HasGlExtension("GL_ARB_texture_filter_anisotropic")) {
        GLfloat most = 1.0f;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &most);
        // Cut to a whole number and never below 1, which means no anisotropic filtering.
        limits.maxAnisotropy = most >= 1.0f ? static_cast<int>(most) : 1;
    }
    // OpenGL keeps an error until it is read, so this one check covers the settings and queries
    // above.
    if (glGetError() != GL_NO_ERROR) {
        error = "OpenGL refused the context's initial settings";
        return false;
    }
    return true;
}

// Makes the context; false with the reason, leaving nothing behind.
bool MakeContext(std::string& error) {
    if (!internal::LoadGlApi(&error)) return false;
    // Without a display this asks for the client extensions, which tell whether a surfaceless
    // display can be requested at all. The answer may be null, which HasWord treats as an empty
    // list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasWord(clientExtensions, "EGL_EXT_platform_base") ||
        !HasWord(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return false;
    }
    // eglGetProcAddress may return an address even for an unsupported function, so the extension
    // check above has to come first.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    auto record = std::make_unique<ContextRecord>();
    record->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (record->display == EGL_NO_DISPLAY) {
        error = EglFailure("EGL gave no surfaceless display");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(record->display, &major, &minor) != EGL_TRUE) {
        error = EglFailure("EGL could not initialise the surfaceless display");
        return false;
    }
    const char* displayExtensions = eglQueryString(record->display, EGL_EXTENSIONS);
    const bool configless = HasWord(displayExtensions, "EGL_KHR_no_config_context") ||
                            HasWord(displayExtensions, "EGL_MESA_configless_context");
    // eglBindAPI runs last, only if the extensions are there. It selects desktop OpenGL for
    // eglCreateContext, as EGL starts out with OpenGL ES.
    if (!HasWord(displayExtensions, "EGL_KHR_surfaceless_context") || !configless ||
        eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        error = "EGL cannot make an OpenGL context without a surface on this display";
        eglTerminate(record->display);
        return false;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    record->context = eglCreateContext(record->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (record->context == EGL_NO_CONTEXT) {
        error = EglFailure("EGL could not make an OpenGL 4.5 core context");
        eglTerminate(record->display);
        return false;
    }
    if (eglMakeCurrent(record->display, EGL_NO_SURFACE, EGL_NO_SURFACE, record->context) != EGL_TRUE) {
        error = EglFailure("EGL could not make the new context current");
        eglDestroyContext(record->display, record->context);
        eglTerminate(record->display);
        return false;
    }
    const bool prepared = PrepareContext(*record, error);
    // Detached after a failure, so that the destroy below takes effect at once, and when no guard
    // is open, so that another thread can take the context. Under an open guard it stays current
    // for the calls that follow.
    if (!prepared || CurrentContext::tDepth == 0)
        eglMakeCurrent(record->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (!prepared) {
        eglDestroyContext(record->display, record->context);
        eglTerminate(record->display);
        return false;
    }
    // A guard of this thread that is already open keeps the context current from here on.
    if (CurrentContext::tDepth > 0) CurrentContext::tCurrent = true;
    gRecord = record.release();
    return true;
}

}  // namespace

bool OpenContext(std::string* error) {
    std::lock_guard<std::recursive_mutex> hold(ContextLock());
    std::string reason;
    bool open = false;
    if (CurrentContext::gFault.load()) {
        reason = "context creation failed (fault set by a test)";
    } else {
        // Under the lock, threads racing to open share one context; later calls find gRecord set
        // and make nothing.
        open = gRecord != nullptr || MakeContext(reason);
    }
    if (!open && error != nullptr) *error = reason;
    return open;
}

void SetContextFailureForTesting(bool fail) { CurrentContext::gFault.store(fail); }

std::string RendererName() {
    std::lock_guard<std::recursive_mutex> hold(ContextLock());
    return gRecord != nullptr && !CurrentContext::gFault.load() ? gRecord->renderer : std::string();
}

ContextLimits Limits() {
    std::lock_guard<std::recursive_mutex> hold(ContextLock());
    return gRecord != nullptr && !CurrentContext::gFault.load() ? gRecord->limits : ContextLimits{};
}

// Constant initialisation lets the inline guard read these without a first-use check, even before
// dynamic initialisers have run.
constinit std::atomic<bool> CurrentContext::gFault{false};
thread_local constinit int CurrentContext::tDepth = 0;
thread_local constinit bool CurrentContext::tCurrent = false;

void CurrentContext::Enter() {
    // Taken before gRecord is read and kept even when there is no context, so Leave can unlock in
    // every case.
    ContextLock().lock();
    // The context is made current even under a test fault, so that objects can still be released.
    tDepth = 1;
    tCurrent = gRecord != nullptr &&
               eglMakeCurrent(gRecord->display, EGL_NO_SURFACE, EGL_NO_SURFACE, gRecord->context) == EGL_TRUE;
    ok_ = tCurrent && !gFault.load();
}

void CurrentContext::Leave() {
    tDepth = 0;
    if (tCurrent) {
        // Detached before the unlock: a context can be current in one thread only, so the next
        // holder's eglMakeCurrent would fail. tCurrent being true implies that gRecord is set.
        eglMakeCurrent(gRecord->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        tCurrent = false;
    }
    ContextLock().unlock();
}

namespace internal {
// Reports what Enter achieved and leaves the test fault out, which suits destructors.
bool ContextHeld() { return CurrentContext::tCurrent; }
}  // namespace internal

namespace {
const void* gContextUser = nullptr;
}  // namespace

const void* ContextUser() { return gContextUser; }
void SetContextUser(const void* user) { gContextUser = user; }

}  // namespace orv::platform::gfx
