// The plain OpenGL state of a draw from the render and sampler states: the mappings whose faults a
// pixel test would see only on some scenes (BOTH* blend values, depth bias units, samplers, depth
// and stencil without a depth target).
#include "platform/d3d9/mapping/gl_state.h"

#include <gtest/gtest.h>

#include "platform/d3d9/types/render_states.h"

namespace orv::platform::d3d9::tests {
namespace {

// A full set of default states, so that each test writes only those it is about. Both arrays are
// uninitialised until the constructor fills them, and the mapping functions may read entries a
// test never sets.
struct States {
    States() {
        FillRenderStateDefaults(render);
        FillSamplerStateDefaults(samplers);
    }
    std::uint32_t render[kRenderStateCount];
    std::uint32_t samplers[kSamplerCount][kSamplerStateCount];
};

TEST(GlStateTest, BlendValuesThatSetBothFactorsAndPerTargetWriteMasks) {
    States s;
    s.render[D3DRS_ALPHABLENDENABLE] = 1;
    // This one value decides both factors: the source gets inverse source alpha and the
    // destination source alpha. The ONE below would show up as the destination factor if it were
    // not ignored.
    s.render[D3DRS_SRCBLEND] = D3DBLEND_BOTHINVSRCALPHA;
    s.render[D3DRS_DESTBLEND] = D3DBLEND_ONE;  // ignored by BOTH*
    s.render[D3DRS_BLENDOP] = D3DBLENDOP_REVSUBTRACT;
    s.render[D3DRS_COLORWRITEENABLE] = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_ALPHA;
    s.render[D3DRS_COLORWRITEENABLE2] = 0;
    const gfx::BlendState blend = BlendStateOf(s.render);
    EXPECT_TRUE(blend.targets[0].enable);
    EXPECT_EQ(blend.targets[0].source, gfx::BlendFactor::kInvSrcAlpha);
    EXPECT_EQ(blend.targets[0].dest, gfx::BlendFactor::kSrcAlpha);
    EXPECT_EQ(blend.targets[0].op, gfx::BlendOp::kReverseSubtract);
    // Without separate alpha, alpha blends as colour does.
    EXPECT_EQ(blend.targets[0].sourceAlpha, gfx::BlendFactor::kInvSrcAlpha);
    EXPECT_EQ(blend.targets[0].opAlpha, gfx::BlendOp::kReverseSubtract);
    EXPECT_EQ(blend.targets[0].writeMask, gfx::kWriteRed | gfx::kWriteAlpha);
    // Target 1 has a state of its own that the test leaves at its default, so it writes every
    // channel. This shows that the red and alpha mask of target 0 does not spread to the others.
    EXPECT_EQ(blend.targets[1].writeMask, gfx::kWriteAll);
    EXPECT_EQ(blend.targets[2].writeMask, 0);
}

// The two flags passed to DepthStencilStateOf tell whether the target has depth and whether it has
// stencil. A test enabled in the render states stays off when its part is absent.
TEST(GlStateTest, DepthAndStencilTestOnlyWhatTheTargetHolds) {
    States s;
    s.render[D3DRS_ZENABLE] = D3DZB_USEW;  // read as TRUE
    s.render[D3DRS_ZFUNC] = D3DCMP_GREATER;
    s.render[D3DRS_STENCILENABLE] = 1;
    s.render[D3DRS_STENCILFAIL] = D3DSTENCILOP_INVERT;
    s.render[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_ZERO;
    // Wider than the 8 bits of a stencil value: 0x1F0 keeps its low byte, 0xF0.
    s.render[D3DRS_STENCILMASK] = 0x1F0;
    gfx::DepthStencilState state = DepthStencilStateOf(s.render, true, true);
    EXPECT_TRUE(state.depthTest);
    EXPECT_EQ(state.depthFunc, gfx::CompareFunc::kGreater);
    EXPECT_TRUE(state.stencilTest);
    EXPECT_EQ(state.readMask, 0xF0);
    EXPECT_EQ(state.back.fail, gfx::StencilOp::kInvert);  // one-sided: the back faces use the front's
    // From here the back faces take the CCW states, so ZERO, set above but unused so far, replaces
    // INVERT for them alone.
    s.render[D3DRS_TWOSIDEDSTENCILMODE] = 1;
    state = DepthStencilStateOf(s.render, true, true);
    EXPECT_EQ(state.front.fail, gfx::StencilOp::kInvert);
    EXPECT_EQ(state.back.fail, gfx::StencilOp::kZero);
    EXPECT_FALSE(DepthStencilStateOf(s.render, true, false).stencilTest);  // D16, D24X8, D32
    state = DepthStencilStateOf(s.render, false, false);
    EXPECT_FALSE(state.depthTest);
    EXPECT_FALSE(state.stencilTest);
}

// The second argument of RasterStateOf is the number of depth bits, which only the bias depends on
// here.
TEST(GlStateTest, CullingFillAndDepthBiasInTheTargetsUnits) {
    States s;
    struct Case {
        std::uint32_t cull;
        gfx::CullMode expected;
    };
    // Front faces are the clockwise ones, as frontCounterClockwise stays false, so culling CW
    // removes the front and culling CCW the back.
    for (const Case& c : {Case{D3DCULL_NONE, gfx::CullMode::kNone}, Case{D3DCULL_CW, gfx::CullMode::kFront},
                          Case{D3DCULL_CCW, gfx::CullMode::kBack}}) {
        s.render[D3DRS_CULLMODE] = c.cull;
        const gfx::RasterState raster = RasterStateOf(s.render, 24);
        EXPECT_EQ(raster.cull, c.expected) << "cull mode " << c.cull;
        EXPECT_FALSE(raster.frontCounterClockwise);
    }
    s.render[D3DRS_FILLMODE] = D3DFILL_WIREFRAME;
    // Render states are 32-bit words, so a float travels as its bit pattern; a plain conversion to
    // an integer would lose the fraction and the sign.
    s.render[D3DRS_DEPTHBIAS] = StateFromFloat(-0.0002f);
    s.render[D3DRS_SLOPESCALEDEPTHBIAS] = StateFromFloat(1.5f);
    const gfx::RasterState d24 = RasterStateOf(s.render, 24);
    EXPECT_EQ(d24.fill, gfx::FillMode::kWireframe);
    // Direct3D 9 gives the bias as a part of the depth range, OpenGL in steps of the depth buffer,
    // hence the factor of 2 to the power of the bits: about -3355.4 for 24 bits and -13.1 for 16.
    // The slope bias is a plain factor and passes through unscaled.
    EXPECT_NEAR(d24.depthBias, -0.0002f * 16777216.0f, 0.01f);
    EXPECT_FLOAT_EQ(d24.slopeDepthBias, 1.5f);
    EXPECT_NEAR(RasterStateOf(s.render, 16).depthBias, -0.0002f * 65536.0f, 0.001f);
}

TEST(GlStateTest, SamplerStatesBecomeSamplerDescriptions) {
    States s;
    // Points into the state array, so the writes below change what the second SamplerDescOf call
    // reads. The first call sees the untouched defaults.
    std::uint32_t* sampler = s.samplers[0];
    gfx::SamplerDesc desc = SamplerDescOf(sampler);
    EXPECT_EQ(desc.minFilter, gfx::Filter::kPoint);
    EXPECT_EQ(desc.mipFilter, gfx::MipFilter::kNone);
    EXPECT_EQ(desc.addressU, gfx::AddressMode::kWrap);
    sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_MIRROR;
    sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_BORDER;
    sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_MIRRORONCE;
    // The bytes run alpha, red, green, blue, while the description's border runs red, green, blue,
    // alpha. So 0xFF becomes border[0] = 1, and 0x80 becomes border[3] = 128 / 255, about 0.502,
    // which is why that check allows a tolerance.
    sampler[D3DSAMP_BORDERCOLOR] = 0x80FF0000u;
    sampler[D3DSAMP_MINFILTER] = D3DTEXF_ANISOTROPIC;
    sampler[D3DSAMP_MAGFILTER] = D3DTEXF_LINEAR;
    sampler[D3DSAMP_MIPFILTER] = D3DTEXF_LINEAR;
    sampler[D3DSAMP_MIPMAPLODBIAS] = StateFromFloat(-0.361f);
    // Levels count from the largest image, so 2 shuts out levels 0 and 1. It therefore becomes the
    // lower limit of the level of detail, in spite of the MAX in its name.
    sampler[D3DSAMP_MAXMIPLEVEL] = 2;
    sampler[D3DSAMP_MAXANISOTROPY] = 0;  // below 1: one sample
    desc = SamplerDescOf(sampler);
    EXPECT_EQ(desc.addressU, gfx::AddressMode::kMirror);
    EXPECT_EQ(desc.addressV, gfx::AddressMode::kBorder);
    EXPECT_EQ(desc.addressW, gfx::AddressMode::kMirrorOnce);
    EXPECT_FLOAT_EQ(desc.border[0], 1.0f);
    EXPECT_FLOAT_EQ(desc.border[1], 0.0f);
    EXPECT_NEAR(desc.border[3], 0.5f, 0.01f);
    EXPECT_EQ(desc.minFilter, gfx::Filter::kAnisotropic);
    EXPECT_EQ(desc.magFilter, gfx::Filter::kLinear);
    EXPECT_EQ(desc.mipFilter, gfx::MipFilter::kLinear);
    EXPECT_FLOAT_EQ(desc.lodBias, -0.361f);
    EXPECT_FLOAT_EQ(desc.minLod, 2.0f);  // the finest level used
    EXPECT_EQ(desc.maxAnisotropy, 1);
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
