/*
 * Counts the samples or primitives that a stretch of drawing produces, and tells when earlier work
 * has finished, through OpenGL query objects and fences. The public methods open a CurrentContext
 * first and give up when it is not ok; the destructors ask internal::ContextHeld() instead. The
 * two counting kinds run Create, Begin, End and then the read, with a file-wide pointer for each
 * kind because OpenGL allows one active query per target. The event kind has no Begin: Issue
 * stores a fence, and Poll or Wait asks about it.
 */
#include "platform/gfx/queries.h"

#include "platform/gfx/context.h"
#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/gl_api.h"

namespace orv::platform::gfx {
namespace {

// The occlusion query counting now (OpenGL counts one at a time); guarded by the context lock.
const OcclusionQuery* gCounting = nullptr;
// The primitives query counting now, likewise.
const PrimitivesQuery* gCountingPrimitives = nullptr;

}  // namespace

std::unique_ptr<OcclusionQuery> OcclusionQuery::Create() {
    CurrentContext context;
    if (!context.ok()) return nullptr;
    GLuint name = 0;
    glCreateQueries(GL_SAMPLES_PASSED, 1, &name);
    if (name == 0) return nullptr;
    return std::unique_ptr<OcclusionQuery>(new OcclusionQuery(name));
}

OcclusionQuery::~OcclusionQuery() {
    CurrentContext context;
    if (!internal::ContextHeld()) return;
    // A query destroyed between Begin and End is ended here and the pointer cleared; a pointer
    // left behind would make later Begin calls return false.
    if (counting_) {
        glEndQuery(GL_SAMPLES_PASSED);
        gCounting = nullptr;
    }
    glDeleteQueries(1, &name_);
}

bool OcclusionQuery::Begin() {
    CurrentContext context;
    // The pointer test stops a second Begin on this query as well as one on another. OpenGL would
    // only record an error for it, and counting_ would be set regardless.
    if (!context.ok() || gCounting != nullptr) return false;
    glBeginQuery(GL_SAMPLES_PASSED, name_);
    gCounting = this;
    counting_ = true;
    return true;
}

bool OcclusionQuery::End() {
    CurrentContext context;
    if (!context.ok() || !counting_) return false;
    glEndQuery(GL_SAMPLES_PASSED);
    gCounting = nullptr;
    counting_ = false;
    // ended_ is not reset by a later Begin, so from then on counting_ alone tells Result that a
    // new count is under way.
    ended_ = true;
    return true;
}

QueryStatus OcclusionQuery::Result(bool flush, std::uint64_t* samples) {
    CurrentContext context;
    if (!context.ok() || !ended_ || counting_) return QueryStatus::kFailed;
    GLuint available = GL_FALSE;
    glGetQueryObjectuiv(name_, GL_QUERY_RESULT_AVAILABLE, &available);
    // Unflushed commands may stay queued, so polling without flush might not see the answer
    // arrive. The second look catches a result that is ready right after the flush.
    if (available != GL_TRUE && flush) {
        glFlush();
        glGetQueryObjectuiv(name_, GL_QUERY_RESULT_AVAILABLE, &available);
    }
    if (available != GL_TRUE) return QueryStatus::kNotReady;
    GLuint64 count = 0;
    glGetQueryObjectui64v(name_, GL_QUERY_RESULT, &count);
    if (samples != nullptr) *samples = count;
    return QueryStatus::kReady;
}

std::unique_ptr<PrimitivesQuery> PrimitivesQuery::Create() {
    CurrentContext context;
    if (!context.ok()) return nullptr;
    GLuint name = 0;
    glCreateQueries(GL_PRIMITIVES_GENERATED, 1, &name);
    if (name == 0) return nullptr;
    return std::unique_ptr<PrimitivesQuery>(new PrimitivesQuery(name));
}

PrimitivesQuery::~PrimitivesQuery() {
    CurrentContext context;
    if (!internal::ContextHeld()) return;
    if (counting_) {
        glEndQuery(GL_PRIMITIVES_GENERATED);
        gCountingPrimitives = nullptr;
    }
    glDeleteQueries(1, &name_);
}

bool PrimitivesQuery::Begin() {
    CurrentContext context;
    // An occlusion query may be counting at the same time, since its target and its pointer are
    // separate.
    if (!context.ok() || gCountingPrimitives != nullptr) return false;
    glBeginQuery(GL_PRIMITIVES_GENERATED, name_);
    gCountingPrimitives = this;
    counting_ = true;
    return true;
}

bool PrimitivesQuery::End() {
    CurrentContext context;
    if (!context.ok() || !counting_) return false;
    glEndQuery(GL_PRIMITIVES_GENERATED);
    gCountingPrimitives = nullptr;
    counting_ = false;
    ended_ = true;
    return true;
}

QueryStatus PrimitivesQuery::Wait(std::uint64_t* primitives) {
    CurrentContext context;
    if (!context.ok() || !ended_ || counting_) return QueryStatus::kFailed;
    GLuint64 count = 0;
    // No availability test comes first: reading GL_QUERY_RESULT blocks until the count is in, so
    // kNotReady is not returned here.
    glGetQueryObjectui64v(name_, GL_QUERY_RESULT, &count);
    if (primitives != nullptr) *primitives = count;
    return QueryStatus::kReady;
}

std::unique_ptr<EventQuery> EventQuery::Create() {
    CurrentContext context;
    if (!context.ok()) return nullptr;
    return std::unique_ptr<EventQuery>(new EventQuery());
}

EventQuery::~EventQuery() {
    CurrentContext context;
    if (internal::ContextHeld() && fence_ != nullptr) glDeleteSync(static_cast<GLsync>(fence_));
}

bool EventQuery::Issue() {
    CurrentContext context;
    if (!context.ok()) return false;
    // The new fence is made before the old one is deleted, so on failure the earlier mark stays
    // and Poll and Wait still answer for it.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (fence == nullptr) return false;
    if (fence_ != nullptr) glDeleteSync(static_cast<GLsync>(fence_));
    fence_ = fence;
    return true;
}

QueryStatus EventQuery::Poll(bool flush) {
    CurrentContext context;
    if (!context.ok() || fence_ == nullptr) return QueryStatus::kFailed;
    // A timeout of 0 makes this a test, not a wait. GL_WAIT_FAILED lands in the default case.
    switch (glClientWaitSync(static_cast<GLsync>(fence_), flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0)) {
        case GL_ALREADY_SIGNALED:
        case GL_CONDITION_SATISFIED:
            return QueryStatus::kReady;
        case GL_TIMEOUT_EXPIRED:
            return QueryStatus::kNotReady;
        default:
            return QueryStatus::kFailed;
    }
}

QueryStatus EventQuery::Wait() {
    CurrentContext context;
    if (!context.ok() || fence_ == nullptr) return QueryStatus::kFailed;
    // In nanoseconds. A timeout only starts another round of one second, so the wait as a whole
    // has no upper limit.
    constexpr GLuint64 kSecond = 1000000000;
    for (;;) {
        switch (glClientWaitSync(static_cast<GLsync>(fence_), GL_SYNC_FLUSH_COMMANDS_BIT, kSecond)) {
            case GL_ALREADY_SIGNALED:
            case GL_CONDITION_SATISFIED:
                return QueryStatus::kReady;
            case GL_TIMEOUT_EXPIRED:
                continue;
            default:
                return QueryStatus::kFailed;
        }
    }
}

}  // namespace orv::platform::gfx
