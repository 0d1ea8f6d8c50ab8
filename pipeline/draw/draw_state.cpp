/*
 * Owns the state shared by the steps of an item draw and the camera inputs and light table they
 * read. Callers set the camera and the item before drawing. The matrices are kept as pointers, so
 * a draw sees their values at that moment.
 */
#include "pipeline/draw/draw_state.h"

#include <array>

#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_ports.h"
#include "render/core/renderer_ports.h"
#include "render/math/matrix_ops.h"

namespace orv::pipeline {
namespace {

struct CameraInputs {
    scene::CameraRecord* camera = nullptr;
    const render::Matrix4x4* view = nullptr;
    const render::Matrix4x4* projection = nullptr;
    const render::Matrix4x4* slots = nullptr;
};

CameraInputs g_camera;
std::array<scene::EntityRecord*, 8> g_lightTable{};

// Built on first use and kept for the whole run, so references handed out for null matrices stay
// valid.
const render::Matrix4x4& Identity() {
    static const render::Matrix4x4 identity = render::IdentityMatrix4x4();
    return identity;
}

}  // namespace

// Initialised at compile time, so Draw() is usable even from other files' static initialisers.
constinit DrawState gDrawState;

bool NativeBackEnd() {
    const render::facade::FacadeState& state = render::facade::Facade();
    return state.facade != nullptr && state.facade->nativeMarker != nullptr;
}

render::Axe::LegacyPipeline* LegacyPipeline() {
    render::facade::IMosk3DDevice9* device = render::facade::Facade().device;
    return device != nullptr ? device->pipeline : nullptr;
}

// Returns a reference to the entity's own field, not a copy; a later refresh can change what it
// shows.
const render::Matrix4x4& RefreshedRenderMatrix(scene::EntityRecord& entity) {
    GetDrawPorts().refreshRenderMatrix(entity);
    return entity.renderMatrix;
}

void SetDrawCamera(scene::CameraRecord* camera, const render::Matrix4x4* view, const render::Matrix4x4* projection) {
    g_camera.camera = camera;
    g_camera.view = view;
    g_camera.projection = projection;
}
void SetDrawCameraMatrices(const render::Matrix4x4* slots) { g_camera.slots = slots; }
const render::Matrix4x4& DrawCameraMatrix(int slot) {
    // A slot outside 0 to kCameraSlots - 1 also reads as the identity.
    return g_camera.slots != nullptr && slot >= 0 && slot < render::core::kCameraSlots ? g_camera.slots[slot]
                                                                                       : Identity();
}
scene::CameraRecord* DrawCamera() { return g_camera.camera; }
const render::Matrix4x4& DrawView() { return g_camera.view != nullptr ? *g_camera.view : Identity(); }
const render::Matrix4x4& DrawProjection() { return g_camera.projection != nullptr ? *g_camera.projection : Identity(); }

std::array<scene::EntityRecord*, 8>& LightTable() { return g_lightTable; }

void SetDrawItem(scene::EntityRecord* entity, geometry::SurfaceRecord* surface) {
    Draw().entity = entity;
    Draw().surface = surface;
}

scene::EntityRecord* TransformEntity() { return Draw().transformEntity; }
// Null matches no entity, so the next DrawItem sees a change and sets the world transform again.
void ForgetTransformEntity() { Draw().transformEntity = nullptr; }

std::uint32_t TrianglesRenderedCount() { return Draw().trianglesRendered; }
void ResetTrianglesRendered() { Draw().trianglesRendered = 0; }
void AddTrianglesRendered(std::uint32_t triangles) { Draw().trianglesRendered += triangles; }

bool DrawFromBuffers() { return Draw().drawFromBuffers; }

}  // namespace orv::pipeline
