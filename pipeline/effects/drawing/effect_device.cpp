// Opening, passes, closing and the full-screen quad.
#include "pipeline/effects/drawing/effect_device.h"

#include <vector>

#include "geometry/textures/texture_records.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_state.h"
#include "pipeline/effects/binding/semantic_updates.h"
#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/effects/drawing/screen_quad.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/queue/target_switch.h"
#include "render/core/render_state_cache.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/emulation/state_emulation_tables.h"
#include "render/interfaces/legacy_pipeline.h"
#include "scene/view/viewport_record.h"

namespace orv::pipeline {

namespace {

using render::facade::IMosk3DEffect9;

// Set and cleared only on the back end that is not native. There OpenEffect installs the effect,
// CloseEffect puts the previous one back, and the stage textures and draw commits find it through
// ActiveEffectTexture and CommitActiveEffect. On the native path it stays null, so those two
// answer false.
IMosk3DEffect9* g_active = nullptr;
// OpenEffect pushes the previous active effect even when that is null, so the first open already
// gives a depth of 1 and its close pops the null back.
std::vector<IMosk3DEffect9*> g_stack;
// One slot, filled by BeginEffectPass and read by EndEffectPass, so passes must not nest: a second
// begin before the end would save the 1.0 set by the first and lose the real factor.
float g_savedTween = 1.0f;

// Dereferences without a check: Stepping().effect must be set before any helper or operation that
// goes through here or Fx().
ShaderEffect& Current() { return *Stepping().effect; }
render::Ax::Effect* Fx() { return Current().state.effect->effect; }

const ScreenQuad& FullScreenQuad() {
    static const ScreenQuad quad = MakeScreenQuad(0x00FFFFFFu, 8);
    return quad;
}

// The texture of a stage for the quad: none when it is the colour target being drawn into (a
// texture sampled while it is drawn to is undefined in OpenGL).
render::facade::IMosk3DBaseTexture9* Sampled(render::facade::IMosk3DBaseTexture9* texture) {
    render::core::RenderStateCache* cache = render::core::StateCache();
    if (texture == nullptr || cache == nullptr) return texture;
    // Compares surfaces, not records. The null check on the target's surface matters: without it a
    // texture that has no surface would equal a target that has none and be dropped.
    const render::core::RenderTargetRecord* colour = cache->targets.requestedColour;
    if (colour != nullptr && colour->surface != nullptr && colour->surface == texture->surface) return nullptr;
    return texture;
}

}  // namespace

void BindEffectTextures() {
    const EffectStepping& stepping = Stepping();
    if (stepping.openHandle == nullptr || stepping.effect == nullptr) return;
    // Most effects have no texture to bind: no texture parameter and no target of the viewport's
    // instance (checked before the render-state cache is looked up).
    const ShaderInstance* instance = stepping.instance;
    if (stepping.effect->textureBindings.first == nullptr &&
        (instance == nullptr ||
         (instance->colourTargets.first == nullptr && instance->depthTargets.first == nullptr))) {
        return;
    }
    render::core::RenderStateCache* cache = render::core::StateCache();
    if (cache == nullptr) return;
    // Texture-parameter indices of 8 or more have no stage.
    for (auto* n = Current().textureBindings.first; n != nullptr; n = n->next) {
        const auto* binding = n->owner;
        if (binding->textureIndex >= render::core::kCachedStages) continue;
        // A binding with a link missing still sets null on its stage, so the stage does not keep
        // the texture of an earlier draw.
        render::facade::IMosk3DBaseTexture9* texture = nullptr;
        if (binding->texture != nullptr && binding->texture->record != nullptr &&
            binding->texture->record->image != nullptr)
            texture = binding->texture->record->image->deviceTexture;
        cache->SetTexture(binding->textureIndex, Sampled(texture));
    }
    if (instance != nullptr) {
        // Runs after the texture parameters, colour list before depth list, so when two entries
        // name the same stage the later one replaces the earlier.
        for (const auto* list : {&instance->colourTargets, &instance->depthTargets}) {
            for (auto* n = list->first; n != nullptr; n = n->next) {
                const auto* target = n->owner;
                if (target->textureIndex >= render::core::kCachedStages) continue;
                cache->SetTexture(target->textureIndex, Sampled(target->texture));
            }
        }
    }
}

void CommitItemSemantics() {
    if (Stepping().openHandle == nullptr || Stepping().effect == nullptr) return;
    RefreshWorldSemantics();
    RefreshLightSemantics();
    // Values set on a Direct3D 9 effect inside a begun pass reach the device only with a commit,
    // so this follows both refreshes. On the other back end CommitActiveEffect does it at the
    // draw.
    if (NativeBackEnd()) render::d3d9::CommitEffectChangesD3D9(Fx());
}

void OpenEffect(ShaderHandle& handle) {
    EffectStepping& stepping = Stepping();
    // The handle is only recorded. The work below uses Stepping().effect, so the caller must have
    // made that the handle's effect, as StepEffectScript does.
    stepping.openHandle = &handle;
    ShaderEffect& effect = Current();
    if (effect.state.clearColour != 0 && stepping.instance != nullptr && stepping.instance->viewport != nullptr) {
        const std::uint32_t colour = stepping.instance->viewport->colour;
        // The low byte goes to the first component and alpha is 0. For example 0x00FF8000 gives
        // 0x00 / 255 = 0.0, 0x80 / 255 = about 0.502, 0xFF / 255 = 1.0 and 0.0.
        const float value[4] = {static_cast<float>(colour & 0xFF) / 255.0f,
                                static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                                static_cast<float>((colour >> 16) & 0xFF) / 255.0f, 0.0f};
        // Written as three floats (12 bytes) and then as four (16 bytes), to cover a parameter of
        // either size.
        Fx()->SetValue(effect.state.clearColour, value, 0, 12);
        Fx()->SetValue(effect.state.clearColour, value, 0, 16);
    }
    if (render::core::RenderStateCache* cache = render::core::StateCache()) cache->ReapplyCurrentStates();
    if (NativeBackEnd()) {
        std::uint32_t passes = 0;
        render::d3d9::BeginEffectD3D9(Fx(), &passes, 0);
    } else {
        g_stack.push_back(g_active);
        g_active = effect.state.effect;
    }
}

void BeginEffectPass(std::uint32_t pass) {
    // Stands ahead of the back-end split, so pending state is committed before the pass is applied
    // on both paths.
    CommitPendingPassState();
    if (NativeBackEnd()) {
        render::d3d9::BeginEffectPassD3D9(Fx(), pass);
        return;
    }
    const EffectState& state = Current().state;
    EffectHandle handle = 0;
    // The order of the tests counts: the technique index is checked before it is used, and GetPass
    // fills the handle that SetPass takes.
    if (state.currentTechnique < state.techniques.size() &&
        Fx()->GetPass(state.techniques[state.currentTechnique].handle, pass, &handle) && Fx()->SetPass(handle)) {
        // The effect's own vertex program draws: the legacy pipeline's tweening is off meanwhile.
        g_savedTween = render::facade::Facade().tweenFactor;
        render::facade::Facade().tweenFactor = 1.0f;
        if (render::Axe::LegacyPipeline* pipeline = LegacyPipeline()) pipeline->SetTweenFactor(1.0f);
    }
}

void EndEffectPass() {
    if (NativeBackEnd()) {
        render::d3d9::EndEffectPassD3D9(Fx());
        return;
    }
    render::facade::Facade().tweenFactor = g_savedTween;
    if (render::Axe::LegacyPipeline* pipeline = LegacyPipeline()) pipeline->SetTweenFactor(g_savedTween);
    Fx()->SetPass(0);
}

void CloseEffect() {
    // Only the open mark is cleared here. Stepping().effect must still be set, because Fx() reads
    // it below, which is why EndCycle, which nulls it, runs after the close.
    Stepping().openHandle = nullptr;
    if (NativeBackEnd()) {
        render::d3d9::EndEffectD3D9(Fx());
    } else if (!g_stack.empty()) {
        g_active = g_stack.back();
        g_stack.pop_back();
    } else {
        g_active = nullptr;
    }
    if (render::core::RenderStateCache* cache = render::core::StateCache()) {
        // The defaults are stored first so that the reapply sends them. In the reverse order the
        // device would get the states from the effect's time.
        cache->StoreAppliedDefaults();
        cache->ReapplyCurrentStates();
    }
}

void DrawFullScreenQuad() {
    ForgetTransformEntity();
    render::core::RenderStateCache* cache = render::core::StateCache();
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    render::Axe::LegacyPipeline* pipeline = LegacyPipeline();
    if (cache == nullptr || device == nullptr || pipeline == nullptr) return;
    // Empties each stage in the cache's record and in the real binding together. Clearing the
    // record alone would leave a texture bound that the cache believes gone.
    for (std::uint32_t s = 0; s < render::core::kCachedStages; ++s) {
        cache->StoreAppliedTexture(s, nullptr);
        render::Ax::Effect* effect = nullptr;
        EffectHandle parameter = 0;
        render::Ax::Texture* none[1] = {nullptr};
        if (ActiveEffectTexture(s, &effect, &parameter)) {
            // With an active effect, a stage without a parameter is skipped and not handed to the
            // legacy pipeline.
            if (parameter != 0) effect->SetTexture(parameter, none, 0, 1);
        } else {
            pipeline->SetTexture(s, nullptr);
        }
    }
    cache->QueueDefaultStates();
    const bool open = Stepping().openHandle != nullptr;
    // Has to fall between the clearing above and the flush below, so that the effect's textures
    // are pending when the flush sends them. Without an open effect it sets nothing.
    BindEffectTextures();
    cache->Flush();
    if (open) {
        RefreshLightSemantics();
        if (NativeBackEnd()) render::d3d9::CommitEffectChangesD3D9(Fx());
    }
    DrawScreenQuad(FullScreenQuad());
}

IMosk3DEffect9* ActiveEffect() { return g_active; }
std::size_t ActiveEffectDepth() { return g_stack.size(); }

// True means that an effect is active, not that the stage has a parameter: with 3 texture
// parameters, stage 3 gives true and a parameter of 0. On false the outputs are left untouched.
bool ActiveEffectTexture(std::uint32_t stage, render::Ax::Effect** effect, EffectHandle* parameter) {
    if (g_active == nullptr) return false;
    *effect = g_active->effect;
    *parameter = stage < g_active->textureParameterCount ? g_active->textureParameters[stage] : 0;
    return true;
}

// False also when the commit itself fails, so the result alone does not tell that from having no
// active effect.
bool CommitActiveEffect() { return g_active != nullptr && g_active->effect->CommitChanges(); }

// Drops the records only: no pass is ended and no effect closed on the device.
void ResetEffectDevice() {
    g_active = nullptr;
    g_stack.clear();
    g_savedTween = 1.0f;
}

}  // namespace orv::pipeline
