/*
 * Carries out Direct3D 11 context calls on the OpenGL core behind gfx. The set calls only record
 * references and values; they reach the core at a draw, when PrepareDraw checks the recorded
 * state, translates it and binds it anew, and CountedDraw issues the call and feeds the statistics
 * query. Clears, copies and draws advance drawSerial_ and stamp resources with it, and
 * IsStillDrawing compares such a stamp with a fence to tell whether the resource is still in use.
 * Draw calls return nothing, so the reason for a refused one is left in lastDrawError_.
 */
#include "platform/d3d11/context11.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/d3d11/dxgi.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"

namespace orv::platform::d3d11 {

DeviceContext11::DeviceContext11() = default;

DeviceContext11::~DeviceContext11() {
    // Another context may have become the user since this one last drew; only a registration of
    // this object is withdrawn, so that no pointer to it outlives it.
    if (gfx::ContextUser() == this) gfx::SetContextUser(nullptr);
    // Targets are detached before the textures they view can go.
    gfx::CurrentContext current;
    framebuffer_.reset();
    clearFramebuffer_.reset();
}

void DeviceContext11::IASetInputLayout(InputLayout11* layout) { layout_.Reset(layout); }

void DeviceContext11::IASetVertexBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers,
                                         const std::uint32_t* strides, const std::uint32_t* offsets) {
    // Slots past kMaxVertexBuffers are passed over without an error. A null array clears its part
    // of each slot in the range: no buffers unbinds them, no strides or offsets sets 0.
    for (std::uint32_t i = 0; i < count && first + i < kMaxVertexBuffers; ++i) {
        Stream& stream = streams_[first + i];
        stream.buffer.Reset(buffers ? buffers[i] : nullptr);
        stream.stride = strides ? strides[i] : 0;
        stream.offset = offsets ? offsets[i] : 0;
    }
}

void DeviceContext11::IASetIndexBuffer(Buffer11* buffer, DXGI_FORMAT format, std::uint32_t offset) {
    indexBuffer_.Reset(buffer);
    indexFormat_ = format;
    indexOffset_ = offset;
}

void DeviceContext11::IASetPrimitiveTopology(std::uint32_t topology) { topology_ = topology; }
void DeviceContext11::IAGetPrimitiveTopology(std::uint32_t* topology) const {
    if (topology) *topology = topology_;
}
void DeviceContext11::VSSetShader(VertexShader11* shader) { vertexShader_.Reset(shader); }
void DeviceContext11::HSSetShader(HullShader11* shader) { hullShader_.Reset(shader); }
void DeviceContext11::DSSetShader(DomainShader11* shader) { domainShader_.Reset(shader); }
void DeviceContext11::PSSetShader(PixelShader11* shader) { pixelShader_.Reset(shader); }

namespace {
// The getters' shared step, by COM's rule: the caller receives a reference of its own and must
// release it. With nothing bound the caller's pointer becomes null.
template <class T>
void Hand(const Ref<T>& bound, T** out) {
    if (out == nullptr) return;
    *out = bound.get();
    if (*out) (*out)->AddRef();
}
}  // namespace

void DeviceContext11::HSGetShader(HullShader11** shader) const { Hand(hullShader_, shader); }
void DeviceContext11::DSGetShader(DomainShader11** shader) const { Hand(domainShader_, shader); }

namespace {
// Binds a run of slots and leaves the others as they were. The range is cut at the array's end:
// with 16 slots, first 14 and count 4 set slots 14 and 15 from objects 0 and 1. A null `objects`
// unbinds the run.
template <class T, std::size_t N>
void SetSlots(std::array<Ref<T>, N>& slots, std::uint32_t first, std::uint32_t count, T* const* objects) {
    for (std::uint32_t i = 0; i < count && first + i < N; ++i) slots[first + i].Reset(objects ? objects[i] : nullptr);
}
}  // namespace

void DeviceContext11::VSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers) {
    SetSlots(vertexStage_.constantBuffers, first, count, buffers);
}
void DeviceContext11::HSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers) {
    SetSlots(hullStage_.constantBuffers, first, count, buffers);
}
void DeviceContext11::DSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers) {
    SetSlots(domainStage_.constantBuffers, first, count, buffers);
}
void DeviceContext11::PSSetConstantBuffers(std::uint32_t first, std::uint32_t count, Buffer11* const* buffers) {
    SetSlots(pixelStage_.constantBuffers, first, count, buffers);
}
void DeviceContext11::VSSetShaderResources(std::uint32_t first, std::uint32_t count,
                                           ShaderResourceView11* const* views) {
    SetSlots(vertexStage_.resources, first, count, views);
}
void DeviceContext11::HSSetShaderResources(std::uint32_t first, std::uint32_t count,
                                           ShaderResourceView11* const* views) {
    SetSlots(hullStage_.resources, first, count, views);
}
void DeviceContext11::DSSetShaderResources(std::uint32_t first, std::uint32_t count,
                                           ShaderResourceView11* const* views) {
    SetSlots(domainStage_.resources, first, count, views);
}
void DeviceContext11::PSSetShaderResources(std::uint32_t first, std::uint32_t count,
                                           ShaderResourceView11* const* views) {
    SetSlots(pixelStage_.resources, first, count, views);
}
void DeviceContext11::VSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers) {
    SetSlots(vertexStage_.samplers, first, count, samplers);
}
void DeviceContext11::HSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers) {
    SetSlots(hullStage_.samplers, first, count, samplers);
}
void DeviceContext11::DSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers) {
    SetSlots(domainStage_.samplers, first, count, samplers);
}
void DeviceContext11::PSSetSamplers(std::uint32_t first, std::uint32_t count, SamplerState11* const* samplers) {
    SetSlots(pixelStage_.samplers, first, count, samplers);
}

void DeviceContext11::OMSetRenderTargets(std::uint32_t count, RenderTargetView11* const* views,
                                         DepthStencilView11* depth) {
    // Unlike the slot setters, this replaces the whole set: targets from `count` upwards are
    // unbound, so a call with one view leaves no second target from before.
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) targets_[i].Reset(i < count && views ? views[i] : nullptr);
    depth_.Reset(depth);
}

