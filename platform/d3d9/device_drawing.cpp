/*
 * Turns the state of a Direct3D 9 device into OpenGL state just before a draw, and supplies
 * vertices and indices that come from plain memory. Setters only raise dirty flags; Prepare binds
 * the targets first, then applies each flagged group and clears its flag, and ends with either the
 * device's own shader program or the fixed-function pipeline. All of this caching assumes that
 * nobody else has touched the context, so BindTargets compares the context's user with this object
 * and drops everything remembered when they differ. Cached objects are recognised by address,
 * which is why they must be forgotten before they are destroyed.
 */
#include "platform/d3d9/device_drawing.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/mapping/format_map.h"
#include "platform/d3d9/mapping/gl_state.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"

namespace orv::platform::d3d9 {
namespace {

// The drawing whose state the context holds now; another one sets everything again first.

constexpr std::size_t kStreamVertexBytes = 4u * 1024u * 1024u;
// These are least sizes of a whole ring, not of one copy. With four segments, a vertex segment
// starts at 1 MiB and an index segment at 256 KiB; Stream makes a larger ring when a copy needs
// more.
constexpr std::size_t kStreamIndexBytes = 1u * 1024u * 1024u;

// Sampler states that shape a sampler object, in the order of the cache key.
constexpr std::uint32_t kSamplerKeyStates[] = {
    D3DSAMP_ADDRESSU,  D3DSAMP_ADDRESSV,  D3DSAMP_ADDRESSW,      D3DSAMP_BORDERCOLOR, D3DSAMP_MAGFILTER,
    D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER, D3DSAMP_MIPMAPLODBIAS, D3DSAMP_MAXMIPLEVEL, D3DSAMP_MAXANISOTROPY,
};

// The result is kept in depthBits_ and handed to RasterStateOf, so a change of depth surface has
// to refresh the raster state as well as the depth state.
int DepthBitsOf(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_D16:
            return 16;
        case D3DFMT_D32:
            return 23;  // a float depth resolves its mantissa near 1
        default:
            return 24;
    }
}

// A texture object without an OpenGL texture behind it counts as no texture, so the fixed-function
// program is not built to sample it.
StageTextureKind KindOf(const BaseTexture9* texture) {
    if (texture == nullptr || texture->texture() == nullptr) return StageTextureKind::kNone;
    switch (texture->shape()) {
        case TextureShape9::kCube:
            return StageTextureKind::kCube;
        case TextureShape9::kVolume:
            return StageTextureKind::kVolume;
        case TextureShape9::k2D:
            break;
    }
    return StageTextureKind::k2D;
}

}  // namespace

DeviceDrawing::DeviceDrawing(Device9& device) : device_(device) { Invalidate(); }

// Clearing the user matters because it is compared by address: a later drawing allocated at the
// same place would otherwise take this one's context state for its own.
DeviceDrawing::~DeviceDrawing() {
    if (gfx::ContextUser() == this) gfx::SetContextUser(nullptr);
}

// Forgets what the context holds, but not attachedColor_ and attachedDepth_: those describe the
// framebuffer object, which keeps its attachments whoever uses the context. The next BindTargets
// therefore compares the targets again, attaches only those that differ, and binds the
// framebuffer.
void DeviceDrawing::Invalidate() {
    blendDirty_ = depthDirty_ = rasterDirty_ = viewportDirty_ = targetsDirty_ = true;
    framebufferBound_ = false;
    boundLayout_ = nullptr;
    textureDirty_.fill(true);
    programStatesDirty_ = valueStatesDirty_ = true;
    ForgetFed();
}

