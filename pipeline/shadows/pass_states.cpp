#include "pipeline/shadows/pass_states.h"

#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_state.h"
#include "pipeline/effects/binding/semantic_updates.h"
#include "pipeline/effects/drawing/effect_device.h"
#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/effects/drawing/screen_quad.h"
#include "render/core/render_state_cache.h"
#include "render/d3d9/native/native_routines.h"

namespace orv::pipeline {
namespace {

using namespace render::core;

// Direct3D 9 values of the states written here.
constexpr std::uint32_t kTrue = 1;
constexpr std::uint32_t kFalse = 0;
constexpr std::uint32_t kShadeFlat = 1;
constexpr std::uint32_t kCompareLessEqual = 4;
constexpr std::uint32_t kCompareAlways = 8;
constexpr std::uint32_t kStencilKeep = 1;
constexpr std::uint32_t kStencilIncrement = 7;  // wrapping
constexpr std::uint32_t kBlendZero = 1;
constexpr std::uint32_t kBlendOne = 2;
constexpr std::uint32_t kBlendSourceAlpha = 5;
constexpr std::uint32_t kBlendInverseSourceAlpha = 6;
constexpr std::uint32_t kArgDiffuse = 0;
constexpr std::uint32_t kArgCurrent = 1;
constexpr std::uint32_t kOpSelectArg2 = 3;
constexpr std::uint32_t kOpModulate = 4;

}  // namespace

platform::d3d9::Material9 ShadowVolumeMaterial() {
    platform::d3d9::Material9 m{};
    m.Diffuse.a = m.Ambient.a = m.Specular.a = m.Emissive.a = 1.0f;
    return m;
}

platform::d3d9::Material9 ShadowOverlayMaterial() {
    platform::d3d9::Material9 m{};
    m.Diffuse.a = 0.8f;
    return m;
}

const ScreenQuad& OverlayQuad() {
    static const ScreenQuad quad = MakeScreenQuad(0xFFFF0000u, 2);  // alpha 255, red 255
    return quad;
}

void ResetRenderStateCache() {
    RenderStateCache* cache = StateCache();
    if (cache == nullptr) return;
    // The pass defaults: every render state, stage and sampler state as a fresh device holds it
    // (ZENABLE off), and no texture on any stage.
    cache->QueueDefaultStates();
    for (std::uint32_t stage = 0; stage < kCachedStages; ++stage) cache->SetTexture(stage, nullptr);
    // The volume states over them (CULLMODE stays counter-clockwise).
    cache->SetRenderState(kRsZEnable, kTrue);
    cache->SetRenderState(kRsZFunc, kCompareLessEqual);
    cache->SetRenderState(kRsZWriteEnable, kFalse);
    cache->SetRenderState(kRsStencilEnable, kTrue);
    cache->SetRenderState(kRsShadeMode, kShadeFlat);
    cache->SetRenderState(kRsStencilFunc, kCompareAlways);
    cache->SetRenderState(kRsStencilZFail, kStencilKeep);
    cache->SetRenderState(kRsStencilFail, kStencilKeep);
    cache->SetRenderState(kRsDepthBias, kShadowDepthBiasBits);
    cache->SetRenderState(kRsStencilRef, 1);
    cache->SetRenderState(kRsStencilMask, 0xFFFFFFFFu);
    cache->SetRenderState(kRsStencilWriteMask, 0xFFFFFFFFu);
    cache->SetRenderState(kRsStencilPass, kStencilIncrement);
    cache->SetRenderState(kRsAlphaBlendEnable, kTrue);
    cache->SetRenderState(kRsSrcBlend, kBlendZero);
    cache->SetRenderState(kRsDestBlend, kBlendOne);
    cache->SetMaterial(ShadowVolumeMaterial());
}

void ResetPassStates() {
    RenderStateCache* cache = StateCache();
    if (cache == nullptr) return;
    cache->SetRenderState(kRsZEnable, kFalse);
    cache->SetRenderState(kRsStencilEnable, kTrue);
    cache->SetRenderState(kRsAlphaBlendEnable, kTrue);
    cache->SetRenderState(kRsSrcBlend, kBlendSourceAlpha);
    cache->SetRenderState(kRsDestBlend, kBlendInverseSourceAlpha);
    cache->SetStageState(0, kTssColorArg1, kArgCurrent);
    cache->SetStageState(0, kTssColorArg2, kArgDiffuse);
    cache->SetStageState(0, kTssColorOp, kOpModulate);
    cache->SetStageState(0, kTssAlphaArg1, kArgCurrent);
    cache->SetStageState(0, kTssAlphaArg2, kArgDiffuse);
    // The overlay's alpha is the material's 0.8 alone: on the first stage CURRENT is the diffuse
    // colour itself, so modulating the two would square it (0.64) and keep 36 per cent of a shadowed
    // pixel instead of 20.
    cache->SetStageState(0, kTssAlphaOp, kOpSelectArg2);
    // The stencil test passes where 1 <= stencil: where a volume left its mark.
    cache->SetRenderState(kRsStencilRef, 1);
    cache->SetRenderState(kRsStencilFunc, kCompareLessEqual);
    cache->SetRenderState(kRsStencilPass, kStencilKeep);
    cache->SetRenderState(kRsColorVertex, kFalse);
    cache->SetMaterial(ShadowOverlayMaterial());
    const bool open = Stepping().openHandle != nullptr;
    BindEffectTextures();
    // Targets, the four dirty lists and the light slots, as they stand.
    cache->Flush();
    if (open) {
        RefreshLightSemantics();
        if (NativeBackEnd()) render::d3d9::CommitEffectChangesD3D9(Stepping().effect->state.effect->effect);
    }
    DrawShadowOverlayQuad();
    cache->SetRenderState(kRsLighting, kTrue);
    cache->SetRenderState(kRsZEnable, kTrue);
    cache->SetRenderState(kRsStencilEnable, kFalse);
    cache->SetRenderState(kRsAlphaBlendEnable, kFalse);
}

void DrawShadowOverlayQuad() {
    ForgetTransformEntity();
    DrawScreenQuad(OverlayQuad());
}

}  // namespace orv::pipeline
