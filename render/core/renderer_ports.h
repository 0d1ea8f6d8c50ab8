#pragma once
// What the render core asks of the scene renderer (and of the entity and surface code behind it):
// the render frame number, the current effect, camera snapshots, render matrices, the drawing of
// render items and the built-in box surface. Each member starts as the fallback that describes "no
// scene renderer": frame 0, no effect, identity matrices, nothing drawn. The runtime fills the
// members of the parts a build has once when it assembles the engine; with no scene renderer built,
// every member keeps its fallback.
#include <array>
#include <cstdint>

#include "platform/d3d9/types/records.h"
#include "render/facade/device/facade_buffers.h"
#include "render/math/math_types.h"
#include "render/math/matrix_ops.h"

namespace orv::geometry {
struct ShaderHandle;
struct SurfaceRecord;
struct TextureImage;
}  // namespace orv::geometry
namespace orv::scene {
struct EntityRecord;
struct WorldGroup;
struct WorldRecord;
}  // namespace orv::scene

namespace orv::render::core {

struct CacheLight;
struct InstanceGroup;
struct RenderPass;
struct RenderItem;

// The renderer's camera matrices as the passes save, snapshot and restore them: the camera-state
// serial they were set up under and the nine matrices in the renderer's slot order.
struct CameraSnapshot {
    std::uint32_t frameStamp = 0;
    Matrix4x4 matrices[9]{};
};
inline constexpr int kCameraRotation = 0;
inline constexpr int kCameraPitchYaw = 1;
inline constexpr int kCameraYaw = 2;
inline constexpr int kCameraView = 3;
inline constexpr int kCameraInverseView = 4;
inline constexpr int kCameraProjection = 5;
inline constexpr int kCameraInverseProjection = 6;
inline constexpr int kCameraViewProjection = 7;
inline constexpr int kCameraInverseViewProjection = 8;
inline constexpr int kCameraSlots = 9;

// The renderer's pending clear: flags (1 colour, 2 depth, 4 viewport, 8 camera), colour, depth and
// viewport (x, y, width, height, minimum and maximum depth).
inline constexpr std::uint32_t kClearRequestColour = 1;
inline constexpr std::uint32_t kClearRequestDepth = 2;
inline constexpr std::uint32_t kClearRequestViewport = 4;
inline constexpr std::uint32_t kClearRequestCamera = 8;
struct ClearRequest {
    std::uint32_t flags = 0;
    std::uint32_t colour = 0;
    float depth = 1.0f;
    DeviceViewport viewport{};
};

// The surface the occlusion boxes are drawn with: a unit cube from (0,0,0) to (1,1,1) in facade
// buffers that fit its counts, and its material.
struct BoxSurface {
    facade::IMosk3DVertexBuffer9* vertices = nullptr;
    facade::IMosk3DIndexBuffer9* indices = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
    platform::d3d9::Material9 material{};
};

// The entities, surfaces, texture images, shaders and worlds of the passes belong to the scene and
// geometry code: the core files them in its pooled records and hands them back without looking
// into them.
struct RendererPorts {
    // The render frame number: raised once per frame in which DX windows are drawn.
    std::uint32_t (*renderFrameNumber)() = []() -> std::uint32_t { return 0; };
    // Whether an effect is current for the item being drawn; then *effect is its renderer effect and
    // *parameter the texture parameter bound to the stage (0 when none is).
    bool (*currentEffectTexture)(std::uint32_t stage, Ax::Effect** effect, EffectHandle* parameter) =
        [](std::uint32_t, Ax::Effect**, EffectHandle*) { return false; };
    // Commits the current effect's changes before a draw (CommitChanges); false when no effect is
    // current (the caller then applies the emulated states and commits the legacy pipeline).
    bool (*hasCurrentEffect)() = [] { return false; };
    bool (*commitCurrentEffect)() = [] { return true; };
    // The light's render matrix: its world matrix combined with the current view.
    Matrix4x4 (*lightRenderMatrix)(const CacheLight& light) = [](const CacheLight&) { return IdentityMatrix4x4(); };
    // The entity's render matrix (world combined with view), made current for this render frame.
    Matrix4x4 (*entityRenderMatrix)(scene::EntityRecord* entity) = [](scene::EntityRecord*) {
        return IdentityMatrix4x4();
    };
    // The current projection, for the world-view-projection the emulated pipeline takes.
    Matrix4x4 (*currentProjection)() = [] { return IdentityMatrix4x4(); };
    // Applies the renderer's current texture assignments through the render-state cache.
    void (*applyCurrentMaterialLists)() = [] {};
    // The built-in box surface with buffers that fit and are filled; false when there is none.
    bool (*prepareBoxSurface)(BoxSurface& out) = [](BoxSurface&) { return false; };
    // Adds drawn triangles to the frame's triangle count.
    void (*countTriangles)(std::uint32_t triangles) = [](std::uint32_t) {};

