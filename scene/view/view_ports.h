#pragma once
// What cameras, lights, viewports and the view queries ask of the parts built on them: the
// surfaces that link lights, the meshes' boxes, the shader code's effects and the render textures
// that cameras and viewports are bound to. Each member starts as
// the fallback that describes "not present"; the runtime fills the members of the parts a build has
// once when it assembles the engine (runtime/ports_scene.cpp). Surfaces and shader handles are
// passed as the records of the code that owns them; effects, which only the shader code knows, are
// compared for identity only and handed back to it.
#include <cstdint>

namespace orv::geometry {
struct ShaderHandle;
struct SurfaceRecord;
}  // namespace orv::geometry
namespace orv::pipeline {
struct ShaderEffect;
}

namespace orv::scene {

struct CameraRecord;
struct EntityRecord;
struct LightRecord;
struct ViewBox;
struct ViewportRecord;

// Lights and the surfaces that link them.
struct LightPorts {
    // A light's destroy takes itself out of the light list of a surface that links it. Without the
    // surfaces a destroyed light only empties its own list.
    void (*unlinkSurfaceLight)(geometry::SurfaceRecord& surface, LightRecord& light) = [](geometry::SurfaceRecord&,
                                                                                          LightRecord&) {};
};

const LightPorts& GetLightPorts();
// Installs the ports; LightPorts{} puts the fallbacks back.
void SetLightPorts(const LightPorts& ports);

// What the view query needs of meshes: bringing the pending surface bounds and mesh boxes up to
// date, and a mesh's box brought up to date (false for an entity without one, a mesh without
// surfaces or an invalid box). Without meshes every entity has no box and the point test answers.
struct ViewQueryPorts {
    void (*flushPendingUpdates)() = [] {};
    bool (*meshBox)(EntityRecord& entity, ViewBox& out) = [](EntityRecord&, ViewBox&) { return false; };
};

const ViewQueryPorts& GetViewQueryPorts();
// Installs the ports; ViewQueryPorts{} puts the fallbacks back.
void SetViewQueryPorts(const ViewQueryPorts& ports);

// What cameras and viewports ask of the shader code about the effects they carry. The fallbacks
// answer as if no shader existed: no effect has a processing flag, so nothing can be attached.
struct ViewShaderPorts {
    // The effect a handle uses (compared for identity only) and the effect's flags word. Without
    // shader code a handle stands for its own effect.
    pipeline::ShaderEffect* (*effectOf)(const geometry::ShaderHandle& handle) =
        [](const geometry::ShaderHandle& handle) {
            return reinterpret_cast<pipeline::ShaderEffect*>(const_cast<geometry::ShaderHandle*>(&handle));
        };
    std::uint32_t (*effectFlags)(const geometry::ShaderHandle& handle) =
        [](const geometry::ShaderHandle&) -> std::uint32_t { return 0; };
    // A new handle on the handle's effect, holding one more reference on it; null when none can be made.
    geometry::ShaderHandle* (*newHandleOnEffect)(const geometry::ShaderHandle& handle) =
        [](const geometry::ShaderHandle&) -> geometry::ShaderHandle* { return nullptr; };
    // Drops the handle's reference (the effect goes with its last one) and frees the handle.
    void (*releaseHandle)(geometry::ShaderHandle& handle) = [](geometry::ShaderHandle&) {};
    // The effect's instance for the viewport, found or made (render targets sized to the viewport);
    // false, with nothing left linked, when it cannot be made.
    bool (*makeInstance)(pipeline::ShaderEffect* effect,
                         ViewportRecord& viewport) = [](pipeline::ShaderEffect*, ViewportRecord&) { return false; };
    // Destroys and frees the viewport's instance of the effect, when it has one.
    void (*destroyInstance)(pipeline::ShaderEffect* effect, ViewportRecord& viewport) = [](pipeline::ShaderEffect*,
                                                                                           ViewportRecord&) {};
    // Destroys and frees every instance of the viewport.
    void (*destroyAllInstances)(ViewportRecord& viewport) = [](ViewportRecord&) {};
};

const ViewShaderPorts& GetViewShaderPorts();
// Installs the ports; ViewShaderPorts{} puts the fallbacks back.
void SetViewShaderPorts(const ViewShaderPorts& ports);

// What cameras and viewports ask of the render textures, which keep the lists that bind them: a
// camera that goes unbinds every render texture in its list, a viewport that goes leaves its render
// texture's list. Without render textures the camera's list only empties and the viewport forgets
// its texture.
struct RenderTexturePorts {
    void (*unbindCameraTextures)(CameraRecord& camera) = [](CameraRecord&) {};
    void (*leaveRenderTexture)(ViewportRecord& viewport) = [](ViewportRecord&) {};
};

const RenderTexturePorts& GetRenderTexturePorts();
// Installs the ports; RenderTexturePorts{} puts the fallbacks back.
void SetRenderTexturePorts(const RenderTexturePorts& ports);

}  // namespace orv::scene