// Each render state raises the two fixed-function flags, because the pipeline is given the whole
// render state array. The switch then adds the one OpenGL group that is mapped from the state, so
// a new state that feeds BlendStateOf, DepthStencilStateOf or RasterStateOf needs a case here or
// its change is not applied.
void DeviceDrawing::MarkRenderState(std::uint32_t state) {
    programStatesDirty_ = valueStatesDirty_ = true;
    switch (state) {
        case D3DRS_ALPHABLENDENABLE:
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_BLENDOP:
        case D3DRS_SEPARATEALPHABLENDENABLE:
        case D3DRS_SRCBLENDALPHA:
        case D3DRS_DESTBLENDALPHA:
        case D3DRS_BLENDOPALPHA:
        case D3DRS_COLORWRITEENABLE:
        case D3DRS_COLORWRITEENABLE1:
        case D3DRS_COLORWRITEENABLE2:
        case D3DRS_COLORWRITEENABLE3:
        case D3DRS_BLENDFACTOR:
            blendDirty_ = true;
            break;
        case D3DRS_ZENABLE:
        case D3DRS_ZWRITEENABLE:
        case D3DRS_ZFUNC:
        case D3DRS_STENCILENABLE:
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
        case D3DRS_STENCILFUNC:
        case D3DRS_STENCILREF:
        case D3DRS_STENCILMASK:
        case D3DRS_STENCILWRITEMASK:
        case D3DRS_TWOSIDEDSTENCILMODE:
        case D3DRS_CCW_STENCILFAIL:
        case D3DRS_CCW_STENCILZFAIL:
        case D3DRS_CCW_STENCILPASS:
        case D3DRS_CCW_STENCILFUNC:
            depthDirty_ = true;
            break;
        case D3DRS_FILLMODE:
        case D3DRS_CULLMODE:
        case D3DRS_DEPTHBIAS:
        case D3DRS_SLOPESCALEDEPTHBIAS:
        case D3DRS_SCISSORTESTENABLE:
            rasterDirty_ = true;
            break;
        default:
            break;  // read by the fixed-function program at every draw
    }
}

// Must run while the object's address is still its own. A new buffer, layout or surface may be
// allocated at the same address, and the pointer comparisons in FeedLayout and BindTargets would
// then take it for the old one and skip the work.
void DeviceDrawing::Forget(const void* object) {
    ForgetFed();
    programStatesDirty_ = valueStatesDirty_ = true;
    boundLayout_ = nullptr;
    gfx::Framebuffer* framebuffer = device_.framebuffer_.get();
    for (int slot = 0; slot < 4; ++slot) {
        if (attachedColor_[slot] != object) continue;
        if (framebuffer != nullptr) framebuffer->SetColorTarget(slot, {});
        attachedColor_[slot] = nullptr;
        targetsDirty_ = true;
    }
    if (attachedDepth_ == object) {
        if (framebuffer != nullptr) framebuffer->SetDepthStencilTarget({});
        attachedDepth_ = nullptr;
        // The depth state is mapped differently when there is no depth surface, so it has to be
        // worked out again along with the attachments.
        targetsDirty_ = depthDirty_ = true;
    }
}

// Only the record is cleared; the framebuffer is left alone until the next BindTargets, which
// finds the surface different from null and attaches its current texture. Without this the
// unchanged surface pointer would hide the new texture.
void DeviceDrawing::Reattach(const void* surface) {
    for (const Surface9*& attached : attachedColor_) {
        if (attached != surface) continue;
        attached = nullptr;
        targetsDirty_ = true;
    }
}