void DeviceContext11::OMGetRenderTargets(std::uint32_t count, RenderTargetView11** views, DepthStencilView11** depth) {
    // The caller's array is filled to its full `count`, with null for slots beyond
    // kMaxRenderTargets, so no entry keeps an old pointer. Each view handed out carries a
    // reference for the caller to release.
    for (std::uint32_t i = 0; views && i < count; ++i) {
        views[i] = i < kMaxRenderTargets ? targets_[i].get() : nullptr;
        if (views[i]) views[i]->AddRef();
    }
    if (depth) {
        *depth = depth_.get();
        if (*depth) (*depth)->AddRef();
    }
}

void DeviceContext11::OMSetBlendState(BlendState11* state, const float* blendFactor, std::uint32_t /*sampleMask*/) {
    blend_.Reset(state);
    // Without a factor array all four components are 1. The factor is kept apart from the state
    // object, and PrepareDraw puts the two together.
    for (int i = 0; i < 4; ++i) blendFactor_[i] = blendFactor ? blendFactor[i] : 1.0f;
}

void DeviceContext11::OMSetDepthStencilState(DepthStencilState11* state, std::uint32_t stencilReference) {
    depthStencil_.Reset(state);
    stencilReference_ = stencilReference;
}

void DeviceContext11::RSSetState(RasterizerState11* state) { raster_.Reset(state); }

void DeviceContext11::RSSetViewports(std::uint32_t count, const Viewport11* viewports) {
    // Only the first viewport is kept. A count of 0 goes back to the default one.
    viewport_ = count > 0 && viewports ? viewports[0] : Viewport11{};
}

void DeviceContext11::ClearRenderTargetView(RenderTargetView11* view, const float rgba[4]) {
    ClearColourIn(view, rgba, nullptr);
}

void DeviceContext11::ClearRenderTargetRect(RenderTargetView11* view, const float rgba[4], const Rect11& rect) {
    ClearColourIn(view, rgba, &rect);
}

void DeviceContext11::ClearDepthStencilView(DepthStencilView11* view, std::uint32_t flags, float depth,
                                            std::uint8_t stencil) {
    ClearDepthIn(view, flags, depth, stencil, nullptr);
}

void DeviceContext11::ClearDepthStencilRect(DepthStencilView11* view, std::uint32_t flags, float depth,
                                            std::uint8_t stencil, const Rect11& rect) {
    ClearDepthIn(view, flags, depth, stencil, &rect);
}

namespace {

// No rectangle means no limit on the clear. The subtraction is done in 64 bits, and a reversed
// rectangle becomes empty: left 10 and right 4 give width 0, not -6.
std::optional<gfx::Rect> AreaOf(const Rect11* rect) {
    if (rect == nullptr) return std::nullopt;
    return gfx::Rect{static_cast<int>(rect->left), static_cast<int>(rect->top),
                     static_cast<int>(std::max<std::int64_t>(0, std::int64_t{rect->right} - rect->left)),
                     static_cast<int>(std::max<std::int64_t>(0, std::int64_t{rect->bottom} - rect->top))};
}

}  // namespace

// Clears one mip level of the view's texture through a framebuffer that exists for clears, so
// neither the bound targets nor the attachments of framebuffer_ change. Without a view, a colour
// or a usable context nothing is cleared.
void DeviceContext11::ClearColourIn(RenderTargetView11* view, const float rgba[4], const Rect11* area) {
    if (view == nullptr || rgba == nullptr) return;
    gfx::CurrentContext current;
    if (!current.ok()) return;
    if (clearFramebuffer_ == nullptr) clearFramebuffer_ = gfx::Framebuffer::Create();
    if (clearFramebuffer_ == nullptr) return;
    Texture11* texture = view->texture();
    clearFramebuffer_->SetColorTarget(0, {texture->texture(), static_cast<int>(view->mipSlice()), 0});
    gfx::ClearRequest request;
    request.color = true;
    request.rect = AreaOf(area);
    std::copy_n(rgba, 4, request.rgba);
    clearFramebuffer_->Clear(request);
    // Colour and depth clears share this framebuffer. A target left attached would stand beside
    // the next clear's depth target, and would still be attached when its texture goes.
    clearFramebuffer_->SetColorTarget(0, {});
    // A clear is work for the GPU too, so it takes a serial of its own and IsStillDrawing counts
    // the texture as in use until a later fence is passed.
    texture->MarkUsed(++drawSerial_);
}

void DeviceContext11::ClearDepthIn(DepthStencilView11* view, std::uint32_t flags, float depth, std::uint8_t stencil,
                                   const Rect11* area) {
    // With neither the depth nor the stencil flag there is nothing to clear, and no serial is
    // spent.
    if (view == nullptr || (flags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL)) == 0) return;
    gfx::CurrentContext current;
    if (!current.ok()) return;
    if (clearFramebuffer_ == nullptr) clearFramebuffer_ = gfx::Framebuffer::Create();
    if (clearFramebuffer_ == nullptr) return;
    Texture11* texture = view->texture();
    clearFramebuffer_->SetDepthStencilTarget({texture->texture(), static_cast<int>(view->mipSlice()), 0});
    gfx::ClearRequest request;
    request.depth = (flags & D3D11_CLEAR_DEPTH) != 0;
    // A stencil clear is asked for only where the format has stencil; on a depth-only texture the
    // flag is ignored and the depth part still happens.
    request.stencil = (flags & D3D11_CLEAR_STENCIL) != 0 && gfx::HasStencil(texture->pixelFormat());
    request.depthValue = depth;
    request.stencilValue = stencil;
    request.rect = AreaOf(area);
    clearFramebuffer_->Clear(request);
    clearFramebuffer_->SetDepthStencilTarget({});
    texture->MarkUsed(++drawSerial_);
}

