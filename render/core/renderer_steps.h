#pragma once
// What the render core asks of the scene renderer (and of the entity and surface code behind it):
// the render frame number, the current effect, camera snapshots, render matrices, the drawing of
// render items and the built-in box surface. The scene renderer installs its steps; a step left
// alone answers what it amounts to while there is no scene renderer: frame 0, no effect, identity
// matrices, nothing drawn.
#include <array>
#include <cstdint>

#include "render/facade/facade_buffers.h"
#include "render/math/math_types.h"
#include "platform/d3d9/types/records.h"

namespace orv::render::core {

struct CacheLight;
struct RenderPass;
struct RenderItem;

// The renderer's camera matrices as the passes save, snapshot and restore them: the render frame
// stamp and view, projection, view-projection and their inverses (the ninth is the renderer's own).
struct CameraSnapshot {
    std::uint32_t frameStamp = 0;
    Matrix4x4 matrices[9]{};
};
inline constexpr int kCameraView = 0;
inline constexpr int kCameraInverseView = 1;
inline constexpr int kCameraProjection = 2;
inline constexpr int kCameraInverseProjection = 3;
inline constexpr int kCameraViewProjection = 4;
inline constexpr int kCameraInverseViewProjection = 5;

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

class RendererSteps {
 public:
    virtual ~RendererSteps() = default;

    // The render frame number: raised once per frame in which DX windows are drawn.
    virtual std::uint32_t RenderFrameNumber() { return 0; }
    // Whether an effect is current for the item being drawn; then *effect is its renderer effect and
    // *parameter the texture parameter bound to the stage (0 when none is).
    virtual bool CurrentEffectTexture(std::uint32_t stage, Ax::Effect** effect, EffectHandle* parameter) {
        (void)stage, (void)effect, (void)parameter;
        return false;
    }
    // Commits the current effect's changes before a draw (CommitChanges); false when no effect is
    // current (the caller then applies the emulated states and commits the legacy pipeline).
    virtual bool HasCurrentEffect() { return false; }
    virtual bool CommitCurrentEffect() { return true; }
    // The light's render matrix: its world matrix combined with the current view.
    virtual Matrix4x4 LightRenderMatrix(const CacheLight& light);
    // The entity's render matrix (world combined with view), made current for this render frame.
    virtual Matrix4x4 EntityRenderMatrix(void* entity);
    // The current projection, for the world-view-projection the emulated pipeline takes.
    virtual Matrix4x4 CurrentProjection();
    // Applies the renderer's current texture assignments through the render-state cache.
    virtual void ApplyCurrentMaterialLists() {}
    // The built-in box surface with buffers that fit and are filled; false when there is none.
    virtual bool PrepareBoxSurface(BoxSurface& out) { (void)out; return false; }
    // Adds drawn triangles to the frame's triangle count.
    virtual void CountTriangles(std::uint32_t triangles) { (void)triangles; }

    // The camera matrices now in force, and making a snapshot current (which also passes the six
    // camera matrices to the legacy pipeline).
    virtual CameraSnapshot CurrentCamera() { return {}; }
    virtual void MakeCameraCurrent(const CameraSnapshot& camera) { (void)camera; }
    // The pending clear request, or null for none.
    virtual ClearRequest* PendingClearRequest() { return nullptr; }

    // The drawing steps the passes call.
    virtual void GatherLights(void* source, std::uintptr_t argument) { (void)source, (void)argument; }
    virtual void ClearCurrentItem() {}
    virtual void PrepareEntitiesForPass(RenderPass& pass, void* entities, std::uintptr_t argument) {
        (void)pass, (void)entities, (void)argument;
    }
    virtual void ResetRenderStateCacheToPassDefaults(RenderPass& pass) { (void)pass; }
    virtual void ResetPassStates() {}
    // Draws every surface of an entity filed into a pass tree (the effect loop per surface, the
    // per-surface test for flagged entities).
    virtual void DrawTreeEntity(void* entity) { (void)entity; }
    // Draws one queued render item (its surface and light set current, the effect loop).
    virtual void DrawQueuedItem(void* surface, void* lightSet) { (void)surface, (void)lightSet; }
    // Gives an item's light set back (entries to the pooled-node store); never the shared empty set.
    virtual void ReleaseLightSet(void* lightSet) { (void)lightSet; }
    // The lights of an item's surface by light slot (null ends the list), and a light's two ordering
    // keys; the light passes order items by them.
    virtual void ItemLights(const RenderItem& item, std::array<void*, 8>& lights) { (void)item, lights.fill(nullptr); }
    virtual void LightKeys(void* light, std::int32_t& first, std::uint32_t& second) {
        (void)light;
        first = 0;
        second = 0;
    }
    // Runs an effect group's effect to its next pass: true while another drawing pass follows.
    virtual bool StepGroupEffect(void* effect) { (void)effect; return false; }
};

RendererSteps& Renderer();
// Installs `steps` (not owned), or the fallbacks again with null.
void SetRendererSteps(RendererSteps* steps);

}  // namespace orv::render::core
