// The device's states and bindings as set, their starting values, and the scene brackets.
#include <algorithm>
#include <cstring>

#include "platform/d3d9/device9.h"
#include "platform/d3d9/device_drawing.h"

namespace orv::platform::d3d9 {

// Puts the device back to its starting state. The implicit chain and the automatic depth surface
// must already be in place, because the default bindings and the viewport are read from them.
// Bindings are dropped by overwriting the pointers; nothing is released here.
void Device9::RestoreDefaults() {
    // The table fill comes first, since the next line overrides one of its entries; in the other
    // order the fill would overwrite the depth setting.
    FillRenderStateDefaults(renderStates_);
    if (autoDepth_ != nullptr) renderStates_[D3DRS_ZENABLE] = D3DZB_TRUE;  // with an automatic depth buffer
    FillTextureStageStateDefaults(stageStates_);
    FillSamplerStateDefaults(samplerStates_);
    for (Matrix9& m : world_) m = kIdentityMatrix9;
    view_ = kIdentityMatrix9;
    projection_ = kIdentityMatrix9;
    for (Matrix9& m : textureMatrices_) m = kIdentityMatrix9;
    // Zeroes every field first, so that those not named in the loop, such as position and range,
    // start at 0. All slots get the directional default, so LightEnable on a light that was never
    // set switches on a usable one.
    std::memset(lights_, 0, sizeof lights_);
    for (Light9& light : lights_) {
        // A light set with no values: a white directional light along +z.
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 0};
        light.Direction = {0, 0, 1};
    }
    for (bool& enabled : lightEnabled_) enabled = false;
    std::memset(&material_, 0, sizeof material_);
    for (BaseTexture9*& texture : textures_) texture = nullptr;
    stream_ = nullptr;
    streamOffset_ = streamStride_ = 0;
    indices_ = nullptr;
    declaration_ = nullptr;
    for (Surface9*& target : renderTargets_) target = nullptr;
    renderTargets_[0] = implicitChain_->backBuffer();
    depthStencil_ = autoDepth_;
    // The viewport covers the whole back buffer, with sizes taken from the chain's present
    // parameters. A 1280 x 720 back buffer gives {0, 0, 1280, 720, 0, 1}.
    const PresentParameters9& p = implicitChain_->parameters();
    viewport_ = {0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    inScene_ = false;
    drawing_->Invalidate();
}

// Clears every binding that points at the object. The setters below store bare pointers without
// taking a reference, so an object that goes away while bound would leave a dangling pointer if
// this were not called. Only addresses are compared and the object itself is never read here.
// Target 0 can become null this way, although SetRenderTarget refuses that.
void Device9::Forget(const void* object) {
    for (std::uint32_t i = 0; i < kMaxRenderTargets; ++i) {
        if (renderTargets_[i] == object) renderTargets_[i] = nullptr;
    }
    if (depthStencil_ == object) depthStencil_ = nullptr;
    for (BaseTexture9*& texture : textures_) {
        if (texture == object) texture = nullptr;
    }
    if (stream_ == object) stream_ = nullptr;
    if (indices_ == object) indices_ = nullptr;
    if (declaration_ == object) declaration_ = nullptr;
    // The drawing helper is told as well, whether or not a binding matched above.
    drawing_->Forget(object);
}

void Device9::TargetTextureChanged(const Surface9* surface) { drawing_->Reattach(surface); }

// Scenes do not nest: a second BeginScene before EndScene fails and leaves the open scene as it
// was.
HRESULT Device9::BeginScene() {
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    // Others may have used the context since the last frame: the first draw sets everything.
    drawing_->Invalidate();
    return D3D_OK;
}

HRESULT Device9::EndScene() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

// Checks everything before storing, so a refused viewport leaves the old one in force. With no
// target 0 bound, the size checks are skipped and just the depth range is tested.
HRESULT Device9::SetViewport(const Viewport9* viewport) {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    const Surface9* target = renderTargets_[0];
    // The viewport lies inside render target 0, with a depth range inside 0..1.
    if (target != nullptr) {
        const SurfaceDesc9& desc = target->desc();
        // X is compared with the width before the subtraction, so the unsigned difference cannot
        // wrap, and X + Width is never formed, so it cannot overflow. On a target 640 wide, X =
        // 600 with Width = 100 fails because 100 > 40, while Width = 40 passes.
        if (viewport->Width == 0 || viewport->Height == 0 || viewport->X > desc.Width ||
            viewport->Width > desc.Width - viewport->X || viewport->Y > desc.Height ||
            viewport->Height > desc.Height - viewport->Y) {
            return D3DERR_INVALIDCALL;
        }
    }
    // Written as a negated conjunction so that a NaN depth is refused too: any comparison with NaN
    // is false. Equal MinZ and MaxZ are accepted.
    if (!(viewport->MinZ >= 0.0f && viewport->MaxZ <= 1.0f && viewport->MinZ <= viewport->MaxZ)) {
        return D3DERR_INVALIDCALL;
    }
    viewport_ = *viewport;
    drawing_->MarkViewport();
    return D3D_OK;
}

HRESULT Device9::GetViewport(Viewport9* viewport) const {
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

// Target 0 must have a surface, while the others accept null, which unbinds them. A surface has to
// belong to this device and have been made with render-target usage.
HRESULT Device9::SetRenderTarget(std::uint32_t index, Surface9* surface) {
    if (index >= kMaxRenderTargets || (index == 0 && surface == nullptr)) return D3DERR_INVALIDCALL;
    if (surface != nullptr) {
        if (surface->device() != this || (surface->desc().Usage & D3DUSAGE_RENDERTARGET) == 0) {
            return D3DERR_INVALIDCALL;
        }
    }
    renderTargets_[index] = surface;
    // The surface cannot be null here, as the first check refused that for index 0. A viewport set
    // earlier is lost, so callers set theirs after the target; targets above 0 leave it alone.
    if (index == 0) {
        // Setting target 0 makes the viewport the whole target.
        viewport_ = {0, 0, surface->desc().Width, surface->desc().Height, 0.0f, 1.0f};
        drawing_->MarkViewport();
    }
    drawing_->MarkTargets();
    return D3D_OK;
}

// On success the caller owns a new reference and has to release it. An empty slot writes null and
// answers D3DERR_NOTFOUND.
HRESULT Device9::GetRenderTarget(std::uint32_t index, Surface9** surface) {
    if (surface == nullptr || index >= kMaxRenderTargets) return D3DERR_INVALIDCALL;
    *surface = renderTargets_[index];
    if (*surface == nullptr) return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

// Null is valid and leaves the device without a depth buffer.
HRESULT Device9::SetDepthStencilSurface(Surface9* surface) {
    if (surface != nullptr && (surface->device() != this || (surface->desc().Usage & D3DUSAGE_DEPTHSTENCIL) == 0)) {
        return D3DERR_INVALIDCALL;
    }
    depthStencil_ = surface;
    drawing_->MarkTargets();
    return D3D_OK;
}

HRESULT Device9::SetVertexDeclaration(VertexDeclaration9* declaration) {
    if (declaration != nullptr && declaration->device() != this) return D3DERR_INVALIDCALL;
    declaration_ = declaration;
    return D3D_OK;
}

HRESULT Device9::SetStreamSource(std::uint32_t stream, VertexBuffer9* buffer, std::uint32_t offset,
                                 std::uint32_t stride) {
    // One stream: the declarations of the engine read stream 0 only.
    if (stream != 0 || (buffer != nullptr && (buffer->device() != this || offset >= buffer->size()))) {
        return D3DERR_INVALIDCALL;
    }
    stream_ = buffer;
    // Without a buffer, the caller's offset and stride are ignored and stored as 0.
    streamOffset_ = buffer != nullptr ? offset : 0;
    streamStride_ = buffer != nullptr ? stride : 0;
    return D3D_OK;
}

HRESULT Device9::SetIndices(IndexBuffer9* buffer) {
    if (buffer != nullptr && buffer->device() != this) return D3DERR_INVALIDCALL;
    indices_ = buffer;
    return D3D_OK;
}

HRESULT Device9::SetTexture(std::uint32_t stage, BaseTexture9* texture) {
    if (stage >= kTextureStageCount || (texture != nullptr && texture->device() != this)) return D3DERR_INVALIDCALL;
    textures_[stage] = texture;
    drawing_->MarkTexture(stage);
    return D3D_OK;
}

// Maps a transform type to the matrix that stores it, or null for a type outside the known ranges.
// D3DTS_TEXTURE0 + 3 gives textureMatrices_[3], and D3DTS_WORLD + 1 gives world_[1] if
// kWorldMatrixCount exceeds 1.
Matrix9* Device9::TransformSlot(std::uint32_t type) {
    if (type == D3DTS_VIEW) return &view_;
    if (type == D3DTS_PROJECTION) return &projection_;
    if (type >= D3DTS_TEXTURE0 && type <= D3DTS_TEXTURE7) return &textureMatrices_[type - D3DTS_TEXTURE0];
    if (type >= D3DTS_WORLD && type < D3DTS_WORLD + kWorldMatrixCount) return &world_[type - D3DTS_WORLD];
    return nullptr;
}

HRESULT Device9::SetTransform(std::uint32_t type, const Matrix9* matrix) {
    Matrix9* slot = TransformSlot(type);
    if (matrix == nullptr || slot == nullptr) return D3DERR_INVALIDCALL;
    *slot = *matrix;
    if (slot == &view_ || slot == &projection_) drawing_->MarkValueStates();
    return D3D_OK;
}

HRESULT Device9::GetTransform(std::uint32_t type, Matrix9* matrix) const {
    // The cast lets this const method share the slot lookup; the matrix is only read through it.
    const Matrix9* slot = const_cast<Device9*>(this)->TransformSlot(type);
    if (matrix == nullptr || slot == nullptr) return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT Device9::SetLight(std::uint32_t index, const Light9* light) {
    if (light == nullptr || index >= kMaxLights) return D3DERR_INVALIDCALL;
    // Refuses types outside the enumeration, so a zero-filled Light9 is turned down. Setting a
    // light does not switch it on; that is left to LightEnable.
    if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    lights_[index] = *light;
    drawing_->MarkProgramStates();
    return D3D_OK;
}

HRESULT Device9::LightEnable(std::uint32_t index, win::BOOL enable) {
    if (index >= kMaxLights) return D3DERR_INVALIDCALL;
    lightEnabled_[index] = enable != 0;
    drawing_->MarkProgramStates();
    return D3D_OK;
}

HRESULT Device9::SetMaterial(const Material9* material) {
    if (material == nullptr) return D3DERR_INVALIDCALL;
    material_ = *material;
    drawing_->MarkValueStates();
    return D3D_OK;
}

// Only the index is checked; the value is stored as given, whatever the state expects.
HRESULT Device9::SetRenderState(std::uint32_t state, std::uint32_t value) {
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    renderStates_[state] = value;
    drawing_->MarkRenderState(state);
    return D3D_OK;
}

HRESULT Device9::SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
    if (stage >= kTextureStageCount || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    stageStates_[stage][type] = value;
    drawing_->MarkProgramStates();
    return D3D_OK;
}

HRESULT Device9::SetSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) {
    if (sampler >= kSamplerCount || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    samplerStates_[sampler][type] = value;
    // Samplers past the texture stages are stored without a mark, as MarkTexture is given stage
    // numbers.
    if (sampler < kTextureStageCount) drawing_->MarkTexture(sampler);
    return D3D_OK;
}

// An index out of range reads as 0, which a caller cannot tell from a stored 0. The two getters
// below do the same.
std::uint32_t Device9::RenderState(std::uint32_t state) const {
    return state < kRenderStateCount ? renderStates_[state] : 0;
}

std::uint32_t Device9::TextureStageState(std::uint32_t stage, std::uint32_t type) const {
    return stage < kTextureStageCount && type < kTextureStageStateCount ? stageStates_[stage][type] : 0;
}

std::uint32_t Device9::SamplerState(std::uint32_t sampler, std::uint32_t type) const {
    return sampler < kSamplerCount && type < kSamplerStateCount ? samplerStates_[sampler][type] : 0;
}

// Null removes the program: the count becomes 0, every buffer slot is cleared and the half-pixel
// location becomes -1. The buffers array is then not read and may be null too.
void Device9::SetShaderProgram(gfx::Program* program, const gfx::Buffer* const* buffers, int bufferCount,
                               int halfPixelLocation) {
    // The written flag belongs to one program, so it is dropped when another arrives; setting the
    // same program again keeps it.
    if (program != shaderProgram_) shaderHalfPixelWritten_ = false;
    shaderProgram_ = program;
    // A negative count becomes 0, and buffers beyond kMaxShaderBuffers are ignored.
    shaderBufferCount_ = program == nullptr ? 0 : std::clamp(bufferCount, 0, kMaxShaderBuffers);
    std::copy_n(buffers, shaderBufferCount_, shaderBuffers_);
    // Clears the remaining slots, so no pointer from an earlier call with more buffers survives.
    std::fill(shaderBuffers_ + shaderBufferCount_, shaderBuffers_ + kMaxShaderBuffers, nullptr);
    shaderHalfPixel_ = program == nullptr ? -1 : halfPixelLocation;
}

}  // namespace orv::platform::d3d9