// Brings the recorded bindings back to their defaults and drops the references they held. The
// cached objects (framebuffers, default sampler, empty layout, fence) stay, and so do the serials:
// resources carry stamps taken from drawSerial_, and starting it again would make old stamps look
// newer than new work.
void DeviceContext11::ClearState() {
    layout_.Reset(nullptr);
    for (Stream& stream : streams_) stream = Stream{};
    indexBuffer_.Reset(nullptr);
    indexFormat_ = DXGI_FORMAT_UNKNOWN;
    indexOffset_ = 0;
    topology_ = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    vertexShader_.Reset(nullptr);
    hullShader_.Reset(nullptr);
    domainShader_.Reset(nullptr);
    pixelShader_.Reset(nullptr);
    vertexStage_ = StageBindings{};
    hullStage_ = StageBindings{};
    domainStage_ = StageBindings{};
    pixelStage_ = StageBindings{};
    // The setters are used here for their null handling: every target slot is unbound and the
    // blend factor becomes 1 in all four components.
    OMSetRenderTargets(0, nullptr, nullptr);
    OMSetBlendState(nullptr, nullptr, 0xFFFFFFFFu);
    OMSetDepthStencilState(nullptr, 0);
    raster_.Reset(nullptr);
    viewport_ = Viewport11{};
    scissor_ = Rect11{};
}

// Attaches the recorded targets to the one framebuffer that draws use. Empty slots are set as
// well, since the framebuffer lives from draw to draw and would otherwise keep an earlier draw's
// target. False means that the framebuffer could not be made, is incomplete or cannot be bound.
bool DeviceContext11::BindTargets() {
    if (framebuffer_ == nullptr) framebuffer_ = gfx::Framebuffer::Create();
    if (framebuffer_ == nullptr) return false;
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) {
        const RenderTargetView11* view = targets_[i].get();
        framebuffer_->SetColorTarget(static_cast<int>(i), view ? gfx::TargetView{view->texture()->texture(),
                                                                                 static_cast<int>(view->mipSlice()), 0}
                                                               : gfx::TargetView{});
    }
    framebuffer_->SetDepthStencilTarget(
        depth_ ? gfx::TargetView{depth_->texture()->texture(), static_cast<int>(depth_->mipSlice()), 0}
               : gfx::TargetView{});
    return framebuffer_->IsComplete() && gfx::BindFramebuffer(framebuffer_.get());
}

// Binds what one shader stage reads, going by the shader's own lists and not by the slots that
// happen to be filled. Its constant buffers start at `bufferBase` and its textures at `firstUnit`.
// PrepareDraw must have advanced drawSerial_ before, because the resources are stamped with it
// here.
bool DeviceContext11::BindStage(const ShaderBytecode& code, const StageBindings& stage, int firstUnit, int bufferBase) {
    for (const ShaderConstantBuffer& wanted : code.constantBuffers) {
        Buffer11* buffer = stage.constantBuffers[wanted.slot].get();
        // A missing constant buffer refuses the draw, whereas a missing texture or sampler further
        // down has a substitute.
        if (buffer == nullptr || buffer->buffer() == nullptr) {
            lastDrawError_ = "no constant buffer at a slot the shader reads";
            return false;
        }
        // Constant buffers keep their slot number as a distance from the base: slot 2 goes to
        // bufferBase + 2 even when slots 0 and 1 are unused.
        if (!gfx::BindUniformBuffer(bufferBase + static_cast<int>(wanted.slot), buffer->buffer())) {
            lastDrawError_ = "constant buffer cannot be bound";
            return false;
        }
        buffer->MarkUsed(drawSerial_);
    }
    // Texture units are packed instead: each entry of the shader's list takes the next one. With
    // firstUnit 3, entries for slots 0 and 5 get units 3 and 4, so the list's order decides the
    // unit.
    int unit = firstUnit;
    for (const ShaderTextureBinding& wanted : code.textures) {
        // An empty slot reads as zero in the platform's shaders: bind no texture there.
        ShaderResourceView11* view =
            wanted.textureSlot < kMaxShaderResources ? stage.resources[wanted.textureSlot].get() : nullptr;
        const SamplerState11* sampler = stage.samplers[wanted.samplerSlot].get();
        // The default sampler is made when a stage first lacks one and then serves every later
        // draw of this context.
        if (sampler == nullptr && defaultSampler_ == nullptr) {
            // The platform's default sampler: linear filtering, clamped addresses.
            gfx::SamplerDesc desc;
            desc.minFilter = desc.magFilter = gfx::Filter::kLinear;
            desc.mipFilter = gfx::MipFilter::kLinear;
            desc.addressU = desc.addressV = desc.addressW = gfx::AddressMode::kClamp;
            defaultSampler_ = gfx::Sampler::Create(desc);
        }
        gfx::BindTexture(unit, view ? view->texture()->texture() : nullptr);
        // A sampler is set along with each texture because OpenGL keeps it per unit: one left from
        // an earlier draw would go on overriding the filtering of whatever texture sits there.
        gfx::BindSampler(unit, sampler ? sampler->sampler() : defaultSampler_.get());
        if (view) view->texture()->MarkUsed(drawSerial_);
        ++unit;
    }
    return true;
}

