#pragma once
// Drawing: what the next draws use (program, vertex layout, framebuffer, textures, samplers and
// uniform buffers; each stays bound until replaced), and the draws themselves. The state of
// state.h applies to every draw.
#include <cstddef>

#include "platform/gfx/buffers.h"
#include "platform/gfx/layouts.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/samplers.h"
#include "platform/gfx/targets.h"
#include "platform/gfx/textures.h"

namespace orv::platform::gfx {

enum class Topology {
    kPointList,
    kLineList,
    kLineStrip,
    kTriangleList,
    kTriangleStrip,
    kTriangleFan,
    kPatchList,  // patches of `patchVertices` vertices, for a program with tessellation stages
};

// Each binds for the draws that follow (null: nothing bound there). Bound objects must outlive
// their binding. False for a unit or slot out of range, or a closed context.
bool BindProgram(const Program* program);
bool BindVertexLayout(const VertexLayout* layout);
bool BindFramebuffer(const Framebuffer* framebuffer);
bool BindTexture(int unit, const Texture* texture);
bool BindSampler(int unit, const Sampler* sampler);
// `size` bytes from `offset` of the buffer (size 0: to the buffer's end) for the uniform blocks
// reading `slot` (Program::SetUniformBlockSlot). The offset is a multiple of the context's uniform
// buffer alignment (256 always is); false otherwise.
bool BindUniformBuffer(int slot, const Buffer* buffer, std::size_t offset = 0, std::size_t size = 0);

// Every vertex attribute is per vertex; instanceCount repeats the draw, each repeat seeing its
// number (0 up) as gl_InstanceID.
struct DrawCall {
    Topology topology = Topology::kTriangleList;
    int firstVertex = 0;
    int vertexCount = 0;
    int instanceCount = 1;
    int patchVertices = 3;  // vertices of a patch (kPatchList only), 1 to ContextLimits::maxPatchVertices
};

struct IndexedDrawCall {
    Topology topology = Topology::kTriangleList;
    int firstIndex = 0;  // counted from the layout's index offset
    int indexCount = 0;
    int baseVertex = 0;  // added to every index
    int instanceCount = 1;
    int patchVertices = 3;  // as in DrawCall
};

// Draws with what is bound. False, with nothing drawn, when no program, layout or complete
// framebuffer is bound, a count is negative, the indexed draw's layout has no index buffer, the
// context is not open, or the topology does not fit the program: a program with tessellation
// stages draws kPatchList only (with a patch size in range), any other program never draws it.
// Counts of 0 draw nothing and answer true.
bool Draw(const DrawCall& call);
bool DrawIndexed(const IndexedDrawCall& call);

}  // namespace orv::platform::gfx