bool DeviceDrawing::BindTargets(int* width, int* height) {
    // Another device, or another front end, may have drawn since: then nothing kept is known.
    if (gfx::ContextUser() != this) {
        Invalidate();
        gfx::SetContextUser(this);
    }
    // Target 0 must exist and have a texture, since its size becomes the size reported to the
    // caller. The other colour slots and the depth surface may be empty.
    gfx::Framebuffer* framebuffer = device_.framebuffer_.get();
    const Surface9* first = device_.renderTargets_[0];
    if (framebuffer == nullptr || first == nullptr || first->texture() == nullptr) return false;
    if (targetsDirty_) {
        for (int slot = 0; slot < 4; ++slot) {
            const Surface9* surface = device_.renderTargets_[slot];
            if (surface == attachedColor_[slot]) continue;
            gfx::TargetView view;
            if (surface != nullptr && surface->texture() != nullptr) view = {surface->texture(), surface->level(), 0};
            // On failure the record for this slot keeps its old value and targetsDirty_ stays set,
            // so the next draw tries the same attachment again.
            if (!framebuffer->SetColorTarget(slot, view)) return false;
            attachedColor_[slot] = surface;
        }
        const Surface9* depth = device_.depthStencil_;
        if (depth != attachedDepth_) {
            gfx::TargetView view;
            if (depth != nullptr && depth->texture() != nullptr) view = {depth->texture(), depth->level(), 0};
            if (!framebuffer->SetDepthStencilTarget(view)) return false;
            attachedDepth_ = depth;
            depthBits_ = depth != nullptr ? DepthBitsOf(depth->desc().Format) : 24;
            // The depth state depends on whether there is a depth surface and on its stencil, the
            // raster state on depthBits_. Prepare calls BindTargets before it looks at these
            // flags, so both are applied in the same draw.
            depthDirty_ = rasterDirty_ = true;
        }
        targetWidth_ = static_cast<int>(first->desc().Width);
        targetHeight_ = static_cast<int>(first->desc().Height);
        targetsDirty_ = false;
        framebufferBound_ = false;
    }
    // Binding the framebuffer again ends the renderer's batch of work on some drivers: only when
    // it changed or someone else drew.
    if (!framebufferBound_) {
        if (!gfx::BindFramebuffer(framebuffer)) return false;
        framebufferBound_ = true;
    }
    *width = targetWidth_;
    *height = targetHeight_;
    return true;
}

// Samplers are shared by all stages with equal states. The key is the raw bytes of the ten listed
// states, 40 in all; D3DSAMP_MAGFILTER, at index 4, fills bytes 16 to 19. A state that
// SamplerDescOf starts to read must also join the list, or two different samplers would share one
// entry. When creation fails the entry stays null and the next call tries again.
const gfx::Sampler* DeviceDrawing::SamplerFor(const std::uint32_t* samplerStates) {
    std::string key(sizeof kSamplerKeyStates, '\0');
    for (std::size_t i = 0; i < std::size(kSamplerKeyStates); ++i) {
        std::memcpy(key.data() + i * 4, &samplerStates[kSamplerKeyStates[i]], 4);
    }
    std::unique_ptr<gfx::Sampler>& sampler = samplers_[key];
    if (sampler == nullptr) sampler = gfx::Sampler::Create(SamplerDescOf(samplerStates));
    return sampler.get();
}