// Checks the recorded state and binds it all for one draw; the caller must hold a current context.
// On success the D3D topology is stored in `topology`. On failure the reason is in lastDrawError_
// and the caller must not draw, since part of the state may have been bound already. The order
// matters: the cheap checks come first, then the program, then the new serial, and only then the
// steps that stamp resources with it.
bool DeviceContext11::PrepareDraw(std::uint32_t* topology) {
    lastDrawError_.clear();
    gfx::SetContextUser(this);  // it sets all its state for every draw, and says so to the others
    if (vertexShader_ == nullptr || pixelShader_ == nullptr) {
        lastDrawError_ = "no vertex or pixel shader bound";
        return false;
    }
    const bool patches = topology_ >= D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST &&
                         topology_ <= D3D11_PRIMITIVE_TOPOLOGY_32_CONTROL_POINT_PATCHLIST;
    // Lists and strips of points, lines and triangles pass, and so do patch lists. Anything else,
    // an undefined topology or one with adjacency, is refused here, and TopologyOf and Primitives
    // rely on that.
    if (!patches &&
        (topology_ < D3D11_PRIMITIVE_TOPOLOGY_POINTLIST || topology_ > D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP)) {
        lastDrawError_ = "no primitive topology the device draws";
        return false;
    }
    const bool tessellating = hullShader_ != nullptr || domainShader_ != nullptr;
    if (tessellating && (hullShader_ == nullptr || domainShader_ == nullptr)) {
        lastDrawError_ = "a hull shader without a domain shader, or a domain shader without a hull shader";
        return false;
    }
    // From here on patches and tessellating are equal, so the later steps may test either one.
    if (patches != tessellating) {
        lastDrawError_ =
            patches ? "a patch list needs a hull and a domain shader" : "hull and domain shaders draw patch lists only";
        return false;
    }
    *topology = topology_;
    // The pixel shader supplies the program for this combination of stages; the hull and domain
    // shaders are null when nothing is tessellated. A failure leaves its message in
    // lastDrawError_.
    const gfx::Program* program =
        pixelShader_->ProgramWith(*vertexShader_, hullShader_.get(), domainShader_.get(), &lastDrawError_);
    if (program == nullptr) return false;
    // Emptied again after success, because the binding step below takes an empty text to mean that
    // no stage gave a reason of its own.
    lastDrawError_.clear();
    // Everything this draw uses is stamped with the new number. A draw refused further down leaves
    // its number spent, which does not matter to IsStillDrawing: it compares order only.
    ++drawSerial_;
    if (!BindTargets()) {
        lastDrawError_ = "no complete set of targets bound";
        return false;
    }
    gfx::VertexLayout* layout = nullptr;
    // A vertex shader without inputs, one that works from the vertex number alone for instance,
    // needs neither an input layout nor vertex buffers.
    if (!vertexShader_->code().inputs.empty()) {
        if (layout_ == nullptr) {
            lastDrawError_ = "no input layout bound";
            return false;
        }
        layout = layout_->layout();
        for (std::uint32_t slot = 0; slot < kMaxVertexBuffers; ++slot) {
            // streamsUsed has one bit per slot: 0b101 asks for slots 0 and 2, and buffers bound at
            // other slots are neither required nor touched.
            if ((layout_->streamsUsed() & (1u << slot)) == 0) continue;
            const Stream& stream = streams_[slot];
            if (stream.buffer == nullptr || stream.buffer->buffer() == nullptr) {
                lastDrawError_ = "no vertex buffer at a slot the input layout reads";
                return false;
            }
            layout->SetVertexBuffer(static_cast<int>(slot), stream.buffer->buffer(), stream.offset,
                                    static_cast<int>(stream.stride));
            stream.buffer->MarkUsed(drawSerial_);
        }
    } else {
        // One layout without attributes is made on first need and shared by all such draws.
        if (emptyLayout_ == nullptr) emptyLayout_ = gfx::VertexLayout::Create({});
        layout = emptyLayout_.get();
    }
    if (layout == nullptr) {
        lastDrawError_ = "vertex layout cannot be made";
        return false;
    }
    if (indexBuffer_ && indexBuffer_->buffer() != nullptr) {
        // DXGI_FORMAT_R32_UINT and DXGI_FORMAT_R8_UINT are told apart; every other format is read
        // as 16-bit indices.
        const gfx::IndexType type = indexFormat_ == DXGI_FORMAT_R32_UINT  ? gfx::IndexType::kUInt32
                                    : indexFormat_ == DXGI_FORMAT_R8_UINT ? gfx::IndexType::kUInt8
                                                                          : gfx::IndexType::kUInt16;
        layout->SetIndexBuffer(indexBuffer_->buffer(), type, indexOffset_);
        indexBuffer_->MarkUsed(drawSerial_);
    } else {
        // The layout object outlives the draw, so an index buffer that an earlier draw gave it has
        // to be taken out.
        layout->SetIndexBuffer(nullptr, gfx::IndexType::kUInt16, 0);
    }
    // The stages share one row of texture units in the order pixel, vertex, hull, domain. With 3
    // pixel, 1 vertex and 2 hull textures, pixel has units 0 to 2, vertex 3, hull 4 and 5, and
    // domain starts at 6. The linked program has to sample from the same units, so this order
    // cannot be changed here alone.
    const int pixelTextures = static_cast<int>(pixelShader_->code().textures.size());
    const int hullTextures = pixelTextures + static_cast<int>(vertexShader_->code().textures.size());
    const int domainTextures =
        hullTextures + (tessellating ? static_cast<int>(hullShader_->code().textures.size()) : 0);
    if (!gfx::BindProgram(program) || !gfx::BindVertexLayout(layout) ||
        !BindStage(vertexShader_->code(), vertexStage_, pixelTextures, 0) ||
        !BindStage(pixelShader_->code(), pixelStage_, 0, kPixelConstantBufferBase) ||
        (tessellating && !BindStage(hullShader_->code(), hullStage_, hullTextures, kHullConstantBufferBase)) ||
        (tessellating && !BindStage(domainShader_->code(), domainStage_, domainTextures, kDomainConstantBufferBase))) {
        // BindStage leaves a more exact reason when it fails; the general one is for a program or
        // layout that was not bound.
        if (lastDrawError_.empty()) lastDrawError_ = "program or layout cannot be bound";
        return false;
    }
    for (const auto& target : targets_)
        if (target) target->texture()->MarkUsed(drawSerial_);
    // Where no state object is bound, gfx's default state is used. The copies are local, so the
    // changes below do not alter the bound objects.
    gfx::BlendState blend = blend_ ? blend_->state() : gfx::BlendState{};
    std::copy_n(blendFactor_, 4, blend.constant);
    gfx::DepthStencilState depthStencil = depthStencil_ ? depthStencil_->state() : gfx::DepthStencilState{};
    if (depth_ == nullptr) {
        // Without a depth target nothing is tested, as on the platform.
        depthStencil.depthTest = depthStencil.depthWrite = depthStencil.stencilTest = false;
    } else {
        depth_->texture()->MarkUsed(drawSerial_);
        // A state object may ask for a stencil test that a depth-only format cannot serve; the
        // test is turned off for this draw only.
        if (!gfx::HasStencil(depth_->texture()->pixelFormat())) depthStencil.stencilTest = false;
    }
    const gfx::RasterState raster = raster_ ? raster_->state() : gfx::RasterState{};
    gfx::Viewport viewport;
    // D3D viewports are in floats and these are in whole pixels. Halves round away from zero: 0.5
    // becomes 1, and a width of 0.4 becomes 0, which is refused below.
    viewport.x = static_cast<int>(std::lround(viewport_.TopLeftX));
    viewport.y = static_cast<int>(std::lround(viewport_.TopLeftY));
    viewport.width = static_cast<int>(std::lround(viewport_.Width));
    viewport.height = static_cast<int>(std::lround(viewport_.Height));
    viewport.minDepth = viewport_.MinDepth;
    viewport.maxDepth = viewport_.MaxDepth;
    if (viewport.width <= 0 || viewport.height <= 0 || !gfx::SetViewport(viewport)) {
        lastDrawError_ = "no viewport set";
        return false;
    }
    if (raster.scissorTest) {
        // A reversed rectangle gets size 0 instead of a negative one. The rectangle is passed on
        // only while the rasterizer state tests it.
        gfx::SetScissorRect({scissor_.left, scissor_.top, std::max(0, scissor_.right - scissor_.left),
                             std::max(0, scissor_.bottom - scissor_.top)});
    }
    if (!gfx::ApplyBlendState(blend) ||
        !gfx::ApplyDepthStencilState(depthStencil, static_cast<std::uint8_t>(stencilReference_)) ||
        !gfx::ApplyRasterState(raster)) {
        lastDrawError_ = "state cannot be applied";
        return false;
    }
    return true;
}

