/*
 * Translates arrays of raw Direct3D 9 state words into the gfx state structures: blending,
 * depth-stencil, raster and sampler. Nothing is kept between calls and no error can be reported,
 * so a word outside the known values falls to a default chosen where it is used. The helpers in
 * the unnamed namespace convert single words or small groups of them; the public functions pick
 * the words by state number and combine the results. Float states travel as 32-bit words too, so
 * they go through FloatFromState before any arithmetic.
 */
#include "platform/d3d9/mapping/gl_state.h"

#include <algorithm>
#include <cmath>

#include "platform/d3d9/types/render_states.h"

namespace orv::platform::d3d9 {
namespace {

using gfx::BlendFactor;

// The caller supplies the fallback because the two sides of a blend need different ones. FactorsOf
// passes kOne for the source and kZero for the destination, so with both words unknown an additive
// blend gives source * 1 + dest * 0, which simply replaces the target.
BlendFactor FactorOf(std::uint32_t blend, BlendFactor otherwise) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return BlendFactor::kZero;
        case D3DBLEND_ONE:
            return BlendFactor::kOne;
        case D3DBLEND_SRCCOLOR:
            return BlendFactor::kSrcColor;
        case D3DBLEND_INVSRCCOLOR:
            return BlendFactor::kInvSrcColor;
        case D3DBLEND_SRCALPHA:
            return BlendFactor::kSrcAlpha;
        case D3DBLEND_INVSRCALPHA:
            return BlendFactor::kInvSrcAlpha;
        case D3DBLEND_DESTALPHA:
            return BlendFactor::kDestAlpha;
        case D3DBLEND_INVDESTALPHA:
            return BlendFactor::kInvDestAlpha;
        case D3DBLEND_DESTCOLOR:
            return BlendFactor::kDestColor;
        case D3DBLEND_INVDESTCOLOR:
            return BlendFactor::kInvDestColor;
        case D3DBLEND_SRCALPHASAT:
            return BlendFactor::kSrcAlphaSaturate;
        case D3DBLEND_BLENDFACTOR:
            return BlendFactor::kConstant;
        case D3DBLEND_INVBLENDFACTOR:
            return BlendFactor::kInvConstant;
        default:
            return otherwise;
    }
}

// Any word not listed, zero included, means add.
gfx::BlendOp OpOf(std::uint32_t op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT:
            return gfx::BlendOp::kSubtract;
        case D3DBLENDOP_REVSUBTRACT:
            return gfx::BlendOp::kReverseSubtract;
        case D3DBLENDOP_MIN:
            return gfx::BlendOp::kMin;
        case D3DBLENDOP_MAX:
            return gfx::BlendOp::kMax;
        default:
            return gfx::BlendOp::kAdd;
    }
}

// The source and destination factors of a pair: the BOTH* values set both from the source.
void FactorsOf(std::uint32_t source, std::uint32_t dest, BlendFactor* s, BlendFactor* d) {
    // With a BOTH* source the destination word is ignored. A BOTH* value found only in the
    // destination word gets no such treatment: it reaches FactorOf, matches no case and becomes
    // kZero.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        *s = BlendFactor::kSrcAlpha;
        *d = BlendFactor::kInvSrcAlpha;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        *s = BlendFactor::kInvSrcAlpha;
        *d = BlendFactor::kSrcAlpha;
    } else {
        *s = FactorOf(source, BlendFactor::kOne);
        *d = FactorOf(dest, BlendFactor::kZero);
    }
}

gfx::CompareFunc CompareOf(std::uint32_t func, gfx::CompareFunc otherwise) {
    // The range test has to come before the subtraction: func is unsigned, so 0 - D3DCMP_NEVER
    // would wrap to a huge number and the cast would yield no valid enumerator.
    if (func < D3DCMP_NEVER || func > D3DCMP_ALWAYS) return otherwise;
    // D3DCMP_LESSEQUAL is 4 and D3DCMP_NEVER is 1, so it becomes enumerator value 3. Reordering
    // gfx::CompareFunc would silently change every comparison made here.
    return static_cast<gfx::CompareFunc>(func - D3DCMP_NEVER);  // the same order
}

// Relies on gfx::StencilOp listing its operations in Direct3D's order, starting from 0. Words
// outside KEEP..DECR leave the stencil value alone.
gfx::StencilOp StencilOpOf(std::uint32_t op) {
    if (op < D3DSTENCILOP_KEEP || op > D3DSTENCILOP_DECR) return gfx::StencilOp::kKeep;
    return static_cast<gfx::StencilOp>(op - D3DSTENCILOP_KEEP);  // the same order
}

