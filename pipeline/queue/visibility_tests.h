#pragma once
// The visibility tests of the render-item queueing: whether the current entity's mesh box, the box
// of the subtree below it, and one of its surfaces' boxes can be seen through the current camera.
// Each test places its box by the entity's render matrix (world times view) and culls only when all
// eight corners lie outside one same frustum plane. Besides its answer a test sets the queue's
// partly-outside flag when some corner lies outside some plane, so that the walk knows whether
// finer tests (the surfaces, the children) are still worth making.
#include "render/math/math_types.h"

namespace orv::geometry {
struct SurfaceRecord;
}
namespace orv::scene {
struct BoundingBlock;
struct EntityRecord;
}  // namespace orv::scene

namespace orv::pipeline {

// The real tests, installed by the viewport scene walk for a camera's lists. They read the
// current entity of the queue (Queue().entity) and write Queue().partlyOutside.
bool TestEntityVisible();
bool TestSubtreeVisible();
bool TestSurfaceVisible(geometry::SurfaceRecord& surface);
// The trivial tests, installed otherwise: everything is visible and nothing partly outside (the
// surface test writes nothing).
bool AcceptAllVisible();
bool AcceptSurface(geometry::SurfaceRecord& surface);

// Installs the real tests (true) or the trivial ones (false) in the queue's three slots.
void InstallVisibilityTests(bool real);

// Brings the current entity's render matrix up to date for the current view; the first step of
// the three real tests.
const render::Matrix4x4& RefreshRenderMatrix();

// The box test itself: the box [low, high] placed by the render matrix, projected by the
// projection; farRange is the camera's far range (the far plane of a perspective projection; an
// orthographic projection's depth ends at 1). The answer is true unless all eight corners lie
// outside one same plane; partlyOutside tells whether any corner lies outside any plane. A box
// that lies clearly inside every plane or clearly outside one is settled from its centre and
// extent; one near a plane goes corner by corner, with the same answer either way.
bool TestBoxVisible(const float low[3], const float high[3], const render::Matrix4x4& renderMatrix,
                    const render::Matrix4x4& projection, float farRange, bool& partlyOutside);
// The corner-by-corner test alone: the eight corners projected one after the other (the walk stops
// at the first corner that settles "visible and partly outside").
bool TestBoxCornerByCorner(const float low[3], const float high[3], const render::Matrix4x4& renderMatrix,
                           const render::Matrix4x4& projection, float farRange, bool& partlyOutside);

// The box of the subtree below an entity, in the entity's space: its mesh swept source while that
// is current for this tick (it covers the subtree wherever the tween fraction places it within the
// tick), else its own box. Not valid for a top-level entity, which keeps only its children's boxes.
scene::BoundingBlock& SubtreeBlock(scene::EntityRecord& entity);

// The corner k of a box: x high when bit 1 of k is set, y high for k < 4, z low when bit 0 is set.
render::Vector3 BoxCorner(const float low[3], const float high[3], int k);

}  // namespace orv::pipeline