namespace {

// Expects a topology that PrepareDraw let through: the default branch takes values from the first
// patch list upwards as patches and what remains as a triangle list.
gfx::Topology TopologyOf(std::uint32_t topology) {
    switch (topology) {
        case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
            return gfx::Topology::kPointList;
        case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
            return gfx::Topology::kLineList;
        case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
            return gfx::Topology::kLineStrip;
        case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
            return gfx::Topology::kTriangleStrip;
        default:
            return topology >= D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST ? gfx::Topology::kPatchList
                                                                                  : gfx::Topology::kTriangleList;
    }
}

// Control points of a patch list (0 for the other topologies).
int ControlPoints(std::uint32_t topology) {
    // The patch list constants follow one another, one per control point count, so the distance
    // from the first gives the count: the 3-control-point list lies 2 above it, and 2 + 1 = 3.
    return topology >= D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST &&
                   topology <= D3D11_PRIMITIVE_TOPOLOGY_32_CONTROL_POINT_PATCHLIST
               ? static_cast<int>(topology - D3D11_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST + 1)
               : 0;
}

// How many primitives a run of vertices makes, with an incomplete last one dropped: 7 vertices
// make 2 triangles as a list and 5 as a strip. A strip too short for one primitive gives 0, where
// the plain subtraction would wrap round. For patches the result is the number of patches before
// tessellation.
std::uint64_t Primitives(std::uint32_t topology, std::uint64_t vertices) {
    switch (topology) {
        case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST:
            return vertices;
        case D3D11_PRIMITIVE_TOPOLOGY_LINELIST:
            return vertices / 2;
        case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP:
            return vertices > 1 ? vertices - 1 : 0;
        case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP:
            return vertices > 2 ? vertices - 2 : 0;
        default:
            return ControlPoints(topology) > 0 ? vertices / static_cast<std::uint64_t>(ControlPoints(topology))
                                               : vertices / 3;
    }
}

}  // namespace

// Runs `draw` and, while a statistics query is open, adds the draw to its counts. The result is
// that of `draw`, so trouble with counting does not make a draw fail. `vertices` is the total over
// all instances.
bool DeviceContext11::CountedDraw(std::uint32_t topology, std::uint64_t vertices, const std::function<bool()>& draw) {
    const bool patches = ControlPoints(topology) > 0;
    // Only the tessellator knows how many primitives a patch becomes: while statistics are
    // counted, the OpenGL core counts them.
    std::unique_ptr<gfx::PrimitivesQuery> counter;
    if (statisticsQuery_ != nullptr && patches) {
        counter = gfx::PrimitivesQuery::Create();
        // If the count cannot be started, the draw goes ahead without it and the number of patches
        // stands in for the primitives.
        if (counter != nullptr && !counter->Begin()) counter.reset();
    }
    const bool drawn = draw();
    std::uint64_t clipped = Primitives(topology, vertices);
    // The counter is ended even when the draw failed, so that it does not stay open. If its result
    // cannot be had, the primitives after tessellation count as 0, not as a guess.
    if (counter != nullptr && (!counter->End() || counter->Wait(&clipped) != gfx::QueryStatus::kReady)) clipped = 0;
    // A refused draw adds nothing to the statistics.
    if (statisticsQuery_ == nullptr || !drawn) return drawn;
    QueryDataPipelineStatistics11& counts = statisticsQuery_->statistics;
    const std::uint64_t primitives = Primitives(topology, vertices);
    counts.IAVertices += vertices;
    counts.IAPrimitives += primitives;
    counts.VSInvocations += vertices;
    // The hull stage is counted once per patch: 12 vertices with 3 control points add 4.
    if (patches) counts.HSInvocations += primitives;
    counts.CInvocations += clipped;
    return drawn;
}

// Draws without indices. Without a usable context it returns before PrepareDraw, so lastDrawError_
// still holds what an earlier call left there.
void DeviceContext11::DrawInstanced(std::uint32_t verticesPerInstance, std::uint32_t instances,
                                    std::uint32_t firstVertex, std::uint32_t firstInstance) {
    gfx::CurrentContext current;
    std::uint32_t topology = 0;
    if (!current.ok() || !PrepareDraw(&topology)) return;
    if (firstInstance != 0) {
        lastDrawError_ = "a first instance other than 0 is not drawn here";
        return;
    }
    gfx::DrawCall call;
    call.topology = TopologyOf(topology);
    // ControlPoints gives 0 for everything but patch lists, and the call gets at least 1.
    call.patchVertices = std::max(ControlPoints(topology), 1);
    call.firstVertex = static_cast<int>(firstVertex);
    call.vertexCount = static_cast<int>(verticesPerInstance);
    call.instanceCount = static_cast<int>(instances);
    // The product is taken in 64 bits: 100000 vertices in 100000 instances would not fit into 32.
    if (!CountedDraw(topology, std::uint64_t{verticesPerInstance} * instances, [&] { return gfx::Draw(call); }))
        lastDrawError_ = "the OpenGL core refused the draw";
}

