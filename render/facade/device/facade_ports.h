#pragma once
// What the render devices ask of the layers built on them (entities, viewports, cameras, surfaces,
// textures, shaders, occlusion queries, the scene renderer). Each member starts as the fallback that
// describes "not present": nothing to release or remake, nothing made, nothing drawn. The runtime
// fills the members once when it assembles the engine (runtime/ports_render.cpp). Cameras,
// viewports and text entities are passed as the scene's records, which the facade only keeps and
// hands back.
#include <cstdint>

#include "render/facade/device/facade_state.h"

namespace orv::scene {
struct CameraRecord;
struct EntityRecord;
struct ViewportRecord;
}  // namespace orv::scene

namespace orv::render::facade {

struct DXWindowRecord;

struct FacadePorts {
    // Before a device reset, in this order: occlusion queries (queued query records), occlusion
    // records on entities and surfaces with their pool, the surfaces' GPU buffers and upload state,
    // the shader effects' instance targets (native: the effects are told "device lost"), the texture
    // images without the all flag.
    void (*deleteQueuedQueries)() = [] {};
    void (*detachAndDeleteOcclusionRecords)() = [] {};
    void (*releaseSurfaceBuffers)() = [] {};
    void (*releaseShaderTargets)(bool native) = [](bool) {};
    void (*releaseTextureImageResources)() = [] {};
    // After a reset, in this order (the DX windows' swap chains come first): the texture images, the
    // shader targets (native: "device reset" first), the mesh data whose buffers were made once.
    void (*loadTextureImageResources)() = [] {};
    void (*recreateShaderTargets)(bool native) = [](bool) {};
    void (*uploadMeshBuffers)() = [] {};

    // The render-state cache, made before the first device; null fails the device's creation.
    RenderStateCache* (*createRenderStateCache)() = []() -> RenderStateCache* { return new RenderStateCache(); };

    // The first DX window's start of the 3D engine: the default world (false fails the window), a
    // camera for a window's default viewport (null while there are no cameras), the built-in cube
    // surface of the occlusion tests (false fails the window).
    bool (*createDefaultWorld)() = [] { return true; };
    scene::CameraRecord* (*createCamera)() = []() -> scene::CameraRecord* { return nullptr; };
    bool (*createBuiltInCubeSurface)() = [] { return true; };
    // The window's default viewport (whole window, bound to the camera), appended to its list; null
    // while there are no viewports.
    scene::ViewportRecord* (*createDefaultViewport)(DXWindowRecord& window, scene::CameraRecord* camera) =
        [](DXWindowRecord&, scene::CameraRecord*) -> scene::ViewportRecord* { return nullptr; };
    // Recomputes the rectangles of the window's viewports after a size change.
    void (*updateWindowViewports)(DXWindowRecord& window) = [](DXWindowRecord&) {};
    // Unbinds every viewport of the window from its camera and window, and frees it.
    void (*destroyWindowViewports)(DXWindowRecord& window) = [](DXWindowRecord&) {};

    // Printed text lines: the renderer's update stamp, the height of the viewport that shows them,
    // and the 2D text entities that draw them: a new one in the viewport's 2D world showing the text
    // at (0, y) (null when none can be made), one shown at (0, y) or hidden (shown false), one deleted.
    std::uint32_t (*rendererUpdateStamp)() = []() -> std::uint32_t { return 0; };
    std::int32_t (*viewportHeight)(const scene::ViewportRecord& viewport) =
        [](const scene::ViewportRecord&) -> std::int32_t { return 0; };
    scene::EntityRecord* (*createTextEntity)(scene::ViewportRecord& viewport, const char* text, std::int32_t y) =
        [](scene::ViewportRecord&, const char*, std::int32_t) -> scene::EntityRecord* { return nullptr; };
    void (*placeTextEntity)(scene::EntityRecord& entity, const char* text, std::int32_t y,
                            bool shown) = [](scene::EntityRecord&, const char*, std::int32_t, bool) {};
    void (*deleteTextEntity)(scene::EntityRecord& entity) = [](scene::EntityRecord&) {};

    // The scene renderer's frame of one DX window: bind its back buffer, clear and draw its
    // viewports, present. True when a frame was drawn.
    bool (*renderWindowFrame)(DXWindowRecord& window) = [](DXWindowRecord&) { return true; };
    // The window walk's frame steps: before the first window drawn in a call (the render frame
    // number advances, the triangle count and camera-state serial start at 0), after each window's
    // frame (the passes and target records of the frame go back), after a call that drew a window
    // (the render pools are trimmed).
    void (*beginRenderFrame)() = [] {};
    void (*endWindowFrame)() = [] {};
    void (*endDrawnFrame)() = [] {};
};

const FacadePorts& GetFacadePorts();
// Installs the ports; FacadePorts{} puts the fallbacks back.
void SetFacadePorts(const FacadePorts& ports);

}  // namespace orv::render::facade
