#pragma once
// Render-item queueing: a world is drawn z-group by z-group, from -32 to 32. For every z-group that
// holds shown meshes two render passes are filled, one item per visible surface (occluders in the
// first, everything else in the second, each kind in the list that suits it: depth-sorted, effect
// groups, texture groups, plain lists, instance groups for surfaces shared by several entities)
// and flushed at once, so that z-groups are drawn as layers.
#include <array>
#include <cstdint>

namespace orv::render::core {
struct InstanceGroup;
struct RenderItem;
struct RenderPass;
}  // namespace orv::render::core
namespace orv::geometry {
struct SurfaceRecord;
struct TextureImage;
}  // namespace orv::geometry
namespace orv::scene {
struct EntityRecord;
struct SceneNode;
struct SceneRoot;
}  // namespace orv::scene

namespace orv::pipeline {

// The trivial visibility tests (pipeline/queue/visibility_tests.h has the real ones).
bool AcceptAllVisible();
bool AcceptSurface(geometry::SurfaceRecord& surface);

// The visibility tests the walk calls: the subtree of the current node, the current entity, one
// surface of it. The viewport scene walk installs the real tests for a camera's lists; otherwise
// the slots hold the trivial tests, which accept everything.
struct VisibilityTests {
    bool (*subtree)() = &AcceptAllVisible;
    bool (*entity)() = &AcceptAllVisible;
    bool (*surface)(geometry::SurfaceRecord& surface) = &AcceptSurface;
};

struct QueueState {
    // The z-group (0..64) being queued and its two passes.
    std::int32_t zIndex = 0;
    render::core::RenderPass* passA = nullptr;
    render::core::RenderPass* passB = nullptr;
    // A serial per pass pair: what surfaces, images and shaders compare to know whether their
    // queueing marks belong to the pair being filled.
    std::uint32_t passSerial = 0;
    scene::SceneNode* node = nullptr;
    scene::EntityRecord* entity = nullptr;
    // The item being drawn: its surface, the entity whose matrices draw it and its instance group.
    geometry::SurfaceRecord* surface = nullptr;
    scene::EntityRecord* drawEntity = nullptr;
    render::core::InstanceGroup* instanceGroup = nullptr;
    // Set by the tests when the current subtree lies partly outside the view.
    bool partlyOutside = false;
    VisibilityTests tests;
    // Occlusion testing for the z-group being queued: the device answers occlusion queries and some
    // mesh holds an occluder surface.
    bool occlusion = false;
};

QueueState& Queue();

// Queues and flushes every z-group of the world; false when a pass or node cannot be had (the
// z-groups already flushed stay drawn).
bool QueueNodeRenderItems(scene::SceneRoot& root);
// The current node and its subtree, with or without the visibility tests.
bool QueueNodeCulled();
bool QueueNodeInside();

// What the render core asks when it draws the passes: the item's texture images by layer (the
// texture passes group by them), an image's two sort keys, giving an instance group's entries back.
void ItemTextureImages(const render::core::RenderItem& item, std::array<geometry::TextureImage*, 8>& images);
void TextureImageKeys(geometry::TextureImage* image, std::int32_t& high, std::uint32_t& low);
void ReleaseInstanceGroup(render::core::InstanceGroup* group);

// Makes an item current for its draw: surface, draw entity and instance group.
void MakeItemCurrent(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, render::core::InstanceGroup* group);
// Makes the item current and draws it with `drawItem`: once per drawing step of the surface's
// effect, or once when its brush has none.
void DrawItemSteps(geometry::SurfaceRecord* surface, scene::EntityRecord* entity, render::core::InstanceGroup* group,
                   void (*drawItem)());
// Draws every surface of an entity that was filed whole into a pass tree.
void DrawTreeEntity(scene::EntityRecord& entity, void (*drawItem)());

// Frees the records the queue keeps between frames (tree entries).
void ReleaseQueueRecords();

}  // namespace orv::pipeline