void DeviceContext11::DrawIndexedInstanced(std::uint32_t indicesPerInstance, std::uint32_t instances,
                                           std::uint32_t firstIndex, std::int32_t baseVertex,
                                           std::uint32_t firstInstance) {
    gfx::CurrentContext current;
    std::uint32_t topology = 0;
    if (!current.ok() || !PrepareDraw(&topology)) return;
    // PrepareDraw accepts a missing index buffer because DrawInstanced needs none; an indexed draw
    // has to check for itself.
    if (indexBuffer_ == nullptr) {
        lastDrawError_ = "no index buffer bound";
        return;
    }
    if (firstInstance != 0) {
        lastDrawError_ = "a first instance other than 0 is not drawn here";
        return;
    }
    gfx::IndexedDrawCall call;
    call.topology = TopologyOf(topology);
    call.patchVertices = std::max(ControlPoints(topology), 1);
    call.firstIndex = static_cast<int>(firstIndex);
    call.indexCount = static_cast<int>(indicesPerInstance);
    call.baseVertex = baseVertex;
    call.instanceCount = static_cast<int>(instances);
    // Indices count as vertices in the statistics: a vertex that three indices name is counted
    // three times.
    if (!CountedDraw(topology, std::uint64_t{indicesPerInstance} * instances, [&] { return gfx::DrawIndexed(call); }))
        lastDrawError_ = "the OpenGL core refused the draw";
}

void DeviceContext11::Draw(std::uint32_t vertexCount, std::uint32_t firstVertex) {
    DrawInstanced(vertexCount, 1, firstVertex, 0);
}

void DeviceContext11::DrawIndexed(std::uint32_t indexCount, std::uint32_t firstIndex, std::int32_t baseVertex) {
    DrawIndexedInstanced(indexCount, 1, firstIndex, baseVertex, 0);
}

// Draws nothing and only records why.
void DeviceContext11::DrawAuto() { lastDrawError_ = "no stream output to draw from"; }

// Tells whether work up to the resource's last stamp may still be running. finishedSerial_ is the
// newest serial known to be done, so many questions are answered without asking the GPU. Where no
// context or fence can be had, the answer is false.
bool DeviceContext11::IsStillDrawing(const Resource11& resource) {
    if (resource.lastUse() <= finishedSerial_) return false;
    // A test switch that makes the GPU look busy. It comes after the first check, so resources
    // already known to be finished stay free.
    if (DXGITestSwitches().gpuBusy) return true;
    gfx::CurrentContext current;
    if (!current.ok()) return false;
    if (fence_ == nullptr) fence_ = gfx::EventQuery::Create();
    if (fence_ == nullptr) return false;
    // A new fence is needed only if the last one was issued before the resource's latest use. It
    // covers everything so far: with a last use of 7, a fence at 6 and drawSerial_ at 9, it is
    // issued again and stands for 9. A fence already at 8 is simply polled.
    if (fencedSerial_ < resource.lastUse()) {
        fence_->Issue();
        fencedSerial_ = drawSerial_;
    }
    if (fence_->Poll(true) != gfx::QueryStatus::kReady) return true;
    // All serials up to the fence are done, so other resources with stamps in that range are
    // answered at once from now on.
    finishedSerial_ = fencedSerial_;
    return resource.lastUse() > finishedSerial_;
}

// Gives the caller memory for one subresource. Buffers do their own mapping in MapInto; a texture
// hands out its shadow, the copy in main memory, and Unmap passes the contents on. `out` is zeroed
// first, so a refused call leaves no old pointer in it.
HRESULT DeviceContext11::Map(Resource11* resource, std::uint32_t subresource, std::uint32_t mapType,
                             std::uint32_t flags, MappedSubresource11* out) {
    if (out) *out = MappedSubresource11{};
    // A resource can be mapped once at a time, and the do-not-wait flag is the only one accepted.
    if (resource == nullptr || out == nullptr || mapType < D3D11_MAP_READ || mapType > D3D11_MAP_WRITE_NO_OVERWRITE ||
        (flags & ~D3D11_MAP_FLAG_DO_NOT_WAIT) != 0 || resource->mapped())
        return E_INVALIDARG;
    std::uint32_t usage = 0, cpu = 0;
    if (resource->GetType() == ResourceDimension::kBuffer) {
        const BufferDesc11& desc = static_cast<Buffer11*>(resource)->desc();
        usage = desc.Usage;
        cpu = desc.CPUAccessFlags;
        if (subresource != 0) return E_INVALIDARG;
    } else {
        const Texture11::Shape& shape = static_cast<Texture11*>(resource)->shape();
        usage = shape.usage;
        cpu = shape.cpuAccess;
        if (subresource >= static_cast<Texture11*>(resource)->SubresourceCount()) return E_INVALIDARG;
        if (mapType == D3D11_MAP_WRITE_NO_OVERWRITE) return E_INVALIDARG;  // buffers only
    }
    const bool reads = mapType == D3D11_MAP_READ || mapType == D3D11_MAP_READ_WRITE;
    const bool writes = mapType != D3D11_MAP_READ;
    // The usage decides which kinds of mapping are allowed: dynamic resources take the two
    // write-only kinds (discard and no-overwrite), staging resources the other three, and those
    // only as far as their CPU access flags permit reading or writing.
    if (usage == D3D11_USAGE_DYNAMIC) {
        if (mapType != D3D11_MAP_WRITE_DISCARD && mapType != D3D11_MAP_WRITE_NO_OVERWRITE) return E_INVALIDARG;
    } else if (usage == D3D11_USAGE_STAGING) {
        if (mapType == D3D11_MAP_WRITE_DISCARD || mapType == D3D11_MAP_WRITE_NO_OVERWRITE) return E_INVALIDARG;
        if ((reads && (cpu & D3D11_CPU_ACCESS_READ) == 0) || (writes && (cpu & D3D11_CPU_ACCESS_WRITE) == 0))
            return E_INVALIDARG;
    } else {
        return E_INVALIDARG;  // default and immutable resources are not mapped
    }
    // No-overwrite skips the question, since with it the caller promises to leave alone what the
    // GPU may be reading.
    if ((flags & D3D11_MAP_FLAG_DO_NOT_WAIT) != 0 && mapType != D3D11_MAP_WRITE_NO_OVERWRITE &&
        IsStillDrawing(*resource))
        return DXGI_ERROR_WAS_STILL_DRAWING;
    gfx::CurrentContext current;
    if (resource->GetType() == ResourceDimension::kBuffer)
        return static_cast<Buffer11*>(resource)->MapInto(mapType, out);
    auto* texture = static_cast<Texture11*>(resource);
    // Subresources run through all the mip levels of one array slice before the next slice: with 4
    // levels, subresource 6 is level 2 of slice 1, and 6 % 4 = 2.
    const std::uint32_t level = subresource % texture->shape().mipLevels;
    out->pData = texture->Shadow(subresource).data();
    out->RowPitch = static_cast<std::uint32_t>(texture->RowPitch(level));
    out->DepthPitch = static_cast<std::uint32_t>(texture->SlicePitch(level));
    texture->SetMapped(true);
    // Kept so that Unmap can tell whether it was given the subresource that is mapped.
    texture->SetMappedSubresource(subresource);
    texture->SetMappedType(mapType);
    return S_OK;
}