// The last four arguments are state numbers, not state values; each is looked up in rs here. That
// lets the same code read both the ordinary and the CCW_ set of states.
gfx::StencilFace FaceOf(const std::uint32_t* rs, std::uint32_t fail, std::uint32_t zFail, std::uint32_t pass,
                        std::uint32_t func) {
    return {StencilOpOf(rs[fail]), StencilOpOf(rs[zFail]), StencilOpOf(rs[pass]),
            CompareOf(rs[func], gfx::CompareFunc::kAlways)};
}

// Unpacks a D3DCOLOR word, alpha in the top byte, into red, green, blue, alpha order. For example
// 0x80FF0000 gives {1, 0, 0, 128/255}. rgba must have room for four floats.
void ColorOf(std::uint32_t argb, float* rgba) {
    rgba[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// Serves minification and magnification only, where NONE is treated as point sampling. For mipmaps
// NONE means something else, so SamplerDescOf has its own switch for that filter.
gfx::Filter FilterOf(std::uint32_t filter) {
    switch (filter) {
        case D3DTEXF_NONE:
        case D3DTEXF_POINT:
            return gfx::Filter::kPoint;
        case D3DTEXF_ANISOTROPIC:
            return gfx::Filter::kAnisotropic;
        default:
            return gfx::Filter::kLinear;
    }
}

gfx::AddressMode AddressOf(std::uint32_t mode) {
    // Zero and other out-of-range words wrap; the check also keeps the unsigned subtraction below
    // from going under zero.
    if (mode < D3DTADDRESS_WRAP || mode > D3DTADDRESS_MIRRORONCE) return gfx::AddressMode::kWrap;
    return static_cast<gfx::AddressMode>(mode - D3DTADDRESS_WRAP);  // the same order
}

}  // namespace

gfx::BlendState BlendStateOf(const std::uint32_t* rs) {
    gfx::BlendState state;
    gfx::TargetBlend blend;
    blend.enable = rs[D3DRS_ALPHABLENDENABLE] != 0;
    FactorsOf(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &blend.source, &blend.dest);
    blend.op = OpOf(rs[D3DRS_BLENDOP]);
    // Without separate alpha, the translated colour factors and operation are copied, so a BOTH*
    // source also governs alpha and the SRCBLENDALPHA, DESTBLENDALPHA and BLENDOPALPHA words have
    // no effect.
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0) {
        FactorsOf(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &blend.sourceAlpha, &blend.destAlpha);
        blend.opAlpha = OpOf(rs[D3DRS_BLENDOPALPHA]);
    } else {
        blend.sourceAlpha = blend.source;
        blend.destAlpha = blend.dest;
        blend.opAlpha = blend.op;
    }
    const std::uint32_t masks[4] = {rs[D3DRS_COLORWRITEENABLE], rs[D3DRS_COLORWRITEENABLE1],
                                    rs[D3DRS_COLORWRITEENABLE2], rs[D3DRS_COLORWRITEENABLE3]};
    // All targets share one blend setup and differ only in their write mask. Direct3D 9 has four
    // mask states, so a slot past the fourth would take the mask of slot 0.
    for (std::size_t slot = 0; slot < state.targets.size(); ++slot) {
        state.targets[slot] = blend;
        // The red, green, blue, alpha bits are the same in both.
        state.targets[slot].writeMask = static_cast<std::uint8_t>(masks[slot < 4 ? slot : 0] & gfx::kWriteAll);
    }
    ColorOf(rs[D3DRS_BLENDFACTOR], state.constant);
    return state;
}

gfx::DepthStencilState DepthStencilStateOf(const std::uint32_t* rs, bool depthTarget, bool stencilBits) {
    gfx::DepthStencilState state;
    // USEW reads as TRUE: depth is always z here.
    state.depthTest = depthTarget && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    // Taken over as it stands, even when depthTest came out false.
    state.depthWrite = rs[D3DRS_ZWRITEENABLE] != 0;
    // An unknown depth function becomes less-or-equal, whereas FaceOf lets an unknown stencil
    // function pass always.
    state.depthFunc = CompareOf(rs[D3DRS_ZFUNC], gfx::CompareFunc::kLessEqual);
    state.stencilTest = depthTarget && stencilBits && rs[D3DRS_STENCILENABLE] != 0;
    // Only eight stencil bits are kept, so a mask of 0xFFFFFFFF becomes 0xFF.
    state.readMask = static_cast<std::uint8_t>(rs[D3DRS_STENCILMASK] & 0xFF);
    state.writeMask = static_cast<std::uint8_t>(rs[D3DRS_STENCILWRITEMASK] & 0xFF);
    state.front = FaceOf(rs, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC);
    // Counter-clockwise triangles are the back faces; their own operations only in two-sided mode.
    state.back = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0 ? FaceOf(rs, D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL,
                                                             D3DRS_CCW_STENCILPASS, D3DRS_CCW_STENCILFUNC)
                                                    : state.front;
    return state;
}

