#pragma once
// What the render devices ask of the subsystems built on them (entities, viewports, cameras,
// surfaces, textures, shaders, occlusion queries, the scene renderer), as one set of virtual steps.
// The runtime installs the steps of the subsystems a build has; a step left alone does its fallback,
// which is what the step amounts to while that subsystem does not exist: nothing to release,
// nothing to make, nothing drawn.
#include <cstdint>

#include "render/facade/facade_state.h"

namespace orv::render::facade {

struct DXWindowRecord;

class FacadeSubsystems {
 public:
    virtual ~FacadeSubsystems() = default;

    // Before a device reset, in this order.
    virtual void DeleteQueuedQueries() {}                // occlusion queries: queued query records
    virtual void DetachAndDeleteOcclusionRecords() {}    // occlusion records on entities and surfaces, then the pool
    virtual void ReleaseSurfaceBuffers() {}              // surfaces: GPU buffers and upload state
    virtual void ReleaseShaderTargets(bool /*native*/) {}    // shader effects: instance targets; native: tell "device lost"
    virtual void ReleaseTextureImageResources() {}       // texture images without the all flag
    // After a reset, in this order (the DX windows' swap chains come first).
    virtual void LoadTextureImageResources() {}
    virtual void RecreateShaderTargets(bool /*native*/) {}   // native: tell "device reset" first
    virtual void UploadMeshBuffers() {}                  // mesh data whose buffers were made once

    // The render-state cache, made before the first device; null fails the device's creation.
    virtual RenderStateCache* CreateRenderStateCache() { return new RenderStateCache(); }

    // The first DX window's start of the 3D engine. False fails the window.
    virtual bool CreateDefaultWorld() { return true; }
    // A camera for a window's default viewport; null while there are no cameras.
    virtual void* CreateCamera() { return nullptr; }
    // The built-in cube surface of the occlusion tests. False fails the window.
    virtual bool CreateBuiltInCubeSurface() { return true; }
    // The window's default viewport (whole window, bound to the camera), appended to its list;
    // null while there are no viewports.
    virtual void* CreateDefaultViewport(DXWindowRecord& window, void* camera) {
        (void)window;
        (void)camera;
        return nullptr;
    }
    // Recomputes the rectangles of the window's viewports after a size change.
    virtual void UpdateWindowViewports(DXWindowRecord& window) { (void)window; }
    // Unbinds every viewport of the window from its camera and window, and frees it.
    virtual void DestroyWindowViewports(DXWindowRecord& window) { (void)window; }

    // Printed text lines: the renderer's update stamp, the height of the viewport that shows them,
    // and the 2D text entities that draw them.
    virtual std::uint32_t RendererUpdateStamp() { return 0; }
    virtual std::int32_t ViewportHeight(void* viewport) { (void)viewport; return 0; }
    // A new text entity in the viewport's 2D world showing the text at (0, y); null when none can be made.
    virtual void* CreateTextEntity(void* viewport, const char* text, std::int32_t y) {
        (void)viewport, (void)text, (void)y;
        return nullptr;
    }
    // Shows the text at (0, y), or hides the entity (shown false).
    virtual void PlaceTextEntity(void* entity, const char* text, std::int32_t y, bool shown) {
        (void)entity, (void)text, (void)y, (void)shown;
    }
    virtual void DeleteTextEntity(void* entity) { (void)entity; }

    // The scene renderer's frame of one DX window: bind its back buffer, clear and draw its
    // viewports, present. True when a frame was drawn.
    virtual bool RenderWindowFrame(DXWindowRecord& window) { (void)window; return true; }
};

// The installed steps (the fallbacks until SetFacadeSubsystems installs others).
FacadeSubsystems& Subsystems();
// Installs `subsystems` (not owned), or the fallbacks again with null.
void SetFacadeSubsystems(FacadeSubsystems* subsystems);

}  // namespace orv::render::facade