void DeviceContext11::Unmap(Resource11* resource, std::uint32_t subresource) {
    if (resource == nullptr || !resource->mapped()) return;
    gfx::CurrentContext current;
    if (resource->GetType() == ResourceDimension::kBuffer) {
        static_cast<Buffer11*>(resource)->UnmapFrom();
        return;
    }
    auto* texture = static_cast<Texture11*>(resource);
    // Another subresource's number ends nothing: the texture stays mapped until the right one is
    // given.
    if (subresource != texture->mappedSubresource()) return;
    texture->SetMapped(false);
    // A dynamic texture's new contents go to the OpenGL core now.
    if (texture->texture() != nullptr && current.ok())
        texture->texture()->Write(texture->Region(subresource), texture->Shadow(subresource).data());
}

// Replaces a whole subresource of a default-usage resource. A box, meaning a part of it, is
// refused, and so is a mapped destination.
HRESULT DeviceContext11::UpdateSubresource(Resource11* destination, std::uint32_t subresource, const void* box,
                                           const void* data, std::uint32_t rowPitch, std::uint32_t depthPitch) {
    if (destination == nullptr || data == nullptr || box != nullptr || destination->mapped()) return E_INVALIDARG;
    gfx::CurrentContext current;
    if (!current.ok()) return E_FAIL;
    if (destination->GetType() == ResourceDimension::kBuffer) {
        auto* buffer = static_cast<Buffer11*>(destination);
        if (subresource != 0 || buffer->desc().Usage != D3D11_USAGE_DEFAULT) return E_INVALIDARG;
        // The row and depth pitches mean nothing for a buffer: `data` must hold all ByteWidth
        // bytes.
        return buffer->buffer()->Write(0, data, buffer->desc().ByteWidth) ? S_OK : E_FAIL;
    }
    auto* texture = static_cast<Texture11*>(destination);
    if (subresource >= texture->SubresourceCount() || texture->shape().usage != D3D11_USAGE_DEFAULT)
        return E_INVALIDARG;
    return texture->texture()->Write(texture->Region(subresource), data, rowPitch, depthPitch) ? S_OK : E_INVALIDARG;
}

// Copies between two resources of the same kind and size. Either side may lack an object in the
// OpenGL core and keep its contents in its shadow, so each side is checked separately and the
// bytes pass through main memory unless both textures are in the core.
HRESULT DeviceContext11::CopyResource(Resource11* destination, Resource11* source) {
    if (destination == nullptr || source == nullptr || destination == source ||
        destination->GetType() != source->GetType() || destination->mapped() || source->mapped())
        return E_INVALIDARG;
    gfx::CurrentContext current;
    if (!current.ok()) return E_FAIL;
    if (destination->GetType() == ResourceDimension::kBuffer) {
        auto* to = static_cast<Buffer11*>(destination);
        auto* from = static_cast<Buffer11*>(source);
        if (to->desc().ByteWidth != from->desc().ByteWidth || to->desc().Usage == D3D11_USAGE_IMMUTABLE)
            return E_INVALIDARG;
        std::vector<std::uint8_t> bytes;
        if (from->buffer() == nullptr) {
            bytes = from->shadow();
        } else {
            const void* mapped = from->buffer()->Map(gfx::MapMode::kRead);
            if (mapped == nullptr) return E_FAIL;
            bytes.assign(static_cast<const std::uint8_t*>(mapped),
                         static_cast<const std::uint8_t*>(mapped) + from->desc().ByteWidth);
            from->buffer()->Unmap();
        }
        // The sizes were found equal above, so the moved bytes keep the destination's shadow at
        // its full length.
        if (to->buffer() == nullptr) {
            to->shadow() = std::move(bytes);
        } else if (!to->buffer()->Write(0, bytes.data(), bytes.size())) {
            return E_FAIL;
        }
        // Both sides get the same new serial, so that the source too counts as in use until the
        // copy is done.
        to->MarkUsed(++drawSerial_);
        from->MarkUsed(drawSerial_);
        return S_OK;
    }
    auto* to = static_cast<Texture11*>(destination);
    auto* from = static_cast<Texture11*>(source);
    const Texture11::Shape& a = to->shape();
    const Texture11::Shape& b = from->shape();
    // Every part of the shape has to match, since subresource numbers and regions are taken from
    // the destination and used for the source as well.
    if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.mipLevels != b.mipLevels ||
        a.arraySize != b.arraySize || a.format != b.format || a.usage == D3D11_USAGE_IMMUTABLE)
        return E_INVALIDARG;
    for (std::uint32_t sub = 0; sub < to->SubresourceCount(); ++sub) {
        const gfx::TextureRegion region = to->Region(sub);
        std::vector<std::uint8_t> bytes;
        if (from->texture() == nullptr) {
            bytes = from->Shadow(sub);
        } else if (to->texture() != nullptr && region.face == 0) {
            if (!to->texture()->CopyLevelFrom(*from->texture(), region.level)) return E_FAIL;
            continue;
        } else if (to->texture() != nullptr) {
            continue;  // the level's copy above took every face
        } else if (!from->texture()->Read(region, &bytes)) {
            return E_FAIL;
        }
        if (to->texture() == nullptr) {
            to->Shadow(sub) = std::move(bytes);
        } else if (!to->texture()->Write(region, bytes.data())) {
            return E_FAIL;
        }
    }
    to->MarkUsed(++drawSerial_);
    from->MarkUsed(drawSerial_);
    return S_OK;
}

