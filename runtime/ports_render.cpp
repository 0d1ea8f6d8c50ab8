// The ports of the render devices: what a device reset, the first DX window and a DX window's
// viewports ask of the scene, the render core and the geometry. The scene renderer, shader effects,
// the built-in cube surface and the printed lines' text entities are not built: their members keep
// the fallbacks.
#include "geometry/meshes/mesh_entity.h"
#include "geometry/textures/texture_records.h"
#include "render/core/occlusion.h"
#include "render/core/render_core.h"
#include "render/core/render_targets.h"
#include "render/facade/device/facade_ports.h"
#include "render/facade/windows/dx_window_record.h"
#include "runtime/port_wiring.h"
#include "scene/view/camera_record.h"
#include "scene/view/viewport_record.h"
#include "scene/worlds/world_record.h"

namespace orv::runtime {

void FillRenderPorts() {
    render::facade::FacadePorts facade;
    facade.deleteQueuedQueries = &render::core::DeleteQueuedQueries;
    // Occlusion records and the frame's target records: both hold device objects a reset replaces.
    facade.detachAndDeleteOcclusionRecords = [] {
        render::core::DetachAndDeleteOcclusionRecords();
        render::core::ReleaseAllRenderTargetRecords();
    };
    facade.releaseSurfaceBuffers = &geometry::ReleaseSurfaceBuffers;
    facade.releaseTextureImageResources = &geometry::ReleaseAllTextureImageResources;
    facade.loadTextureImageResources = &geometry::LoadAllTextureImageResources;
    facade.uploadMeshBuffers = &geometry::UploadMeshBuffers;
    facade.createRenderStateCache = []() -> render::facade::RenderStateCache* {
        return render::core::CreateRenderStateCache();
    };
    facade.createDefaultWorld = [] { return scene::InitWorld() != nullptr; };
    facade.createCamera = []() -> scene::CameraRecord* { return scene::CreateCamera(nullptr); };
    facade.createDefaultViewport = [](render::facade::DXWindowRecord& window,
                                      scene::CameraRecord* camera) -> scene::ViewportRecord* {
        scene::ViewportRecord* viewport =
            scene::CreateViewport(0, 0, -1, -1, reinterpret_cast<std::uintptr_t>(window.window));
        if (viewport != nullptr) scene::BindViewportCamera(*viewport, camera);
        return viewport;
    };
    facade.updateWindowViewports = &scene::UpdateWindowViewports;
    facade.destroyWindowViewports = &scene::DestroyWindowViewports;
    facade.viewportHeight = [](const scene::ViewportRecord& viewport) -> std::int32_t { return viewport.rect.height; };
    render::facade::SetFacadePorts(facade);
}

}  // namespace orv::runtime
