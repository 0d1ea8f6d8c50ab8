// The stepping state machine.
#include "pipeline/effects/drawing/effect_stepping.h"

#include "pipeline/effects/binding/camera_semantics.h"
#include "pipeline/effects/binding/semantic_updates.h"
#include "pipeline/effects/drawing/effect_device.h"
#include "pipeline/effects/script/script_execution.h"
#include "pipeline/effects/shaders/shader_instances.h"
#include "pipeline/queue/light_gathering.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/queue/target_switch.h"
#include "render/core/render_state_cache.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/render_device.h"
#include "scene/view/light_record.h"

namespace orv::pipeline {

// Initialised at compile time, so code that runs during static initialisation in another source
// file can already read it.
constinit EffectStepping gEffectStepping;

namespace {

// Does nothing when no pass is begun, so each exit path can call it without asking first.
void EndBegunPass(TechniqueRecord& technique) {
    if (technique.begunPassPlusOne == 0) return;
    EndEffectPass();
    technique.begunPassPlusOne = 0;
}

// Ends the begun pass, opens the effect when none is open, and begins the pass.
void BeginPass(ShaderHandle& handle, TechniqueRecord& technique, std::uint32_t pass) {
    // The effect is opened only when a pass first needs it and then stays open from pass to pass.
    // The old pass must end before the new one begins, and the effect must be open before
    // BeginEffectPass.
    EndBegunPass(technique);
    if (gEffectStepping.openHandle == nullptr) OpenEffect(handle);
    BeginEffectPass(pass);
    technique.begunPassPlusOne = pass + 1;
}
// The offset of one keeps 0 free for no pass begun: pass 0 is stored as 1, so a stored 0 matches
// no real pass.
bool PassBegun(const TechniqueRecord& technique, std::uint32_t pass) { return technique.begunPassPlusOne == pass + 1; }

void CloseIfOpen() {
    if (gEffectStepping.openHandle != nullptr) CloseEffect();
}

// The flag makes this run once per cycle, though the caller steps many times. What is saved here
// is what EndCycle later puts back, so a state added to one usually needs its counterpart in the
// other.
void SetUpCycle(ShaderEffect& effect) {
    effect.flags |= kEffectCycleSetUp;
    EffectCycleState& cycle = effect.cycle;
    cycle.colourTargets = gEffectStepping.colourTargets;
    if (render::core::RenderStateCache* cache = render::core::StateCache()) {
        cycle.colour = cache->targets.requestedColour;
        cycle.depth = cache->targets.requestedDepth;
        cycle.viewport = cache->targets.requestedViewport;
    }
    FrameRenderState& frame = Renderer();
    for (std::size_t i = 0; i < cycle.matrices.size(); ++i) cycle.matrices[i] = frame.matrices.slots[i];
    cycle.camera = frame.currentCamera3D;
    // The outer instance is saved before it is replaced. Without a current viewport the new one is
    // null, which OpenEffect and BindEffectTextures both accept.
    cycle.instance = gEffectStepping.instance;
    gEffectStepping.instance =
        frame.currentViewport != nullptr ? GetShaderInstance(effect, *frame.currentViewport) : nullptr;
    RefreshGeneralSemantics();
}

void EndCycle(ShaderEffect& effect, TechniqueRecord& technique) {
    EffectCycleState& cycle = effect.cycle;
    // A cycle that ends rendering from a light puts the scene camera back.
    if (cycle.renderPortLight != nullptr) {
        // Cleared before the camera update, just as ScreenEffectZGroup sets the light before it
        // calls the same update.
        cycle.renderPortLight = nullptr;
        UpdateCameraSemantics();
    }
    // Colour index 0 goes through BindColourTarget below. Indices 1 to 3 are set on the device
    // directly, only where the cycle changed them, and a record without a surface unbinds its
    // index.
    for (std::uint32_t k = 1; k < 4; ++k) {
        if (cycle.colourTargets[k] == gEffectStepping.colourTargets[k]) continue;
        gEffectStepping.colourTargets[k] = cycle.colourTargets[k];
        if (render::facade::IMosk3DDevice9* device = render::facade::Facade().device) {
            render::core::RenderTargetRecord* record = cycle.colourTargets[k];
            device->device->SetRenderTarget(
                k, record != nullptr && record->surface != nullptr ? record->surface->colourView : nullptr);
        }
    }
    BindColourTarget(cycle.colour);
    BindDepthTarget(cycle.depth);
    gEffectStepping.colourTargets[0] = cycle.colour;
    if (render::core::RenderStateCache* cache = render::core::StateCache()) {
        // Comes after the targets, since Direct3D 9 resets the viewport to the whole surface when
        // colour target 0 is set. The changed mark has the saved one sent again.
        cache->targets.requestedViewport = cycle.viewport;
        cache->targets.viewportChanged = true;
    }
    gEffectStepping.renderPortIndex = -1;
    gEffectStepping.instance = cycle.instance;
    // The next cycle starts from the first pass again.
    technique.currentPass = 0;
    effect.flags &= ~kEffectCycleSetUp;
    gEffectStepping.effect = nullptr;
}

}  // namespace

std::uint32_t StepEffectScript(ShaderHandle& handle) {
    ShaderEffect* effect = handle.effect;
    gEffectStepping.effect = effect;
    if (effect == nullptr) return kVerdictDone;
    // Drawn without the effect: once, by a toggle.
    if ((gEffectStepping.openHandle != nullptr && gEffectStepping.openHandle != &handle) ||
        (effect->flags & kEffectNoTechnique) != 0 ||
        effect->state.currentTechnique >= effect->state.techniques.size()) {
        // The flag remembers the one plain draw between two calls: the first call sets it and
        // answers 2, the second clears it and answers 0. A caller that stops after the first would
        // leave the next use half done.
        effect->flags ^= kEffectDrawnPlain;
        // The open effect, if any, stays the one its semantics and textures are written to.
        gEffectStepping.effect = gEffectStepping.openHandle != nullptr ? gEffectStepping.openHandle->effect : nullptr;
        return (effect->flags & kEffectDrawnPlain) != 0 ? kVerdictDraw : kVerdictDone;
    }
    if ((effect->flags & kEffectCycleSetUp) == 0) SetUpCycle(*effect);
    TechniqueRecord& technique = effect->state.techniques[effect->state.currentTechnique];
    if (technique.script != nullptr) return StepTechniqueScript(handle);
    // The pass number lives in the technique record, so a call after a returned verdict resumes at
    // the same place.
    while (technique.currentPass < technique.passCount) {
        const std::uint32_t pass = technique.currentPass;
        // The script list may be shorter than the pass count; a pass beyond its end counts as
        // having no script.
        ScriptCursor* cursor = pass < technique.passScripts.size() ? technique.passScripts[pass] : nullptr;
        if (cursor == nullptr) {
            BeginPass(handle, technique, pass);
            // Moved on before returning, so the next call takes the next pass. The begun pass
            // stays applied for the caller's draw and is ended by the next BeginPass or after the
            // loop.
            ++technique.currentPass;
            return kVerdictDraw;
        }
        const std::uint32_t nodeClass = ExecuteEffectScript(*cursor);
        switch (nodeClass) {
            case kScriptEnd:
                ++technique.currentPass;
                continue;
            case kScriptExternal:
                // The effect is closed so that the inner content can open its own; while it stayed
                // open, any other handle would be drawn plain. currentPass is kept, so this script
                // goes on at the next call, and its next draw finds no begun pass and opens the
                // effect again.
                EndBegunPass(technique);
                CloseIfOpen();
                return kVerdictExternal;
            case kScriptDrawGeometry:
                // Several draws in one pass share a single begin.
                if (!PassBegun(technique, pass)) BeginPass(handle, technique, pass);
                return kVerdictDraw;
            case kScriptDrawBuffer:
                if (!PassBegun(technique, pass)) BeginPass(handle, technique, pass);
                // The quad needs nothing from the caller, so the script runs on without returning.
                DrawFullScreenQuad();
                continue;
            default:
                return nodeClass;
        }
    }
    // The order is fixed: ending the pass and closing both reach the effect through
    // Stepping().effect, which EndCycle sets to null.
    EndBegunPass(technique);
    CloseIfOpen();
    EndCycle(*effect, technique);
    return kVerdictDone;
}

std::uint32_t StepTechniqueScript(ShaderHandle& handle) {
    ShaderEffect& effect = *handle.effect;
    TechniqueRecord& technique = effect.state.techniques[effect.state.currentTechnique];
    for (;;) {
        std::uint32_t nodeClass = kScriptEnd;
        // A pass script runs to its end before the technique script gets its next turn. Its end is
        // not reported: the technique script's next result replaces it below.
        if (technique.currentPassScript != nullptr) nodeClass = ExecuteEffectScript(*technique.currentPassScript);
        const bool inPass = nodeClass != kScriptEnd;
        if (!inPass) {
            technique.currentPassScript = nullptr;
            nodeClass = ExecuteEffectScript(*technique.script);
        }
        switch (nodeClass) {
            case kScriptPass: {
                const auto pass = static_cast<std::uint32_t>(CurrentScriptNode()->argument);
                // The cast would turn a negative argument into a huge number, so this one test
                // drops it too.
                if (pass >= technique.passCount) continue;  // names no pass of the technique
                technique.currentPass = pass;
                technique.currentPassScript =
                    pass < technique.passScripts.size() ? technique.passScripts[pass] : nullptr;
                // A pass with a script is not begun here; its own draw commands begin it. One
                // without a script is drawn once, straight away.
                if (technique.currentPassScript != nullptr) continue;
                if (!PassBegun(technique, pass)) BeginPass(handle, technique, pass);
                return kVerdictDraw;
            }
            case kScriptDrawGeometry:
                if (inPass) {
                    if (!PassBegun(technique, technique.currentPass))
                        BeginPass(handle, technique, technique.currentPass);
                } else {
                    // A draw command in the technique script itself belongs to no pass, so the
                    // geometry is drawn with none applied, though the effect may stay open.
                    EndBegunPass(technique);
                }
                return kVerdictDraw;
            case kScriptDrawBuffer:
                if (inPass) {
                    if (!PassBegun(technique, technique.currentPass))
                        BeginPass(handle, technique, technique.currentPass);
                } else {
                    EndBegunPass(technique);
                }
                DrawFullScreenQuad();
                continue;
            case kScriptExternal:
                EndBegunPass(technique);
                CloseIfOpen();
                return kVerdictExternal;
            case kScriptEnd:
                // Reached only when the technique script has ended, since the end of a pass script
                // is swallowed above.
                EndBegunPass(technique);
                CloseIfOpen();
                EndCycle(effect, technique);
                return kVerdictDone;
            default:
                return nodeClass;
        }
    }
}

bool ScreenEffectZGroup(scene::WorldGroup& group, std::int32_t z) {
    ShaderEffect* screen = gEffectStepping.screen;
    if (screen == nullptr) return true;
    // Set before the gathering, which is to work for this z-index.
    GatheredLights().zIndex = z;
    if (!GatherLights(group)) return false;
    const std::int32_t p = gEffectStepping.renderPortIndex;
    // Stays null for an index outside the table, -1 included, and so takes the camera back from an
    // earlier light.
    scene::EntityRecord* light = nullptr;
    if (p >= 0 && p < static_cast<std::int32_t>(kLightTableSize))
        light = GatheredLights().table[static_cast<std::size_t>(p)];
    // An unchanged light skips the camera update, so neighbouring z-groups with the same light
    // cost nothing more.
    if (light == screen->cycle.renderPortLight) return true;
    screen->cycle.renderPortLight = light;
    ShaderEffect* current = gEffectStepping.effect;
    // The update has to work on the screen effect, while the one being stepped may be another or
    // none, so it is swapped in and put back afterwards.
    gEffectStepping.effect = screen;
    UpdateCameraSemantics();
    gEffectStepping.effect = current;
    gEffectStepping.renderPortIndex = p;  // a switch back clears it; the effect's choice stays for the next z-group
    return true;
}

// Scopes nest: each keeps the outer screen effect and restores it, so they must end in reverse
// order. A null handle hides the outer effect while the scope lives.
ScreenEffectScope::ScreenEffectScope(ShaderHandle* handle) : saved_(gEffectStepping.screen) {
    gEffectStepping.screen = handle != nullptr ? handle->effect : nullptr;
}
ScreenEffectScope::~ScreenEffectScope() { gEffectStepping.screen = saved_; }

void ResetEffectStepping() {
    gEffectStepping = EffectStepping{};
    ResetEffectDevice();
    ResetClearValues();
}

}  // namespace orv::pipeline
