// The ports that the shader effects fill: the handles that brushes, cameras and viewports hold, the
// instances of screen effects per viewport, the effects' render targets around a device reset, and
// drawing with effects (the render core's effect groups, the item draw's effect textures, world
// values and commit, and the active effect's texture parameters).
#include "geometry/brushes/brush_ports.h"
#include "pipeline/draw/draw_ports.h"
#include "pipeline/effects/drawing/effect_device.h"
#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/effects/shaders/shader_effects.h"
#include "pipeline/effects/shaders/shader_instances.h"
#include "pipeline/queue/queue_ports.h"
#include "platform/effects/d3d9/effect9.h"
#include "render/core/renderer_ports.h"
#include "render/facade/device/facade_objects.h"
#include "render/facade/device/facade_ports.h"
#include "runtime/port_wiring.h"
#include "scene/view/view_ports.h"
#include "scene/view/viewport_record.h"

namespace orv::runtime {

namespace {

using geometry::ShaderHandle;
using pipeline::ShaderEffect;

// The native effect's device notifications on the Direct3D 9 back-end: lost before the targets go,
// reset before they come back.
void NotifyEffects(bool lost) {
    // Walks the list of shader effects through its intrusive links. An effect that holds no
    // created effect object, or whose object has no native counterpart, is passed over.
    for (auto* n = pipeline::ShaderEffects().first; n != nullptr; n = n->next) {
        const auto* effect = n->owner;
        if (effect->state.effect == nullptr) continue;
        // The cast is unchecked: GetNative must give an Effect9 here. The two facade ports below
        // keep to this by calling in only when their native argument is set.
        auto* native = static_cast<platform::effects::Effect9*>(effect->state.effect->effect->GetNative());
        if (native == nullptr) continue;
        if (lost) {
            native->OnLostDevice();
        } else {
            native->OnResetDevice();
        }
    }
}

}  // namespace

// Brush, view and queue ports start from fresh tables, so members not set here keep their
// fallbacks. The facade, renderer and draw tables are read back first, changed and stored again,
// because other layers have members in them. This must run after FillRenderPorts and
// FillPipelinePorts: the first stores a fresh facade table and the second a fresh draw table, and
// either would drop the members set here.
void FillEffectPorts() {
    geometry::BrushPorts brushes;
    // The new handle refers to the same effect as the given one; a null handle gives null.
    brushes.newHandleOnSameEffect = [](ShaderHandle* handle) -> ShaderHandle* {
        return handle != nullptr ? pipeline::NewShaderHandleForEffect(handle->effect) : nullptr;
    };
    brushes.releaseHandle = &pipeline::ReleaseShaderHandle;
    brushes.effectOf = [](const ShaderHandle* handle) -> const ShaderEffect* {
        return handle != nullptr ? handle->effect : nullptr;
    };
    // Zero stands for a null handle and for a handle without an effect, so a caller cannot tell
    // these from an effect with no flags set.
    brushes.effectFlags = [](const ShaderHandle* handle) -> std::uint32_t {
        return handle != nullptr && handle->effect != nullptr ? handle->effect->flags : 0;
    };
    geometry::SetBrushPorts(brushes);

    scene::ViewShaderPorts views;
    // The view ports take handles by reference, so only the effect inside can be null, unlike the
    // brush ports above, which also check the handle itself.
    views.effectOf = [](const ShaderHandle& handle) { return handle.effect; };
    views.effectFlags = [](const ShaderHandle& handle) -> std::uint32_t {
        return handle.effect != nullptr ? handle.effect->flags : 0;
    };
    views.newHandleOnEffect = [](const ShaderHandle& handle) -> ShaderHandle* {
        return pipeline::NewShaderHandleForEffect(handle.effect);
    };
    views.releaseHandle = [](ShaderHandle& handle) { pipeline::ReleaseShaderHandle(&handle); };
    // The view layer learns only whether there is an instance for this effect and viewport; the
    // instance itself is not passed back.
    views.makeInstance = [](ShaderEffect* effect, scene::ViewportRecord& viewport) {
        return pipeline::GetShaderInstance(*effect, viewport) != nullptr;
    };
    views.destroyInstance = [](ShaderEffect* effect, scene::ViewportRecord& viewport) {
        pipeline::DeleteShaderInstance(pipeline::FindShaderInstance(*effect, viewport));
    };
    // Takes the head of the list afresh on each turn instead of stepping to a next link, since the
    // node belongs to the instance being deleted. The loop ends only because a deletion takes the
    // instance off the viewport's list.
    views.destroyAllInstances = [](scene::ViewportRecord& viewport) {
        while (viewport.shaderInstances.first != nullptr) {
            pipeline::DeleteShaderInstance(viewport.shaderInstances.first->owner);
        }
    };
    scene::SetViewShaderPorts(views);

    render::facade::FacadePorts facade = render::facade::GetFacadePorts();
    // Going down, the targets are released first and the native effects are told of the loss after
    // that. The port below runs the mirrored order: native effects reset first, targets recreated
    // last.
    facade.releaseShaderTargets = [](bool native) {
        pipeline::ReleaseAllShaderTargets();
        if (native) NotifyEffects(true);
    };
    facade.recreateShaderTargets = [](bool native) {
        if (native) NotifyEffects(false);
        pipeline::RecreateAllShaderTargets();
    };
    render::facade::SetFacadePorts(facade);

    render::core::RendererPorts renderer = render::core::GetRendererPorts();
    // True for every verdict other than kVerdictDone, so the render core reads true as a script
    // that has not finished.
    renderer.stepGroupEffect = [](ShaderHandle* shader) {
        return pipeline::StepEffectScript(*shader) != pipeline::kVerdictDone;
    };
    renderer.hasCurrentEffect = [] { return pipeline::ActiveEffect() != nullptr; };
    renderer.commitCurrentEffect = &pipeline::CommitActiveEffect;
    renderer.currentEffectTexture = &pipeline::ActiveEffectTexture;
    render::core::SetRendererPorts(renderer);

    pipeline::QueuePorts queue;
    queue.screenEffectZGroup = &pipeline::ScreenEffectZGroup;
    pipeline::SetQueuePorts(queue);

    // Read back rather than started afresh, which keeps the refreshRenderMatrix member that
    // FillPipelinePorts stores.
    pipeline::DrawPorts draw = pipeline::GetDrawPorts();
    draw.bindEffectTextures = &pipeline::BindEffectTextures;
    draw.commitItemSemantics = &pipeline::CommitItemSemantics;
    pipeline::SetDrawPorts(draw);
}

}  // namespace orv::runtime