// The order matters at the start: BindTargets may invalidate everything or raise the depth and
// raster flags, so it has to come before the flags are tested. A draw that fails later keeps the
// groups already applied, as their flags are cleared one by one.
bool DeviceDrawing::Prepare(std::string* error) {
    int width = 0;
    int height = 0;
    if (!BindTargets(&width, &height)) {
        *error = "the render targets cannot be drawn into";
        return false;
    }
    const std::uint32_t* rs = device_.renderStates_;
    if (blendDirty_) {
        gfx::ApplyBlendState(BlendStateOf(rs));
        blendDirty_ = false;
    }
    if (depthDirty_) {
        const Surface9* depth = attachedDepth_;
        const bool hasDepth = depth != nullptr && depth->texture() != nullptr;
        // Without a depth surface, or with a format that has no known use, the state is mapped as
        // having no stencil.
        const std::optional<FormatUse> use = hasDepth ? FormatUseOf(depth->desc().Format) : std::nullopt;
        gfx::ApplyDepthStencilState(DepthStencilStateOf(rs, hasDepth, use && use->stencil), StencilReferenceOf(rs));
        depthDirty_ = false;
    }
    if (rasterDirty_) {
        const gfx::RasterState raster = RasterStateOf(rs, depthBits_);
        gfx::ApplyRasterState(raster);
        // The scissor rectangle is the whole target: nothing sets another.
        if (raster.scissorTest) gfx::SetScissorRect({0, 0, width, height});
        rasterDirty_ = false;
    }
    if (viewportDirty_) {
        const Viewport9& v = device_.viewport_;
        gfx::SetViewport({static_cast<int>(v.X), static_cast<int>(v.Y), static_cast<int>(v.Width),
                          static_cast<int>(v.Height), v.MinZ, v.MaxZ});
        viewportDirty_ = false;
    }
    FixedFunctionInputs inputs;
    // Stages index textureDirty_ and appliedKinds_, which hold eight entries, so
    // kTextureStageCount must not exceed eight.
    for (std::uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        const BaseTexture9* texture = device_.textures_[stage];
        inputs.stageTextures[stage] = KindOf(texture);
        // Kinds are compared on each draw, even for stages whose texture is not dirty. Going from
        // a 2D texture to a cube needs other program code, while swapping one 2D texture for
        // another leaves the kind as it was.
        if (inputs.stageTextures[stage] != appliedKinds_[stage]) programStatesDirty_ = true;
        if (!textureDirty_[stage]) continue;
        const int unit = static_cast<int>(stage);
        gfx::BindTexture(unit, texture != nullptr ? texture->texture() : nullptr);
        gfx::BindSampler(unit, SamplerFor(device_.samplerStates_[stage]));
        textureDirty_[stage] = false;
    }
    // A shader program replaces the fixed-function path altogether. Returning from this branch
    // leaves programStatesDirty_ and valueStatesDirty_ untouched, so changes made meanwhile still
    // reach the pipeline at the next fixed-function draw.
    if (device_.shaderProgram_ != nullptr) {
        gfx::Program* program = device_.shaderProgram_;
        if (!gfx::BindProgram(program)) {
            *error = "OpenGL refused the effect's program";
            return false;
        }
        for (int slot = 0; slot < device_.shaderBufferCount_; ++slot) {
            // A slot without a buffer is skipped, not unbound: whatever the context has there
            // stays.
            if (device_.shaderBuffers_[slot] != nullptr) gfx::BindUniformBuffer(slot, device_.shaderBuffers_[slot]);
        }
        // These are the viewport's sizes and hide the render target's sizes of the same names
        // above.
        const int width = static_cast<int>(device_.viewport_.Width);
        const int height = static_cast<int>(device_.viewport_.Height);
        // The shift depends on the viewport's size alone: worked out again only when the program
        // or the size changed.
        if (device_.shaderHalfPixel_ >= 0 &&
            (!device_.shaderHalfPixelWritten_ || width != device_.shaderHalfPixelSize_[0] ||
             height != device_.shaderHalfPixelSize_[1])) {
            float halfPixel[2];
            PixelCentreShift(width, height, halfPixel);
            // The program keeps the value: it is written again only when the program or the shift
            // changed.
            if (!device_.shaderHalfPixelWritten_ ||
                std::memcmp(halfPixel, device_.shaderHalfPixelValue_, sizeof halfPixel) != 0) {
                // The flag takes the result of SetFloats, so a refused write is repeated at the
                // next draw even though the size and value are recorded below.
                device_.shaderHalfPixelWritten_ = program->SetFloats(device_.shaderHalfPixel_, 2, 1, halfPixel);
                std::memcpy(device_.shaderHalfPixelValue_, halfPixel, sizeof halfPixel);
            }
            device_.shaderHalfPixelSize_[0] = width;
            device_.shaderHalfPixelSize_[1] = height;
        }
        return true;
    }
    inputs.renderStates = rs;
    inputs.stageStates = device_.stageStates_;
    inputs.worldMatrices = device_.world_;
    inputs.view = &device_.view_;
    inputs.projection = &device_.projection_;
    inputs.textureMatrices = device_.textureMatrices_;
    inputs.lights = device_.lights_;
    inputs.lightEnabled = device_.lightEnabled_;
    inputs.material = &device_.material_;
    inputs.targetWidth = static_cast<int>(device_.viewport_.Width);
    inputs.targetHeight = static_cast<int>(device_.viewport_.Height);
    inputs.programStatesUnchanged = !programStatesDirty_;
    inputs.valueStatesUnchanged = !valueStatesDirty_;
    if (!pipeline_.Apply(inputs, error)) {
        // A failed Apply may have stopped halfway, so the next draw must not be told that anything
        // is unchanged.
        programStatesDirty_ = valueStatesDirty_ = true;
        return false;
    }
    programStatesDirty_ = valueStatesDirty_ = false;
    // Recorded only after success: appliedKinds_ must describe the program that is really in use,
    // or the comparison above would miss a change.
    std::copy(std::begin(inputs.stageTextures), std::end(inputs.stageTextures), appliedKinds_.begin());
    return true;
}

