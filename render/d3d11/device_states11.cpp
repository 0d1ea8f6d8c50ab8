// The render device's state objects and drawing from caller memory: each description passes its
// Direct3D 11 numbers through to the native state; the state id is the native object's address.
#include <limits>

#include "platform/win/messages/message_box.h"
#include "platform/win/windows/window_activation.h"
#include "render/d3d11/render_device11.h"

namespace orv::render::d3d11 {
namespace {

// The id of a state made by `create` (called first, so that the state it wrote is read after).
template <class T, class Create>
StateId IdOf(Create create) {
    T* state = nullptr;
    // Only S_OK with a non-null object counts as made; other success codes give no id as well.
    if (create(&state) != native::S_OK || state == nullptr) return kNoState;
    // The id carries the reference that creation returned. It lasts until the matching Release
    // method is called with the same id.
    return reinterpret_cast<StateId>(state);
}

// The cast is unchecked: T comes from the calling method, not from the id. An id must therefore go
// only to methods for the kind of state it was created as.
template <class T>
T* StateOf(StateId id) {
    return id == kNoState ? nullptr : reinterpret_cast<T*>(id);
}

// Drops one reference, and does nothing for kNoState. The id must not be used after its last
// reference is gone.
template <class T>
void ReleaseState(StateId id) {
    if (T* state = StateOf<T>(id)) state->Release();
}

// Filters 0 point, 1 linear, 2 anisotropic, 3 the one-bit text filter (read as point).
std::uint32_t FilterOf(const SamplerDescription& d) {
    // One anisotropic setting among the three makes the whole filter anisotropic, since Direct3D
    // 11 has no per-stage choice for it.
    if (d.minFilter == 2 || d.magFilter == 2 || d.mipFilter == 2) return 0x55;
    // Each linear stage sets its own bit, and point leaves it clear. Linear min and mag with point
    // mip gives 0x10 | 0x4 = 0x14, and all three linear gives 0x15. The value 3 sets no bit, which
    // is how it reads as point.
    return (d.mipFilter == 1 ? 0x1u : 0u) | (d.magFilter == 1 ? 0x4u : 0u) | (d.minFilter == 1 ? 0x10u : 0u);
}

}  // namespace

StateId HxRenderDevice11::CreateBlendState(const BlendDescription& description) {
    if (device_ == nullptr) return kNoState;
    native::BlendDesc11 desc;
    desc.AlphaToCoverageEnable = description.alphaToCoverage;
    desc.IndependentBlendEnable = description.independentBlend;
    // All eight targets are copied even when independent blending is off; Direct3D 11 then uses
    // target 0 for all of them.
    for (int i = 0; i < 8; ++i) {
        const BlendTargetDescription& from = description.targets[i];
        native::RenderTargetBlendDesc11& to = desc.RenderTarget[i];
        to.BlendEnable = from.blendEnable;
        to.SrcBlend = static_cast<std::uint32_t>(from.sourceBlend);
        to.DestBlend = static_cast<std::uint32_t>(from.destinationBlend);
        to.BlendOp = static_cast<std::uint32_t>(from.blendOperation);
        to.SrcBlendAlpha = static_cast<std::uint32_t>(from.sourceAlphaBlend);
        to.DestBlendAlpha = static_cast<std::uint32_t>(from.destinationAlphaBlend);
        to.BlendOpAlpha = static_cast<std::uint32_t>(from.alphaBlendOperation);
        to.RenderTargetWriteMask = from.writeMask;
    }
    return IdOf<native::BlendState11>(
        [&](native::BlendState11** state) { return device_->CreateBlendState(&desc, state); });
}

StateId HxRenderDevice11::CreateDepthStencilState(const DepthStencilDescription& description) {
    if (device_ == nullptr) return kNoState;
    native::DepthStencilDesc11 desc;
    desc.DepthEnable = description.depthEnable;
    desc.DepthWriteMask = static_cast<std::uint32_t>(description.depthWriteMask);
    desc.DepthFunc = static_cast<std::uint32_t>(description.depthComparison);
    desc.StencilEnable = description.stencilEnable;
    desc.StencilReadMask = description.stencilReadMask;
    desc.StencilWriteMask = description.stencilWriteMask;
    // The initializer is positional, so the order must stay fail, depth fail, pass, comparison.
    // Both faces go through it.
    auto face = [](const StencilFaceDescription& from) {
        return native::DepthStencilOpDesc11{
            static_cast<std::uint32_t>(from.failOperation), static_cast<std::uint32_t>(from.depthFailOperation),
            static_cast<std::uint32_t>(from.passOperation), static_cast<std::uint32_t>(from.comparison)};
    };
    desc.FrontFace = face(description.frontFace);
    desc.BackFace = face(description.backFace);
    return IdOf<native::DepthStencilState11>(
        [&](native::DepthStencilState11** state) { return device_->CreateDepthStencilState(&desc, state); });
}

StateId HxRenderDevice11::CreateRasterizerState(const RasterizerDescription& description) {
    if (device_ == nullptr) return kNoState;
    native::RasterizerDesc11 desc;
    desc.FillMode = static_cast<std::uint32_t>(description.fillMode);
    desc.CullMode = static_cast<std::uint32_t>(description.cullMode);
    desc.FrontCounterClockwise = 0;  // front faces are always clockwise
    desc.DepthBias = description.depthBias;
    desc.DepthBiasClamp = description.depthBiasClamp;
    desc.SlopeScaledDepthBias = description.slopeScaledDepthBias;
    // The engine packs these four switches into one flags word, while the native description has a
    // field for each. The comparison turns any set bit into exactly 1.
    desc.DepthClipEnable = (description.flags & kRasterDepthClip) != 0;
    desc.ScissorEnable = (description.flags & kRasterScissorTest) != 0;
    desc.MultisampleEnable = (description.flags & kRasterMultisample) != 0;
    desc.AntialiasedLineEnable = (description.flags & kRasterAntialiasedLines) != 0;
    return IdOf<native::RasterizerState11>(
        [&](native::RasterizerState11** state) { return device_->CreateRasterizerState(&desc, state); });
}

StateId HxRenderDevice11::CreateSamplerState(const SamplerDescription& description) {
    if (device_ == nullptr) return kNoState;
    native::SamplerDesc11 desc;
    desc.Filter = FilterOf(description);
    desc.AddressU = static_cast<std::uint32_t>(description.addressU);
    desc.AddressV = static_cast<std::uint32_t>(description.addressV);
    desc.AddressW = static_cast<std::uint32_t>(description.addressW);
    desc.MipLODBias = description.mipLodBias;
    // Direct3D 11 reads this only when the filter is anisotropic.
    desc.MaxAnisotropy = description.maxAnisotropy;
    desc.ComparisonFunc = static_cast<std::uint32_t>(description.comparison);
    for (int i = 0; i < 4; ++i) desc.BorderColor[i] = description.borderColour[i];
    // The widest range a float allows, so the sampler itself never limits which mip levels are
    // read.
    desc.MinLOD = std::numeric_limits<float>::lowest();
    desc.MaxLOD = std::numeric_limits<float>::max();
    return IdOf<native::SamplerState11>(
        [&](native::SamplerState11** state) { return device_->CreateSamplerState(&desc, state); });
}

// kNoState becomes a null state, which in Direct3D 11 selects the default blend state. The result
// is true even when there is no context and nothing was set; the two setters below follow the same
// rules.
bool HxRenderDevice11::SetBlendState(StateId id, const float* blendFactor, std::uint32_t sampleMask) {
    if (context_) context_->OMSetBlendState(StateOf<native::BlendState11>(id), blendFactor, sampleMask);
    return true;
}

bool HxRenderDevice11::SetDepthStencilState(StateId id, std::uint32_t stencilReference) {
    if (context_) context_->OMSetDepthStencilState(StateOf<native::DepthStencilState11>(id), stencilReference);
    return true;
}

bool HxRenderDevice11::SetRasterizerState(StateId id) {
    if (context_) context_->RSSetState(StateOf<native::RasterizerState11>(id));
    return true;
}

// Sets the slots from first up to but not including end, at most eight of them. An empty range
// succeeds and sets nothing. The range is checked before the context, so a bad one is refused even
// when there is nothing to bind to.
bool HxRenderDevice11::SetSamplerStates(std::uint32_t first, std::uint32_t end, const StateId* ids) {
    // The test of first comes first and keeps first + 8 from overflowing.
    if (first >= 8 || end > first + 8 || end < first) return false;
    if (context_ == nullptr || ids == nullptr) return true;
    for (std::uint32_t slot = first; slot < end; ++slot) {
        // The ids are indexed by slot, not from zero: first 2 and end 4 read ids[2] and ids[3], so
        // the array must reach up to end. kNoState binds a null sampler.
        native::SamplerState11* sampler = StateOf<native::SamplerState11>(ids[slot]);
        // Every stage this device has reads the same samplers.
        context_->PSSetSamplers(slot, 1, &sampler);
        context_->VSSetSamplers(slot, 1, &sampler);
        context_->HSSetSamplers(slot, 1, &sampler);
        context_->DSSetSamplers(slot, 1, &sampler);
    }
    return true;
}

// Each of these four must get an id from the Create method of the same kind, because the type used
// for the release is fixed here.
void HxRenderDevice11::ReleaseBlendState(StateId id) { ReleaseState<native::BlendState11>(id); }
void HxRenderDevice11::ReleaseDepthStencilState(StateId id) { ReleaseState<native::DepthStencilState11>(id); }
void HxRenderDevice11::ReleaseRasterizerState(StateId id) { ReleaseState<native::RasterizerState11>(id); }
void HxRenderDevice11::ReleaseSamplerState(StateId id) { ReleaseState<native::SamplerState11>(id); }

// Builds a vertex and an index buffer for this one draw and deletes both afterwards. Whatever was
// bound in vertex slot 0 and as index buffer is replaced and not restored, so the caller must bind
// its own again. The method itself sets no topology, input layout or shaders; those must be in
// place before the call.
ResultCode HxRenderDevice11::DrawIndexedFromMemory(const DrawFromMemoryRecord& record) {
    namespace win = platform::win;
    BufferDescription vertices;
    vertices.bindFlags = kBindVertexBuffer;
    vertices.elementCount = record.vertexCount;
    vertices.elementSize = record.vertexStride;
    vertices.initialData = record.vertices;
    Ax::Buffer* vertexBuffer = CreateBuffer(vertices);
    if (vertexBuffer == nullptr) {
        win::MessageBoxA(win::GetActiveWindow(), "DrawIndexedIndirect: Couldn't create vertex buffer.", "Error",
                         win::MB_ICONERROR);
        return native::E_FAIL;
    }
    BufferDescription indices;
    indices.bindFlags = kBindIndexBuffer;
    indices.elementCount = record.indexCount;
    indices.elementSize = record.indexSize;
    indices.initialData = record.indices;
    Ax::Buffer* indexBuffer = CreateBuffer(indices);
    if (indexBuffer == nullptr) {
        // The vertex buffer already exists at this point and would leak on this return. It goes
        // before the message box, which holds up the thread until it is closed.
        delete vertexBuffer;
        win::MessageBoxA(win::GetActiveWindow(), "DrawIndexedIndirect: Couldn't create index buffer.", "Error",
                         win::MB_ICONERROR);
        return native::E_FAIL;
    }
    SetVertexBuffer(0, vertexBuffer);
    SetIndexBuffer(0, indexBuffer);
    // Starts at index 0 and adds firstVertex to every index: with firstVertex 100, an index of 3
    // fetches vertex 103. The vertex buffer must therefore hold the vertices up to the highest
    // such sum.
    context_->DrawIndexed(record.indexCount, 0, record.firstVertex);
    // The context's references keep nothing drawable bound once the buffers go.
    SetVertexBuffer(0, nullptr);
    SetIndexBuffer(0, nullptr);
    delete indexBuffer;
    delete vertexBuffer;
    return native::S_OK;
}

}  // namespace orv::render::d3d11
