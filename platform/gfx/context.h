#pragma once
// The process's one OpenGL 4.5 core context, made through EGL on Mesa's surfaceless platform: no
// display, no window system, no default framebuffer (everything draws into framebuffers of
// targets.h). Without a GPU Mesa runs it on llvmpipe.
//
// Conventions of the context, set once when it is made, which every caller relies on: row 0 of
// every texture and target is its top row; clip space has y pointing up and depth from 0 to 1, so
// clip-space y = +1 lands on row 0; viewport and scissor rectangles count rows from the top; and
// front faces are judged by their winding as seen in that top-down image. Cube-map sampling is
// seamless across faces. Flat (not interpolated) shader outputs take the value of a primitive's
// first vertex, as the Direct3D front ends expect.
//
// Threads: OpenGL calls are made by one thread at a time. Every operation of platform/gfx takes the
// context for its own duration through CurrentContext; a caller that makes many calls (a frame)
// holds one CurrentContext around them, so the inner ones cost only a counter.
#include <atomic>
#include <string>

namespace orv::platform::gfx {

// Makes the context on first use. True when it is open; otherwise false with the reason in *error
// (when given), and nothing is left behind: the next call tries again. Once made, the context lives
// until the process ends.
bool OpenContext(std::string* error = nullptr);

// While set, the context counts as unavailable, as though EGL had refused it: OpenContext fails with
// the reason "context creation failed (fault set by a test)" and every operation of platform/gfx
// fails as it would without a context. Lets tests reach the failure paths of device creation.
void SetContextFailureForTesting(bool fail);

// What the context draws with (the GL renderer string, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)");
// empty while the context is not open.
std::string RendererName();

// Sizes the context can make, read when it was made (all 0 while it is not open).
struct ContextLimits {
    int maxTextureSize = 0;  // width and height of a 2D texture
    int maxCubeSize = 0;     // edge of a cube texture's face
    int maxVolumeSize = 0;   // width, height and depth of a volume texture
    int maxAnisotropy = 0;   // highest anisotropy a sampler can ask for
    int maxVertexAttributes = 0;
    int maxTextureUnits = 0;         // texture and sampler units of the fragment stage
    int maxUniformBuffers = 0;       // uniform buffer slots
    int uniformBufferAlignment = 0;  // what a bound uniform buffer range's offset is a multiple of
    int maxPatchVertices = 0;        // vertices of a patch that tessellating programs draw
    int subpixelBits = 0;            // bits of a pixel that the rasterizer keeps of a window position
};
ContextLimits Limits();

// The drawer whose state the context holds. A front end that keeps what it set on the context
// compares itself with it before drawing, and sets everything again when another front end drew
// in between; every front end names itself when it draws.
const void* ContextUser();
void SetContextUser(const void* user);

// Holds the context for the calling thread: the outermost guard of a thread takes the
// process-wide context lock (recursive; a nested guard finds it held and takes nothing), makes the context current when
// the outermost guard starts, and releases it from the thread when the outermost guard ends, so that another thread can
// take it. ok() is false when the context is not open (or a test fault is set): then no OpenGL call may be made, and
// the guard only holds the lock.
// A nested guard only counts (inline: every operation opens one); the outermost one is Enter and Leave.
class CurrentContext {
 public:
    CurrentContext() {
        // A guard of this thread is open already: the thread holds the lock, and the context is as
        // that guard made it.
        if (tDepth > 0) {
            ++tDepth;
            ok_ = tCurrent && !gFault.load();
        } else {
            Enter();
        }
    }
    ~CurrentContext() {
        if (tDepth > 1) {
            --tDepth;
        } else {
            Leave();
        }
    }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

    bool ok() const { return ok_; }

    // The calling thread's guard depth and whether its outermost guard made the context current,
    // and the test fault (SetContextFailureForTesting); for the guards and context.cpp alone.
    static thread_local constinit int tDepth;
    static thread_local constinit bool tCurrent;
    static constinit std::atomic<bool> gFault;

 private:
    void Enter();
    void Leave();

    bool ok_ = false;
};

}  // namespace orv::platform::gfx