    // The camera matrices now in force, and making a snapshot current (which also passes the six
    // camera matrices to the legacy pipeline).
    CameraSnapshot (*currentCamera)() = [] { return CameraSnapshot{}; };
    void (*makeCameraCurrent)(const CameraSnapshot& camera) = [](const CameraSnapshot&) {};
    // The pending clear request, or null for none.
    ClearRequest* (*pendingClearRequest)() = []() -> ClearRequest* { return nullptr; };

    // The drawing steps the passes call: the lights of a z-group gathered for the passes of its z
    // index, and the shadow world's volumes prepared in a pass of z-group z.
    void (*gatherLights)(scene::WorldGroup* group, std::uintptr_t z) = [](scene::WorldGroup*, std::uintptr_t) {};
    void (*clearCurrentItem)() = [] {};
    void (*prepareEntitiesForPass)(RenderPass& pass, scene::WorldRecord* shadowWorld,
                                   std::uintptr_t z) = [](RenderPass&, scene::WorldRecord*, std::uintptr_t) {};
    void (*resetRenderStateCacheToPassDefaults)(RenderPass& pass) = [](RenderPass&) {};
    void (*resetPassStates)() = [] {};
    // Draws every surface of an entity filed into a pass tree (the effect loop per surface, the
    // per-surface test for flagged entities).
    void (*drawTreeEntity)(scene::EntityRecord* entity) = [](scene::EntityRecord*) {};
    // Draws one queued render item: its surface drawn with the matrices of its entity and of every
    // entity of its instance group, once per drawing step of the surface's effect (once when it has
    // none).
    void (*drawQueuedItem)(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, InstanceGroup* instances) =
        [](geometry::SurfaceRecord*, scene::EntityRecord*, InstanceGroup*) {};
    // Draws an item of an effect group the same way, once: the group's effect has been stepped.
    void (*drawGroupItem)(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, InstanceGroup* instances) =
        [](geometry::SurfaceRecord*, scene::EntityRecord*, InstanceGroup*) {};
    // Asks for the memory a later draw of a queued item reads, so that it is in the cache when the
    // draw comes: `near` for the item drawn next (whose own records were asked for one item
    // earlier, so that what they point to can be followed), else for the one after it. Changes
    // nothing.
    void (*warmQueuedItem)(geometry::SurfaceRecord* surface, scene::EntityRecord* entity,
                           bool near) = [](geometry::SurfaceRecord*, scene::EntityRecord*, bool) {};
    // Gives an item's instance group back (entries to the pooled-node store); never the shared empty
    // group.
    void (*releaseInstanceGroup)(InstanceGroup* instances) = [](InstanceGroup*) {};
    // The texture images of an item's surface by texture layer (null ends the list), and an image's
    // two ordering keys; the texture passes order items by them.
    void (*itemTextureImages)(const RenderItem& item, std::array<geometry::TextureImage*, 8>& images) =
        [](const RenderItem&, std::array<geometry::TextureImage*, 8>& images) { images.fill(nullptr); };
    void (*textureImageKeys)(geometry::TextureImage* image, std::int32_t& first, std::uint32_t& second) =
        [](geometry::TextureImage*, std::int32_t& first, std::uint32_t& second) {
            first = 0;
            second = 0;
        };
    // Runs the effect of an effect group's shader to its next pass: true while another drawing pass
    // follows.
    bool (*stepGroupEffect)(geometry::ShaderHandle* shader) = [](geometry::ShaderHandle*) { return false; };
};

const RendererPorts& GetRendererPorts();
// Installs the ports; RendererPorts{} puts the fallbacks back.
void SetRendererPorts(const RendererPorts& ports);

}  // namespace orv::render::core
