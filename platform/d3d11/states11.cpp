// The device's state objects: each description in the platform's numbering becomes the OpenGL
// core's state; a number outside the platform's range is refused with E_INVALIDARG.
#include <cmath>

#include "platform/d3d11/device11.h"

namespace orv::platform::d3d11 {
namespace {

// Only the listed numbers reach out; on false it is left untouched. The platform's numbering skips
// 12 and 13, and each case is mapped by hand, so the core's enum may be in any order here, unlike
// in the helpers below that subtract one.
bool BlendFactorOf(std::uint32_t value, gfx::BlendFactor* out) {
    using gfx::BlendFactor;
    switch (value) {
        case 1:
            *out = BlendFactor::kZero;
            return true;
        case 2:
            *out = BlendFactor::kOne;
            return true;
        case 3:
            *out = BlendFactor::kSrcColor;
            return true;
        case 4:
            *out = BlendFactor::kInvSrcColor;
            return true;
        case 5:
            *out = BlendFactor::kSrcAlpha;
            return true;
        case 6:
            *out = BlendFactor::kInvSrcAlpha;
            return true;
        case 7:
            *out = BlendFactor::kDestAlpha;
            return true;
        case 8:
            *out = BlendFactor::kInvDestAlpha;
            return true;
        case 9:
            *out = BlendFactor::kDestColor;
            return true;
        case 10:
            *out = BlendFactor::kInvDestColor;
            return true;
        case 11:
            *out = BlendFactor::kSrcAlphaSaturate;
            return true;
        case 14:
            *out = BlendFactor::kConstant;
            return true;
        case 15:
            *out = BlendFactor::kInvConstant;
            return true;
        default:
            return false;  // the second-source factors (16 to 19) have no second output here
    }
}

// The cast holds only while gfx::BlendOp keeps the platform's order and starts at 0: 3 becomes 2,
// reverse subtract. The range check comes first because 0 would wrap to a huge unsigned number
// when one is taken away.
bool BlendOpOf(std::uint32_t value, gfx::BlendOp* out) {
    if (value < 1 || value > 5) return false;
    *out = static_cast<gfx::BlendOp>(value - 1);  // add, subtract, reverse subtract, min, max
    return true;
}

// Serves both the depth function and the stencil function, so a reordering of gfx::CompareFunc
// would silently change both. For example 2 (less) becomes 1 and 8 (always) becomes 7.
bool CompareOf(std::uint32_t value, gfx::CompareFunc* out) {
    if (value < 1 || value > 8) return false;
    *out = static_cast<gfx::CompareFunc>(value - 1);  // never, less, equal, ..., always
    return true;
}

bool StencilOpOf(std::uint32_t value, gfx::StencilOp* out) {
    if (value < 1 || value > 8) return false;
    *out = static_cast<gfx::StencilOp>(value - 1);  // keep, zero, replace, incr sat, decr sat, invert, incr, decr
    return true;
}

// Converts one face and stops at the first bad number, which can leave out half filled. The caller
// must drop the whole state on false, as CreateDepthStencilState does.
bool StencilFaceOf(const DepthStencilOpDesc11& desc, gfx::StencilFace* out) {
    return StencilOpOf(desc.StencilFailOp, &out->fail) && StencilOpOf(desc.StencilDepthFailOp, &out->depthFail) &&
           StencilOpOf(desc.StencilPassOp, &out->pass) && CompareOf(desc.StencilFunc, &out->func);
}

bool AddressOf(std::uint32_t value, gfx::AddressMode* out) {
    using gfx::AddressMode;
    switch (value) {
        case 1:
            *out = AddressMode::kWrap;
            return true;
        case 2:
            *out = AddressMode::kMirror;
            return true;
        case 3:
            *out = AddressMode::kClamp;
            return true;
        case 4:
            *out = AddressMode::kBorder;
            return true;
        case 5:
            *out = AddressMode::kMirrorOnce;
            return true;
        default:
            return false;
    }
}

// Last step of the state creators: hands over the finished object without adding a reference, so
// the caller takes the one it was created with. With no out pointer the object is released and
// S_FALSE tells that the description was valid; a bad description has already returned
// E_INVALIDARG by then.
template <class State, class T>
HRESULT Made(T* made, State** out) {
    if (out == nullptr) {
        made->Release();
        return S_FALSE;
    }
    *out = made;
    return S_OK;
}

}  // namespace

HRESULT Device11::CreateBlendState(const BlendDesc11* desc, BlendState11** out) {
    // Cleared before any check, so a caller that ignores the result finds null after a failure and
    // not a stale pointer.
    if (out) *out = nullptr;
    if (desc == nullptr) return E_INVALIDARG;
    gfx::BlendState state;
    // The description has eight RenderTarget entries, so the core's target count must not grow
    // past eight, or independent blending would read beyond the array.
    for (std::size_t i = 0; i < state.targets.size(); ++i) {
        // Without independent blending every target follows target 0.
        const RenderTargetBlendDesc11& target = desc->RenderTarget[desc->IndependentBlendEnable ? i : 0];
        gfx::TargetBlend& made = state.targets[i];
        made.enable = target.BlendEnable != 0;
        // Keeps the four channel bits, so a mask of 0xFF is stored as 0xF.
        made.writeMask = static_cast<std::uint8_t>(target.RenderTargetWriteMask & 0xF);
        // The numbers are checked even when BlendEnable is 0, so a zero-filled target is refused
        // because 0 is not a factor. Without independent blending, entries 1 to 7 are not read and
        // may hold anything.
        if (!BlendFactorOf(target.SrcBlend, &made.source) || !BlendFactorOf(target.DestBlend, &made.dest) ||
            !BlendOpOf(target.BlendOp, &made.op) || !BlendFactorOf(target.SrcBlendAlpha, &made.sourceAlpha) ||
            !BlendFactorOf(target.DestBlendAlpha, &made.destAlpha) || !BlendOpOf(target.BlendOpAlpha, &made.opAlpha))
            return E_INVALIDARG;
    }
    return Made(new BlendState11(*desc, state), out);
}

HRESULT Device11::CreateDepthStencilState(const DepthStencilDesc11* desc, DepthStencilState11** out) {
    if (out) *out = nullptr;
    if (desc == nullptr || desc->DepthWriteMask > 1) return E_INVALIDARG;
    gfx::DepthStencilState state;
    state.depthTest = desc->DepthEnable != 0;
    // Depth writes need the depth test as well: DepthEnable 0 with DepthWriteMask 1 gives no
    // writes, as Direct3D 11 has it.
    state.depthWrite = desc->DepthEnable != 0 && desc->DepthWriteMask == 1;
    state.stencilTest = desc->StencilEnable != 0;
    state.readMask = desc->StencilReadMask;
    state.writeMask = desc->StencilWriteMask;
    // Both faces and the depth function must be in range even when their tests are switched off.
    if (!CompareOf(desc->DepthFunc, &state.depthFunc) || !StencilFaceOf(desc->FrontFace, &state.front) ||
        !StencilFaceOf(desc->BackFace, &state.back))
        return E_INVALIDARG;
    return Made(new DepthStencilState11(*desc, state), out);
}

HRESULT Device11::CreateRasterizerState(const RasterizerDesc11* desc, RasterizerState11** out) {
    if (out) *out = nullptr;
    // These ranges let the conversions below test only the lower values: what is left over can
    // only be FillMode 3 (solid) or CullMode 3 (back).
    if (desc == nullptr || desc->FillMode < 2 || desc->FillMode > 3 || desc->CullMode < 1 || desc->CullMode > 3)
        return E_INVALIDARG;
    gfx::RasterState state;
    state.fill = desc->FillMode == 2 ? gfx::FillMode::kWireframe : gfx::FillMode::kSolid;
    state.cull = desc->CullMode == 1   ? gfx::CullMode::kNone
                 : desc->CullMode == 2 ? gfx::CullMode::kFront
                                       : gfx::CullMode::kBack;
    state.frontCounterClockwise = desc->FrontCounterClockwise != 0;
    state.depthBias = static_cast<float>(desc->DepthBias);
    state.slopeDepthBias = desc->SlopeScaledDepthBias;
    state.scissorTest = desc->ScissorEnable != 0;
    return Made(new RasterizerState11(*desc, state), out);
}

HRESULT Device11::CreateSamplerState(const SamplerDesc11* desc, SamplerState11** out) {
    if (out) *out = nullptr;
    // NaN needs its own test because every ordered comparison with it is false, so MinLOD > MaxLOD
    // would let it through to the clamping below. Equal limits are accepted and pin sampling to
    // one level.
    if (desc == nullptr || desc->MaxAnisotropy > 16 || std::isnan(desc->MinLOD) || std::isnan(desc->MaxLOD) ||
        desc->MinLOD > desc->MaxLOD)
        return E_INVALIDARG;
    gfx::SamplerDesc made;
    const std::uint32_t filter = desc->Filter & ~0x80u;  // comparison filtering reads like plain filtering
    // 0x55 is the union of the four bits read below (0x40, 0x10, 0x04 and 0x01). 0x94 passes as
    // 0x14, while 0x02 or 0x115 has a bit left over and is refused.
    if ((filter & ~0x55u) != 0) return E_INVALIDARG;
    // The anisotropic bit overrides the other three, so 0x40 and 0x55 give the same filters. A
    // MaxAnisotropy of 0 is raised to 1.
    if ((filter & 0x40u) != 0) {
        made.minFilter = made.magFilter = gfx::Filter::kAnisotropic;
        made.mipFilter = gfx::MipFilter::kLinear;
        made.maxAnisotropy = static_cast<int>(std::max(1u, desc->MaxAnisotropy));
    } else {
        made.minFilter = (filter & 0x10u) != 0 ? gfx::Filter::kLinear : gfx::Filter::kPoint;
        made.magFilter = (filter & 0x04u) != 0 ? gfx::Filter::kLinear : gfx::Filter::kPoint;
        made.mipFilter = (filter & 0x01u) != 0 ? gfx::MipFilter::kLinear : gfx::MipFilter::kPoint;
    }
    if (!AddressOf(desc->AddressU, &made.addressU) || !AddressOf(desc->AddressV, &made.addressV) ||
        !AddressOf(desc->AddressW, &made.addressW))
        return E_INVALIDARG;
    for (int i = 0; i < 4; ++i) made.border[i] = desc->BorderColor[i];
    made.lodBias = desc->MipLODBias;
    // The OpenGL core's range of levels: the platform's lowest and highest floats mean "all".
    made.minLod = std::max(desc->MinLOD, 0.0f);
    made.maxLod = std::min(desc->MaxLOD, 1000.0f);
    // Clamping the two ends separately can cross them: limits of -5 and -2 become 0 and -2, and
    // 1500 and 2000 become 1500 and 1000. Pulling the minimum down gives -2 to -2 and 1000 to
    // 1000, so the range is never inverted.
    if (made.minLod > made.maxLod) made.minLod = made.maxLod;
    // Made only after every number is accepted, so a refused description creates no core sampler.
    // The state object then takes ownership of it.
    std::unique_ptr<gfx::Sampler> sampler = gfx::Sampler::Create(made);
    if (sampler == nullptr) return E_OUTOFMEMORY;
    return Made(new SamplerState11(*desc, std::move(sampler)), out);
}

}  // namespace orv::platform::d3d11
