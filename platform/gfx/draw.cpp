/*
 * Records what the next draws use and issues them. The Bind functions hand objects to OpenGL and
 * remember the program, layout, framebuffer and lower uniform slots in file-wide state; Draw and
 * DrawIndexed check that state and the call's numbers before drawing. The same records let
 * repeated program and uniform bindings be skipped, so they must match what the context really
 * holds, and ForgetBound drops an object from them before it is deleted.
 */
#include "platform/gfx/draw.h"

#include "platform/gfx/context.h"
#include "platform/gfx/internal/bindings.h"
#include "platform/gfx/internal/gl_api.h"
#include "platform/gfx/internal/gl_errors.h"

namespace orv::platform::gfx {
namespace {

// What the draws use; guarded by the context lock.
const Program* gProgram = nullptr;
const VertexLayout* gLayout = nullptr;
const Framebuffer* gFramebuffer = nullptr;

// The uniform buffer ranges bound at the first slots: binding the same range again would make the
// driver take the uniform buffers in anew at the next draw, for every stage.
struct UniformBinding {
    bool known = false;  // false: not bound through here yet, or no longer as recorded
    const Buffer* buffer = nullptr;
    unsigned name = 0;  // the buffer's OpenGL name: a new buffer at a freed one's address differs
    std::size_t offset = 0;
    // For a bound buffer this is the resolved byte count, not the 0 that asks for the rest.
    std::size_t size = 0;
};
// Slots from 32 up work too, but are bound anew on each call.
constexpr int kRecordedUniformSlots = 32;
UniformBinding gUniforms[kRecordedUniformSlots];

// GL_POINTS is 0, so an unknown topology answers this instead.
constexpr GLenum kNoMode = 0xFFFFFFFFu;

GLenum ModeOf(Topology topology) {
    switch (topology) {
        case Topology::kPointList:
            return GL_POINTS;
        case Topology::kLineList:
            return GL_LINES;
        case Topology::kLineStrip:
            return GL_LINE_STRIP;
        case Topology::kTriangleList:
            return GL_TRIANGLES;
        case Topology::kTriangleStrip:
            return GL_TRIANGLE_STRIP;
        case Topology::kTriangleFan:
            return GL_TRIANGLE_FAN;
        case Topology::kPatchList:
            return GL_PATCHES;
    }
    return kNoMode;
}

bool ReadyToDraw() {
    // The pointer tests come first because the completeness query needs a framebuffer to ask
    // about.
    return gProgram != nullptr && gLayout != nullptr && gFramebuffer != nullptr &&
           glCheckNamedFramebufferStatus(gFramebuffer->glName(), GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Patches for tessellating programs only, with their size set for the draw.
bool TopologyFits(Topology topology, int patchVertices) {
    const bool patches = topology == Topology::kPatchList;
    // Refuses both mismatches: patches without tessellation stages, and any other topology with
    // them. gProgram is not null here, as both draws call ReadyToDraw first.
    if (patches != gProgram->tessellated()) return false;
    if (!patches) return true;
    if (patchVertices < 1 || patchVertices > Limits().maxPatchVertices) return false;
    glPatchParameteri(GL_PATCH_VERTICES, patchVertices);
    return true;
}

bool UnitInRange(int unit) { return unit >= 0 && unit < Limits().maxTextureUnits; }

}  // namespace

bool BindProgram(const Program* program) {
    CurrentContext context;
    if (!context.ok()) return false;
    // Binding the program in use again would make the driver check it again at the next draw.
    if (program == gProgram) return true;
    glUseProgram(program != nullptr ? program->glName() : 0);
    gProgram = program;
    return true;
}

bool BindVertexLayout(const VertexLayout* layout) {
    CurrentContext context;
    if (!context.ok()) return false;
    glBindVertexArray(layout != nullptr ? layout->glName() : 0);
    gLayout = layout;
    return true;
}

bool BindFramebuffer(const Framebuffer* framebuffer) {
    CurrentContext context;
    if (!context.ok()) return false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer != nullptr ? framebuffer->glName() : 0);
    gFramebuffer = framebuffer;
    return true;
}

bool BindTexture(int unit, const Texture* texture) {
    CurrentContext context;
    if (!context.ok() || !UnitInRange(unit)) return false;
    glBindTextureUnit(static_cast<GLuint>(unit), texture != nullptr ? texture->glName() : 0);
    return true;
}

bool BindSampler(int unit, const Sampler* sampler) {
    CurrentContext context;
    if (!context.ok() || !UnitInRange(unit)) return false;
    // Name 0 hands sampling back to the texture's own parameters.
    glBindSampler(static_cast<GLuint>(unit), sampler != nullptr ? sampler->glName() : 0);
    return true;
}

bool BindUniformBuffer(int slot, const Buffer* buffer, std::size_t offset, std::size_t size) {
    CurrentContext context;
    if (!context.ok() || slot < 0) return false;
    // Size 0 is resolved before the comparison, so both ways of asking for a range match one
    // record: in a 1024-byte buffer, offset 256 with size 0 becomes 768.
    if (buffer != nullptr && size == 0 && offset < buffer->size()) size = buffer->size() - offset;
    UniformBinding* recorded = slot < kRecordedUniformSlots ? &gUniforms[slot] : nullptr;
    if (recorded != nullptr && recorded->known && recorded->buffer == buffer &&
        (buffer == nullptr ||
         (recorded->name == buffer->glName() && recorded->offset == offset && recorded->size == size))) {
        return true;
    }
    // The limit can wait until here, because a recorded slot passed it when it was bound.
    if (slot >= Limits().maxUniformBuffers) return false;
    // Forgotten before the checks and the bind, so after a refusal the next call goes to OpenGL
    // instead of matching a doubtful record.
    if (recorded != nullptr) recorded->known = false;
    if (buffer == nullptr) {
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(slot), 0);
        if (recorded != nullptr) *recorded = UniformBinding{true, nullptr, 0, 0, 0};
        return true;
    }
    if (offset >= buffer->size()) return false;
    if (size > buffer->size() - offset) return false;
    // Old errors are cleared so that the result below speaks of this bind alone. That is also how
    // a misaligned offset is caught, since OpenGL rejects it.
    internal::ClearGlErrors();
    glBindBufferRange(GL_UNIFORM_BUFFER, static_cast<GLuint>(slot), buffer->glName(), static_cast<GLintptr>(offset),
                      static_cast<GLsizeiptr>(size));
    if (internal::GlFailed()) return false;
    if (recorded != nullptr) *recorded = UniformBinding{true, buffer, buffer->glName(), offset, size};
    return true;
}

bool Draw(const DrawCall& call) {
    const GLenum mode = ModeOf(call.topology);
    if (mode == kNoMode || call.firstVertex < 0 || call.vertexCount < 0 || call.instanceCount < 0) return false;
    CurrentContext context;
    if (!context.ok() || !ReadyToDraw() || !TopologyFits(call.topology, call.patchVertices)) return false;
    // Comes after the checks, so an empty draw still answers false when nothing fitting is bound.
    if (call.vertexCount == 0 || call.instanceCount == 0) return true;
    glDrawArraysInstanced(mode, call.firstVertex, call.vertexCount, call.instanceCount);
    return true;
}

bool DrawIndexed(const IndexedDrawCall& call) {
    const GLenum mode = ModeOf(call.topology);
    if (mode == kNoMode || call.firstIndex < 0 || call.indexCount < 0 || call.instanceCount < 0) return false;
    CurrentContext context;
    if (!context.ok() || !ReadyToDraw() || !gLayout->HasIndexBuffer() ||
        !TopologyFits(call.topology, call.patchVertices))
        return false;
    if (call.indexCount == 0 || call.instanceCount == 0) return true;
    GLenum type = GL_UNSIGNED_SHORT;
    std::size_t size = 2;
    switch (gLayout->indexType()) {
        case IndexType::kUInt8:
            type = GL_UNSIGNED_BYTE;
            size = 1;
            break;
        case IndexType::kUInt16:
            break;
        case IndexType::kUInt32:
            type = GL_UNSIGNED_INT;
            size = 4;
            break;
    }
    // With an index buffer in the layout, OpenGL reads the pointer argument as a byte offset into
    // it. For 16-bit indices, an index offset of 100 and firstIndex 6 give 100 + 6 * 2 = 112.
    const std::size_t start = gLayout->indexOffset() + static_cast<std::size_t>(call.firstIndex) * size;
    glDrawElementsInstancedBaseVertex(mode, call.indexCount, type, reinterpret_cast<const void*>(start),
                                      call.instanceCount, call.baseVertex);
    return true;
}

namespace internal {

// Expects the context to be current, as Buffer's destructor ensures, and matches by address alone,
// so it serves several kinds of object. If gProgram kept a freed address, a new program placed
// there would look already bound and BindProgram would skip it.
void ForgetBound(const void* object) {
    if (object == gProgram) {
        glUseProgram(0);
        gProgram = nullptr;
    }
    if (object == gLayout) {
        glBindVertexArray(0);
        gLayout = nullptr;
    }
    if (object == gFramebuffer) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gFramebuffer = nullptr;
    }
    // A deleted buffer leaves its uniform buffer bindings; a new buffer may take its address.
    for (UniformBinding& binding : gUniforms) {
        // Only marked unknown: the next BindUniformBuffer for the slot then cannot match the
        // record and goes on to OpenGL.
        if (binding.known && binding.buffer == object) binding.known = false;
    }
}

}  // namespace internal
}  // namespace orv::platform::gfx
