/*
 * Builds and edits vertex array objects, the OpenGL objects that record how vertex data is read.
 * Create checks the attributes, then fixes their formats and streams for the life of the layout;
 * the two setters attach buffers afterwards and can be called again to change them. All of this
 * addresses the object by name, so the vertex array bound for drawing is left as it was. Index
 * type and offset are kept in the C++ object, because a vertex array stores only the index buffer
 * itself and a draw call takes the other two as arguments.
 */
#include "platform/gfx/layouts.h"

#include <set>

#include "platform/gfx/context.h"
#include "platform/gfx/internal/bindings.h"
#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/gl_api.h"
#include "platform/gfx/internal/gl_errors.h"

namespace orv::platform::gfx {
namespace {

// An enum can hold a number that is no enumerator, and SetFormat would silently set nothing for
// it. The range test relies on kFloat1 being first and kBgra8Norm last: a format added after
// kBgra8Norm is refused until this bound moves.
bool KnownFormat(AttributeFormat format) {
    return static_cast<int>(format) >= static_cast<int>(AttributeFormat::kFloat1) &&
           static_cast<int>(format) <= static_cast<int>(AttributeFormat::kBgra8Norm);
}

void SetFormat(GLuint array, const VertexAttribute& a) {
    const auto location = static_cast<GLuint>(a.location);
    switch (a.format) {
        case AttributeFormat::kFloat1:
        case AttributeFormat::kFloat2:
        case AttributeFormat::kFloat3:
        case AttributeFormat::kFloat4: {
            // Relies on the four float formats standing in a row in the enum: kFloat3 is two
            // places after kFloat1, so the size is 1 + 2 = 3.
            const int size = 1 + static_cast<int>(a.format) - static_cast<int>(AttributeFormat::kFloat1);
            glVertexArrayAttribFormat(array, location, size, GL_FLOAT, GL_FALSE, a.offset);
            break;
        }
        case AttributeFormat::kUByte4:
            glVertexArrayAttribFormat(array, location, 4, GL_UNSIGNED_BYTE, GL_FALSE, a.offset);
            break;
        case AttributeFormat::kUByte4Norm:
            glVertexArrayAttribFormat(array, location, 4, GL_UNSIGNED_BYTE, GL_TRUE, a.offset);
            break;
        case AttributeFormat::kUByte4Int:
            glVertexArrayAttribIFormat(array, location, 4, GL_UNSIGNED_BYTE, a.offset);
            break;
        // OpenGL accepts GL_BGRA as a size for unsigned bytes only with normalisation on, so
        // GL_TRUE is required here.
        case AttributeFormat::kBgra8Norm:
            // The size GL_BGRA reads the bytes B, G, R, A into red, green, blue, alpha.
            glVertexArrayAttribFormat(array, location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, a.offset);
            break;
    }
}

std::size_t IndexBytes(IndexType type) {
    switch (type) {
        case IndexType::kUInt8:
            return 1;
        case IndexType::kUInt16:
            return 2;
        case IndexType::kUInt32:
            return 4;
    }
    // Reached for a value that is no enumerator; SetIndexBuffer takes the 0 as a refusal.
    return 0;
}

}  // namespace

// All checks come before the vertex array is created, so a refused attribute leaves nothing to
// delete. An empty span is accepted and gives a layout without attributes.
std::unique_ptr<VertexLayout> VertexLayout::Create(std::span<const VertexAttribute> attributes) {
    CurrentContext context;
    if (!context.ok()) return nullptr;
    std::set<int> locations;
    for (const VertexAttribute& a : attributes) {
        // The insert comes last, so only attributes that passed the other tests enter the set.
        // With two attributes at location 3, the second insert reports false and the result is
        // null.
        if (a.location < 0 || a.location >= Limits().maxVertexAttributes || a.stream < 0 || a.stream >= kMaxStreams ||
            !KnownFormat(a.format) || !locations.insert(a.location).second) {
            return nullptr;
        }
    }
    // Drops errors left by earlier calls, which the check below would otherwise blame on this
    // layout.
    internal::ClearGlErrors();
    GLuint name = 0;
    glCreateVertexArrays(1, &name);
    for (const VertexAttribute& a : attributes) {
        const auto location = static_cast<GLuint>(a.location);
        glEnableVertexArrayAttrib(name, location);
        // Ties the attribute to its stream's binding point rather than to a buffer, so several
        // attributes can share a stream and SetVertexBuffer can swap the buffer without touching
        // formats.
        glVertexArrayAttribBinding(name, location, static_cast<GLuint>(a.stream));
        SetFormat(name, a);
    }
    // An offset beyond what OpenGL allows within a vertex (at least 2047 bytes) fails here.
    if (internal::GlFailed()) {
        glDeleteVertexArrays(1, &name);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<VertexLayout>(new VertexLayout(name));
}

VertexLayout::~VertexLayout() {
    CurrentContext context;
    // Without a current context there is nothing to delete the name from, so the call is skipped.
    if (!internal::ContextHeld()) return;
    // Comes before the deletion, while the object is still whole and its name still valid.
    internal::ForgetBound(this);
    glDeleteVertexArrays(1, &name_);
}

// A stride of 0 is allowed and means just that here: every vertex reads the same bytes, not
// tightly packed ones. Offset and stride limits are left to OpenGL, whose error becomes the false
// result. A null buffer passes name 0, which detaches the stream.
bool VertexLayout::SetVertexBuffer(int stream, const Buffer* buffer, std::size_t offset, int stride) {
    if (stream < 0 || stream >= kMaxStreams || stride < 0) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    internal::ClearGlErrors();
    glVertexArrayVertexBuffer(name_, static_cast<GLuint>(stream), buffer != nullptr ? buffer->glName() : 0,
                              static_cast<GLintptr>(offset), stride);
    return !internal::GlFailed();
}

bool VertexLayout::SetIndexBuffer(const Buffer* buffer, IndexType type, std::size_t offset) {
    const std::size_t size = IndexBytes(type);
    // The zero test must come first, since it keeps the remainder from dividing by 0. For kUInt32
    // an offset of 8 passes and starts at the third index, while 6 leaves 2 and is refused.
    if (size == 0 || offset % size != 0) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    glVertexArrayElementBuffer(name_, buffer != nullptr ? buffer->glName() : 0);
    // The pointer is borrowed, not owned, and HasIndexBuffer answers from it. These fields change
    // only after the checks pass, so a refused call leaves the earlier index setup in place.
    indexBuffer_ = buffer;
    indexType_ = type;
    indexOffset_ = offset;
    return true;
}

}  // namespace orv::platform::gfx