// What was fed is remembered per layout, so alternating between two layouts with steady buffers
// costs only the binding. A new entry has null buffers and a stride of 0, which makes the first
// real feed differ and be set.
bool DeviceDrawing::FeedLayout(gfx::VertexLayout& layout, const gfx::Buffer* vertices, std::size_t offset, int stride,
                               const gfx::Buffer* indices, gfx::IndexType type) {
    // Draws from memory feed the same layout draw after draw: its entry is kept at hand.
    if (lastFedLayout_ != &layout) {
        lastFed_ = &fed_[&layout];
        lastFedLayout_ = &layout;
    }
    FedLayout& fed = *lastFed_;
    if (fed.vertices != vertices || fed.offset != offset || fed.stride != stride) {
        if (!layout.SetVertexBuffer(0, vertices, offset, stride)) {
            // The layout's state is unknown after a refusal, so its entry is dropped and the next
            // feed sets everything. This destroys the entry that `fed` refers to, so nothing may
            // use it afterwards.
            ForgetFed(layout);
            return false;
        }
        fed.vertices = vertices;
        fed.offset = offset;
        fed.stride = stride;
    }
    if (fed.indices != indices || fed.type != type) {
        if (!layout.SetIndexBuffer(indices, type)) {
            ForgetFed(layout);
            return false;
        }
        fed.indices = indices;
        fed.type = type;
    }
    if (boundLayout_ == &layout) return true;
    if (!gfx::BindVertexLayout(&layout)) return false;
    boundLayout_ = &layout;
    return true;
}

// Alignment must not be zero, as it is a divisor. It need not be a power of two: an end at 100
// with alignment 24 gives (100 + 23) / 24 * 24 = 120, which suits offsets that must be multiples
// of a vertex size.
bool DeviceDrawing::Stream(bool indices, const void* data, std::size_t size, std::size_t alignment,
                           std::size_t* offset) {
    StreamRing& ring = indices ? streamIndices_ : streamVertices_;
    const std::size_t least = indices ? kStreamIndexBytes : kStreamVertexBytes;
    // A segment holds the largest copy so far with room to align it.
    if (ring.buffer == nullptr || ring.buffer->size() / kStreamSegments < size + alignment) {
        // The old storage stays with the draws that still read it.
        ring = StreamRing{};
        // Sized so that one segment takes this copy wherever alignment puts it. A copy of 2 MiB
        // asks for a little over 8 MiB, above the 4 MiB least size for vertices.
        ring.buffer = gfx::Buffer::CreateWritable(std::max(least, (size + alignment) * kStreamSegments));
        // The new buffer may get the old one's address, so remembered feeds can no longer be
        // trusted to mean the same storage.
        ForgetFed();
        boundLayout_ = nullptr;
        if (ring.buffer == nullptr) return false;
    }
    const std::size_t segmentBytes = ring.buffer->size() / kStreamSegments;
    auto aligned = [alignment](std::size_t at) { return (at + alignment - 1) / alignment * alignment; };
    std::size_t start = aligned(ring.end);
    // With 1 MiB segments, an end at 1,000,000 and a copy of 100,000 bytes would reach 1,100,000,
    // past 1,048,576; the copy goes to the start of segment 1 instead. The rest of segment 0 stays
    // unused for this lap.
    if (start + size > (ring.segment + 1) * segmentBytes) {
        std::unique_ptr<gfx::EventQuery>& left = ring.done[ring.segment];
        if (left == nullptr) left = gfx::EventQuery::Create();
        if (left == nullptr || !left->Issue()) return false;
        ring.segment = (ring.segment + 1) % kStreamSegments;
        const std::unique_ptr<gfx::EventQuery>& next = ring.done[ring.segment];
        // On the first lap the next segment has no query yet and needs no wait. Later, writing
        // before the wait succeeds would change data that earlier draws may still be reading.
        if (next != nullptr && next->Wait() != gfx::QueryStatus::kReady) return false;
        start = aligned(ring.segment * segmentBytes);
    }
    std::memcpy(static_cast<std::uint8_t*>(ring.buffer->writable()) + start, data, size);
    ring.end = start + size;
    *offset = start;
    return true;
}

}  // namespace orv::platform::d3d9
