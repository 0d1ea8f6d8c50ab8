// The camera switch of render ports.
#include "pipeline/effects/binding/camera_semantics.h"

#include "pipeline/effects/binding/semantic_updates.h"
#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/queue/camera_setup.h"
#include "pipeline/queue/renderer_state.h"
#include "render/math/matrix_ops.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"

namespace orv::pipeline {

void UpdateCameraSemantics() {
    ShaderEffect* effect = Stepping().effect;
    if (effect == nullptr) return;
    FrameRenderState& frame = Renderer();
    EffectCycleState& cycle = effect->cycle;
    if (scene::EntityRecord* light = cycle.renderPortLight) {
        if (frame.lightCamera == light) return;
        const render::Matrix4x4 projection = LightProjection(static_cast<scene::LightRecord*>(light)->range);
        render::Matrix4x4 inverse;
        render::Mat4Inverse(inverse, projection);
        SetUpCameraMatrices(*light, projection, inverse, nullptr);
        return;
    }
    // Back to the scene camera. The render-port light is cleared on both paths, so that a later
    // RenderPort to the same light switches to it again.
    if (frame.currentCamera3D == nullptr && frame.lightCamera == nullptr) return;
    cycle.renderPortLight = nullptr;
    if (cycle.camera != nullptr) {
        SetUpCameraMatrices(*cycle.camera, cycle.matrices[render::core::kCameraProjection],
                            cycle.matrices[render::core::kCameraInverseProjection], cycle.camera);
    } else {
        for (std::size_t i = 0; i < cycle.matrices.size(); ++i) frame.matrices.slots[i] = cycle.matrices[i];
        frame.currentCamera3D = nullptr;
        frame.lightCamera = nullptr;
        PushCameraSpace(cycle.matrices[render::core::kCameraInverseView], cycle.matrices[render::core::kCameraView]);
    }
    Stepping().renderPortIndex = -1;
}

}  // namespace orv::pipeline