// Opens a query that covers a span of work. Event and timestamp queries mark a single moment and
// have only an End, so Begin ignores them.
void DeviceContext11::Begin(Query11* query) {
    if (query == nullptr || query->kind() == D3D11_QUERY_EVENT || query->kind() == D3D11_QUERY_TIMESTAMP) return;
    gfx::CurrentContext current;
    // If the core's query does not start, `begun` stays false and the matching End does nothing.
    if (query->occlusion() != nullptr && !query->occlusion()->Begin()) return;
    if (query->kind() == D3D11_QUERY_PIPELINE_STATISTICS) {
        query->statistics = {};
        // CountedDraw adds to this one query only: a second statistics query that begins takes
        // over the counting from the first.
        statisticsQuery_.Reset(query);
    }
    query->begun = true;
}

// Closes a query and makes it ready for GetData. A spanning query that was not begun is ignored;
// an event or timestamp query needs no Begin.
void DeviceContext11::End(Query11* query) {
    if (query == nullptr) return;
    const bool bracketed = query->kind() != D3D11_QUERY_EVENT && query->kind() != D3D11_QUERY_TIMESTAMP;
    if (bracketed && !query->begun) return;
    gfx::CurrentContext current;
    if (query->occlusion() != nullptr) query->occlusion()->End();
    if (query->event() != nullptr) query->event()->Issue();
    // The time comes from the processor's steady clock at the moment of this call, in nanoseconds,
    // and not from the GPU.
    if (query->kind() == D3D11_QUERY_TIMESTAMP)
        query->timestamp = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    if (query->kind() == D3D11_QUERY_PIPELINE_STATISTICS) {
        // GetData reads this copy, so the result stays fixed apart from the running counts. The
        // query stops counting only if no other one has taken its place.
        query->result = query->statistics;
        if (statisticsQuery_.get() == query) statisticsQuery_.Reset(nullptr);
    }
    query->begun = false;
    query->ended = true;
}

// Returns S_FALSE while the result is not there yet, so that a caller can ask again. `size` may be
// less than the full result, which then gives its first bytes; size 0 with null data only asks
// whether the query is done.
HRESULT DeviceContext11::GetData(Query11* query, void* data, std::uint32_t size, std::uint32_t flags) {
    if (query == nullptr || (data == nullptr && size != 0) || size > query->GetDataSize() ||
        (flags & ~D3D11_ASYNC_GETDATA_DONOTFLUSH) != 0)
        return E_INVALIDARG;
    // There must have been an End and no Begin since: a query running again has no result to give.
    if (!query->ended || query->begun) return E_INVALIDARG;
    const bool flush = (flags & D3D11_ASYNC_GETDATA_DONOTFLUSH) == 0;
    gfx::CurrentContext current;
    if (!current.ok()) return E_FAIL;
    if (query->occlusion() != nullptr) {
        std::uint64_t samples = 0;
        const gfx::QueryStatus status =
            DXGITestSwitches().gpuBusy ? gfx::QueryStatus::kNotReady : query->occlusion()->Result(flush, &samples);
        if (status == gfx::QueryStatus::kFailed) return E_FAIL;
        if (status == gfx::QueryStatus::kNotReady) return S_FALSE;
        if (size > 0) std::memcpy(data, &samples, size);
        return S_OK;
    }
    // Queries without an occlusion counter are ready once the event that End issued has been
    // reached, even where the value itself was known at once.
    const gfx::QueryStatus status =
        DXGITestSwitches().gpuBusy ? gfx::QueryStatus::kNotReady : query->event()->Poll(flush);
    if (status == gfx::QueryStatus::kFailed) return E_FAIL;
    if (status == gfx::QueryStatus::kNotReady) return S_FALSE;
    if (size == 0) return S_OK;
    switch (query->kind()) {
        case D3D11_QUERY_EVENT: {
            const int done = 1;
            std::memcpy(data, &done, size);
            break;
        }
        case D3D11_QUERY_TIMESTAMP:
            std::memcpy(data, &query->timestamp, size);
            break;
        case D3D11_QUERY_TIMESTAMP_DISJOINT: {
            // The frequency matches the unit of End's timestamps: a difference of 16000000 is 16
            // ms. The 0 reports that the clock was not disjoint.
            const QueryDataTimestampDisjoint11 disjoint{1000000000ull, 0};  // timestamps count nanoseconds
            std::memcpy(data, &disjoint, size);
            break;
        }
        default:
            std::memcpy(data, &query->result, size);
            break;
    }
    return S_OK;
}

// Flushes through the fence: polling it with true asks for the flush, and the answer is not
// needed.
void DeviceContext11::Flush() {
    gfx::CurrentContext current;
    if (fence_ == nullptr && current.ok()) fence_ = gfx::EventQuery::Create();
    if (fence_ != nullptr) fence_->Poll(true);
}

}  // namespace orv::platform::d3d11
