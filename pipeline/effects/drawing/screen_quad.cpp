/*
 * Fills the vertices of a clip-space quad and draws it from memory with the transforms swapped out
 * for the time of the draw. The identities go in before the state commit, so the commit works on
 * them, and the draw is issued only if that commit succeeds. The camera transforms are then loaded
 * again from the renderer's matrices.
 */
#include "pipeline/effects/drawing/screen_quad.h"

#include "pipeline/draw/draw_state.h"
#include "pipeline/effects/drawing/effect_device.h"
#include "pipeline/queue/camera_setup.h"
#include "pipeline/queue/renderer_state.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/emulation/state_emulation_tables.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/render_device.h"
#include "render/math/matrix_ops.h"

namespace orv::pipeline {

ScreenQuad MakeScreenQuad(std::uint32_t colour, int texCoordPairs) {
    ScreenQuad quad;
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        render::EngineVertex& v = quad.vertices[i];
        v.position[0] = corners[i][0];
        v.position[1] = corners[i][1];
        v.position[2] = 1.0f;
        v.normal[2] = -1.0f;
        v.diffuse = v.specular = colour;
        // The count is not checked here, so the caller must pass no more pairs than a vertex
        // holds; 0 leaves the coordinates at zero.
        for (int pair = 0; pair < texCoordPairs; ++pair) {
            v.TexCoord(pair)[0] = uv[i][0];
            v.TexCoord(pair)[1] = uv[i][1];
        }
    }
    return quad;
}

void DrawScreenQuad(const ScreenQuad& quad) {
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    render::Axe::LegacyPipeline* pipeline = LegacyPipeline();
    // Leaves before any transform is changed, so there is nothing to put back on this path.
    if (device == nullptr || pipeline == nullptr) return;
    render::Matrix4x4 identity;
    render::Mat4Identity(identity);
    if (!NativeBackEnd()) {
        pipeline->SetWorldViewProjection(identity.m);
        pipeline->SetWorldViewInverseTranspose(identity.m);
    }
    pipeline->SetWorldTransform(identity.m);
    const render::Matrix4x4 identities[render::core::kCameraSlots] = {identity, identity, identity, identity, identity,
                                                                      identity, identity, identity, identity};
    SetPipelineCameraTransforms(*pipeline, identities);
    bool committed = true;
    if (!NativeBackEnd()) {
        // ApplyEmulatedStates runs first, and when it fails CommitState is not called and the draw
        // is skipped.
        committed = ActiveEffect() != nullptr ? CommitActiveEffect()
                                              : render::facade::ApplyEmulatedStates() && pipeline->CommitState();
    }
    if (committed) {
        render::DrawFromMemoryRecord record;
        record.firstVertex = 0;
        record.vertexCount = 4;
        record.indexCount = 6;
        record.vertexStride = render::kEngineVertexSize;
        // Two bytes per index, matching the std::uint16_t array in ScreenQuad.
        record.indexSize = 2;
        record.vertices = quad.vertices;
        record.indices = quad.indices;
        device->device->DrawIndexedFromMemory(record);
    }
    // Stands outside the commit test so that a failed commit does not leave identities in the
    // camera slots.
    SetPipelineCameraTransforms(*pipeline, Renderer().matrices.slots);
}

}  // namespace orv::pipeline
