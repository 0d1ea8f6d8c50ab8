// Clears and draws.
#include <algorithm>
#include <vector>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/device_drawing.h"
#include "platform/d3d9/mapping/format_map.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"

namespace orv::platform::d3d9 {
namespace {

// The indices of a draw reach only vertices inside the buffer: checked on the caller's copy of
// them, so that OpenGL never reads beyond a buffer.
template <typename Index>
bool IndicesWithin(const void* indices, std::uint32_t count, std::uint32_t low, std::uint32_t high) {
    // The range is half open: with low 10 and high 14, index 13 passes and 14 fails. An empty list
    // passes. Index has to match the format of the caller's data, or the loop would read the wrong
    // number of bytes.
    const auto* list = static_cast<const Index*>(indices);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (list[i] < low || list[i] >= high) return false;
    }
    return true;
}

}  // namespace

HRESULT Device9::Clear(std::uint32_t count, const Rect9* rects, std::uint32_t flags, std::uint32_t color, float z,
                       std::uint32_t stencil) {
    constexpr std::uint32_t kAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // Count and rectangles have to agree: both absent means the whole target, and one without the
    // other is refused, as are unknown flag bits.
    if (flags == 0 || (flags & ~kAll) != 0 || (count == 0) != (rects == nullptr)) return D3DERR_INVALIDCALL;
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    const bool stencilToo = (flags & D3DCLEAR_STENCIL) != 0;
    if ((depth || stencilToo) && depthStencil_ == nullptr) return D3DERR_INVALIDCALL;
    // Reads the bound surface, so it relies on the null check just before it.
    if (stencilToo && !FormatUseOf(depthStencil_->desc().Format)->stencil) return D3DERR_INVALIDCALL;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(z >= 0.0f && z <= 1.0f)) return D3DERR_INVALIDCALL;
    // After the argument checks, so a wrong call gets the same error on a lost device as on a
    // working one.
    if (lost()) return D3D_OK;
    gfx::CurrentContext context;
    int width = 0;
    int height = 0;
    if (!drawing_->BindTargets(&width, &height)) return D3DERR_INVALIDCALL;
    gfx::ClearRequest request;
    request.color = (flags & D3DCLEAR_TARGET) != 0;
    request.depth = depth;
    request.stencil = stencilToo;
    // The color is packed as alpha, red, green, blue from the top byte down: 0xFF336699 gives red
    // 51 / 255 = 0.2, green 0.4, blue 0.6 and alpha 1.
    request.rgba[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    request.rgba[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    request.rgba[2] = static_cast<float>(color & 0xFF) / 255.0f;
    request.rgba[3] = static_cast<float>(color >> 24) / 255.0f;
    request.depthValue = z;
    // Keeps the low eight bits: 0x1FF clears to 0xFF.
    request.stencilValue = static_cast<std::uint8_t>(stencil);
    // Every rectangle is cut to the viewport. The write masks of the render states do not limit a
    // clear (nothing says they do), so the framebuffer clears with all of them open.
    const std::int64_t left = viewport_.X;
    const std::int64_t top = viewport_.Y;
    // Added in 64 bits, where offset plus size cannot wrap, then cut to the target's size.
    const std::int64_t right = std::min<std::int64_t>(left + viewport_.Width, width);
    const std::int64_t bottom = std::min<std::int64_t>(top + viewport_.Height, height);
    const Rect9 whole = {0, 0, width, height};
    // Without rectangles the loop runs once over the whole target, still cut to the viewport: at
    // 100, 100 with size 200 by 200 it clears from 100 to 300 on both axes.
    const std::uint32_t n = count == 0 ? 1 : count;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Rect9& r = count == 0 ? whole : rects[i];
        const std::int64_t x1 = std::max<std::int64_t>(r.x1, left);
        const std::int64_t y1 = std::max<std::int64_t>(r.y1, top);
        const std::int64_t x2 = std::min<std::int64_t>(r.x2, right);
        const std::int64_t y2 = std::min<std::int64_t>(r.y2, bottom);
        // A rectangle outside the viewport, or with its corners swapped, has nothing left and is
        // skipped without an error.
        if (x2 <= x1 || y2 <= y1) continue;
        request.rect =
            gfx::Rect{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1)};
        // A failure here leaves the rectangles before it already cleared.
        if (!framebuffer_->Clear(request)) return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT Device9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex, std::uint32_t minVertexIndex,
                                      std::uint32_t numVertices, std::uint32_t startIndex,
                                      std::uint32_t primitiveCount) {
    if (type != D3DPT_TRIANGLELIST || !inScene_) return D3DERR_INVALIDCALL;
    // DrawIndexedPrimitiveUP leaves no stream or indices behind: a caller that does not set them
    // again draws nothing.
    if (declaration_ == nullptr || stream_ == nullptr || indices_ == nullptr || streamStride_ == 0) {
        return D3DERR_INVALIDCALL;
    }
    if (stream_->locked() || indices_->locked()) return D3DERR_INVALIDCALL;
    // Zero triangles succeed, but only after the binding checks, and IndexRange below is not asked
    // about an empty range.
    if (primitiveCount == 0) return D3D_OK;
    // Multiplied in 64 bits: 0x55555556 triangles would wrap to 2 indices in 32 bits and pass the
    // check against the buffer.
    const std::uint64_t indexCount = static_cast<std::uint64_t>(primitiveCount) * 3;
    const std::uint64_t indicesHeld = indices_->size() / indices_->indexBytes();
    if (static_cast<std::uint64_t>(startIndex) + indexCount > indicesHeld) return D3DERR_INVALIDCALL;
    // Every index, moved by the base vertex, names a vertex inside the stream.
    const std::int64_t verticesHeld = (static_cast<std::int64_t>(stream_->size()) - streamOffset_) / streamStride_;
    // The vertex count above rounds down, so a partial vertex at the end does not count: 1000
    // bytes from offset 40 with stride 32 hold 30 vertices, 0 to 29. The stride is not 0 here, and
    // an offset beyond the buffer leaves no vertex to name.
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0;
    indices_->IndexRange(startIndex, static_cast<std::uint32_t>(indexCount), &lowest, &highest);
    // The base may be negative: with -5, a lowest index of 5 reaches vertex 0, while 4 would reach
    // -1 and is refused. The sum is made in 64 bits, so it cannot overflow.
    if (baseVertexIndex + static_cast<std::int64_t>(lowest) < 0 ||
        baseVertexIndex + static_cast<std::int64_t>(highest) >= verticesHeld) {
        return D3DERR_INVALIDCALL;
    }
    (void)minVertexIndex;
    (void)numVertices;
    // The bindings and ranges are checked even while the device is lost; from here on OpenGL is
    // used.
    if (lost()) return D3D_OK;
    gfx::CurrentContext context;
    if (!drawing_->Prepare(&lastDrawError_)) return D3DERR_INVALIDCALL;
    const gfx::IndexType indexType =
        indices_->format() == D3DFMT_INDEX32 ? gfx::IndexType::kUInt32 : gfx::IndexType::kUInt16;
    if (stream_->buffer() == nullptr || indices_->buffer() == nullptr ||
        !drawing_->FeedLayout(*declaration_->layout(), stream_->buffer(), streamOffset_,
                              static_cast<int>(streamStride_), indices_->buffer(), indexType)) {
        return D3DERR_INVALIDCALL;
    }
    gfx::IndexedDrawCall call;
    call.firstIndex = static_cast<int>(startIndex);
    call.indexCount = static_cast<int>(indexCount);
    call.baseVertex = baseVertexIndex;
    return gfx::DrawIndexed(call) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device9::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minVertexIndex, std::uint32_t numVertices,
                                        std::uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                        const void* vertices, std::uint32_t stride) {
    if (type != D3DPT_TRIANGLELIST || !inScene_ || indices == nullptr || vertices == nullptr || stride == 0 ||
        numVertices == 0 || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) ||
        declaration_ == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const std::uint64_t indexCount = static_cast<std::uint64_t>(primitiveCount) * 3;
    // One past the last vertex the draw may name, summed in 64 bits so that it cannot wrap.
    const std::uint64_t end = static_cast<std::uint64_t>(minVertexIndex) + numVertices;
    // Has to come before the casts to 32 bits below, which would otherwise cut large values.
    if (indexCount > 0xFFFFFF || end > 0xFFFFFF) return D3DERR_INVALIDCALL;
    const bool wide = indexFormat == D3DFMT_INDEX32;
    const bool within = wide ? IndicesWithin<std::uint32_t>(indices, static_cast<std::uint32_t>(indexCount),
                                                            minVertexIndex, static_cast<std::uint32_t>(end))
                             : IndicesWithin<std::uint16_t>(indices, static_cast<std::uint32_t>(indexCount),
                                                            minVertexIndex, static_cast<std::uint32_t>(end));
    // A refusal up to this point leaves the stream and index bindings as they were.
    if (!within) return D3DERR_INVALIDCALL;
    // As on the platform, the draw leaves stream 0 and the indices unset.
    stream_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indices_ = nullptr;
    // Comes after the unbinding, so a draw of zero triangles or on a lost device still clears
    // stream 0 and the indices.
    if (primitiveCount == 0 || lost()) return D3D_OK;
    gfx::CurrentContext context;
    if (!drawing_->Prepare(&lastDrawError_)) return D3DERR_INVALIDCALL;
    // Only the vertices the draw uses are copied; the base vertex moves index minVertexIndex onto
    // the first of them.
    const auto* first = static_cast<const std::uint8_t*>(vertices) + static_cast<std::size_t>(minVertexIndex) * stride;
    std::size_t vertexOffset = 0;
    std::size_t indexOffset = 0;
    const std::size_t indexBytes = wide ? 4 : 2;
    // Stride and index size are passed along because the divisions below need each offset to be a
    // whole number of vertices or indices.
    if (!drawing_->Stream(false, first, static_cast<std::size_t>(numVertices) * stride, stride, &vertexOffset) ||
        !drawing_->Stream(true, indices, static_cast<std::size_t>(indexCount) * indexBytes, indexBytes, &indexOffset)) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // The vertex buffer's offset is a whole number of vertices, so the layout's offset can stay 0
    // and the base vertex points at the copy.
    const gfx::IndexType indexType = wide ? gfx::IndexType::kUInt32 : gfx::IndexType::kUInt16;
    if (!drawing_->FeedLayout(*declaration_->layout(), drawing_->streamBuffer(false), 0, static_cast<int>(stride),
                              drawing_->streamBuffer(true), indexType)) {
        return D3DERR_INVALIDCALL;
    }
    gfx::IndexedDrawCall call;
    // Counted in indices, not bytes: a copy at byte 96 with 2-byte indices starts at index 48.
    call.firstIndex = static_cast<int>(indexOffset / indexBytes);
    call.indexCount = static_cast<int>(indexCount);
    // With the copy at byte 640, stride 32 and minVertexIndex 10, the base is 20 - 10 = 10, so
    // index 10 reaches vertex 20, the first one copied. A copy at offset 0 gives -10, which is why
    // the subtraction is signed.
    call.baseVertex = static_cast<int>(vertexOffset / stride) - static_cast<int>(minVertexIndex);
    return gfx::DrawIndexed(call) ? D3D_OK : D3DERR_INVALIDCALL;
}

}  // namespace orv::platform::d3d9
