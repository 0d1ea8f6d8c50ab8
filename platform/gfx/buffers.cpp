/*
 * Makes, maps, fills and deletes OpenGL buffer objects, addressing them by name so that no bind
 * point changes. Operations check their arguments and the buffer's state first, then hold a
 * CurrentContext around the OpenGL calls. A buffer is unmapped, mapped from Map until Unmap, or
 * mapped for life by CreateWritable, and both mapped states shut out Map, Write and Invalidate.
 */
#include "platform/gfx/buffers.h"

#include "platform/gfx/context.h"
#include "platform/gfx/internal/bindings.h"
#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/gl_api.h"
#include "platform/gfx/internal/gl_errors.h"

namespace orv::platform::gfx {
namespace {

GLbitfield AccessOf(MapMode mode) {
    switch (mode) {
        case MapMode::kRead:
            return GL_MAP_READ_BIT;
        case MapMode::kWrite:
            return GL_MAP_WRITE_BIT;
        case MapMode::kReadWrite:
            return GL_MAP_READ_BIT | GL_MAP_WRITE_BIT;
        case MapMode::kWriteDiscard:
            return GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
        case MapMode::kWriteNoOverwrite:
            return GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    }
    return 0;
}

}  // namespace

std::unique_ptr<Buffer> Buffer::Create(std::size_t size, BufferUsage usage, const void* initial) {
    // OpenGL takes sizes as signed GLsizeiptr, so anything above PTRDIFF_MAX would turn negative
    // in the cast below.
    if (size == 0 || size > static_cast<std::size_t>(PTRDIFF_MAX)) return nullptr;
    if (usage != BufferUsage::kStatic && usage != BufferUsage::kDynamic) return nullptr;
    CurrentContext context;
    if (!context.ok()) return nullptr;
    internal::ClearGlErrors();
    GLuint name = 0;
    glCreateBuffers(1, &name);
    glNamedBufferData(name, static_cast<GLsizeiptr>(size), initial,
                      usage == BufferUsage::kDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    // A failed allocation shows only as an OpenGL error; the name is deleted here because no
    // Buffer owns it yet.
    if (internal::GlFailed()) {
        glDeleteBuffers(1, &name);
        return nullptr;
    }
    return std::unique_ptr<Buffer>(new Buffer(name, size, usage));
}

std::unique_ptr<Buffer> Buffer::CreateWritable(std::size_t size) {
    if (size == 0 || size > static_cast<std::size_t>(PTRDIFF_MAX)) return nullptr;
    CurrentContext context;
    if (!context.ok()) return nullptr;
    internal::ClearGlErrors();
    constexpr GLbitfield kAccess = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    GLuint name = 0;
    glCreateBuffers(1, &name);
    // The storage must carry the persistent and coherent bits for the mapping below to ask for
    // them; it is immutable, so its size and flags stay fixed.
    glNamedBufferStorage(name, static_cast<GLsizeiptr>(size), nullptr, kAccess);
    void* data =
        internal::GlFailed() ? nullptr : glMapNamedBufferRange(name, 0, static_cast<GLsizeiptr>(size), kAccess);
    if (data == nullptr || internal::GlFailed()) {
        glDeleteBuffers(1, &name);
        return nullptr;
    }
    std::unique_ptr<Buffer> buffer(new Buffer(name, size, BufferUsage::kDynamic));
    // No unmap call matches this mapping: it ends when the destructor deletes the buffer.
    buffer->writable_ = data;
    return buffer;
}

Buffer::~Buffer() {
    CurrentContext context;
    // Asks ContextHeld rather than ok(), which is false under a test fault although the name can
    // still be freed.
    if (internal::ContextHeld()) {
        internal::ForgetBound(this);
        glDeleteBuffers(1, &name_);
    }
}

void* Buffer::Map(MapMode mode, std::size_t offset, std::size_t size) {
    const GLbitfield access = AccessOf(mode);
    if (access == 0 || mapped_ || writable_ != nullptr || offset >= size_) return nullptr;
    if (size == 0) size = size_ - offset;
    // Subtracting cannot wrap, as offset is below size_, whereas offset + size could. With 100
    // bytes and offset 60, size 0 becomes 40 and size 50 is refused.
    if (size > size_ - offset) return nullptr;
    CurrentContext context;
    if (!context.ok()) return nullptr;
    void* data = glMapNamedBufferRange(name_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), access);
    mapped_ = data != nullptr;
    return data;
}

bool Buffer::Unmap() {
    if (!mapped_) return false;
    mapped_ = false;
    CurrentContext context;
    if (!context.ok()) return false;
    return glUnmapNamedBuffer(name_) == GL_TRUE;
}

bool Buffer::Write(std::size_t offset, const void* data, std::size_t size) {
    // An offset equal to size_ passes only with size 0, which then succeeds without touching the
    // context.
    if (data == nullptr || mapped_ || writable_ != nullptr || offset > size_ || size > size_ - offset) return false;
    if (size == 0) return true;
    CurrentContext context;
    if (!context.ok()) return false;
    glNamedBufferSubData(name_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    return true;
}

bool Buffer::Invalidate() {
    if (mapped_ || writable_ != nullptr) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    glInvalidateBufferData(name_);
    return true;
}

}  // namespace orv::platform::gfx