// Keeps the low eight bits: a reference of 0x101 reads as 1.
std::uint8_t StencilReferenceOf(const std::uint32_t* rs) { return static_cast<std::uint8_t>(rs[D3DRS_STENCILREF]); }

gfx::RasterState RasterStateOf(const std::uint32_t* rs, int depthBits) {
    gfx::RasterState state;
    switch (rs[D3DRS_FILLMODE]) {
        case D3DFILL_POINT:
            state.fill = gfx::FillMode::kPoint;
            break;
        case D3DFILL_WIREFRAME:
            state.fill = gfx::FillMode::kWireframe;
            break;
        default:
            state.fill = gfx::FillMode::kSolid;
            break;
    }
    // Must agree with the cull cases below: D3DCULL_CW maps to kFront only because clockwise
    // triangles are the front ones. Changing one without the other would cull the wrong side.
    state.frontCounterClockwise = false;
    switch (rs[D3DRS_CULLMODE]) {
        case D3DCULL_NONE:
            state.cull = gfx::CullMode::kNone;
            break;
        case D3DCULL_CW:
            state.cull = gfx::CullMode::kFront;  // clockwise triangles are the front ones
            break;
        // D3DCULL_CCW arrives here, together with every unknown word.
        default:
            state.cull = gfx::CullMode::kBack;
            break;
    }
    // The state is a fraction of the depth range, and multiplying by 2^depthBits turns it into
    // depth steps. A bias of 0.001 is about 65.5 steps at 16 bits and about 16777 at 24 bits.
    state.depthBias = FloatFromState(rs[D3DRS_DEPTHBIAS]) * std::ldexp(1.0f, depthBits);
    state.slopeDepthBias = FloatFromState(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    // Tested after the scaling, so this catches a product that overflowed as well as an infinity
    // or NaN in the state word itself.
    if (!std::isfinite(state.depthBias)) state.depthBias = 0.0f;
    if (!std::isfinite(state.slopeDepthBias)) state.slopeDepthBias = 0.0f;
    state.scissorTest = rs[D3DRS_SCISSORTESTENABLE] != 0;
    return state;
}

gfx::SamplerDesc SamplerDescOf(const std::uint32_t* ss) {
    gfx::SamplerDesc desc;
    desc.minFilter = FilterOf(ss[D3DSAMP_MINFILTER]);
    desc.magFilter = FilterOf(ss[D3DSAMP_MAGFILTER]);
    switch (ss[D3DSAMP_MIPFILTER]) {
        case D3DTEXF_NONE:
            desc.mipFilter = gfx::MipFilter::kNone;
            break;
        case D3DTEXF_POINT:
            desc.mipFilter = gfx::MipFilter::kPoint;
            break;
        default:
            desc.mipFilter = gfx::MipFilter::kLinear;
            break;
    }
    desc.addressU = AddressOf(ss[D3DSAMP_ADDRESSU]);
    desc.addressV = AddressOf(ss[D3DSAMP_ADDRESSV]);
    desc.addressW = AddressOf(ss[D3DSAMP_ADDRESSW]);
    ColorOf(ss[D3DSAMP_BORDERCOLOR], desc.border);
    // Limits the value to 1..16. The minimum is taken while the word is still unsigned, so
    // 0xFFFFFFFF becomes 16 and not a negative int.
    desc.maxAnisotropy =
        ss[D3DSAMP_MAXANISOTROPY] >= 1 ? static_cast<int>(std::min<std::uint32_t>(ss[D3DSAMP_MAXANISOTROPY], 16)) : 1;
    const float bias = FloatFromState(ss[D3DSAMP_MIPMAPLODBIAS]);
    // Applications can store any bit pattern in this word, so NaN and infinities are replaced by
    // no bias.
    desc.lodBias = std::isfinite(bias) ? bias : 0.0f;
    // MAXMIPLEVEL is the finest level used.
    desc.minLod = static_cast<float>(std::min<std::uint32_t>(ss[D3DSAMP_MAXMIPLEVEL], 15));
    return desc;
}

}  // namespace orv::platform::d3d9
