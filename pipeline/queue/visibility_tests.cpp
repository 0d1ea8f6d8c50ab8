#include "pipeline/queue/visibility_tests.h"

#include <array>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "scene/bounds/box_ops.h"
#include "scene/entity_record.h"
#include "scene/scene_state.h"
#include "scene/tweening/render_matrix.h"

namespace orv::pipeline {

namespace {

using render::Matrix4x4;
using render::Vector3;

// Plane bits: a set bit means that every corner tested so far lies outside that plane.
constexpr unsigned kFar = 1;
constexpr unsigned kNear = 2;
constexpr unsigned kRight = 4;
constexpr unsigned kLeft = 8;
constexpr unsigned kTop = 16;
constexpr unsigned kBottom = 32;
constexpr unsigned kAllPlanes = 63;

bool TestCorners(const Vector3* corners, const Matrix4x4& renderMatrix, const Matrix4x4& projection, float farRange,
                 bool& partlyOutside) {
    partlyOutside = false;
    unsigned mask = kAllPlanes;
    // A perspective projection carries the view depth into w (its third row, fourth column).
    const bool perspective = projection(2, 3) != 0.0f;
    for (int k = 0; k < 8; ++k) {
        const Vector3& q = corners[k];
        Vector3 p;
        p.x = q.x * renderMatrix(0, 0) + q.y * renderMatrix(1, 0) + q.z * renderMatrix(2, 0) + renderMatrix(3, 0);
        p.y = q.x * renderMatrix(0, 1) + q.y * renderMatrix(1, 1) + q.z * renderMatrix(2, 1) + renderMatrix(3, 1);
        p.z = q.x * renderMatrix(0, 2) + q.y * renderMatrix(1, 2) + q.z * renderMatrix(2, 2) + renderMatrix(3, 2);
        const float cx = p.x * projection(0, 0) + p.y * projection(1, 0) + p.z * projection(2, 0) + projection(3, 0);
        const float cy = p.x * projection(0, 1) + p.y * projection(1, 1) + p.z * projection(2, 1) + projection(3, 1);
        const float cz = p.x * projection(0, 2) + p.y * projection(1, 2) + p.z * projection(2, 2) + projection(3, 2);
        // The side planes of a perspective projection are tested against the depth times the
        // projection's depth scale, a little more than w: slightly wide, never too narrow.
        const float side = perspective ? cz - projection(3, 2) : 1.0f;
        const float depth = perspective ? farRange : 1.0f;
        const bool inside[6] = {cz >= 0.0f, cz <= depth, cx <= side, cx >= -side, cy <= side, cy >= -side};
        constexpr unsigned kOrder[6] = {kNear, kFar, kRight, kLeft, kTop, kBottom};
        for (int i = 0; i < 6; ++i) {
            if (inside[i])
                mask &= ~kOrder[i];
            else
                partlyOutside = true;
        }
        if (mask == 0 && partlyOutside) return true;
    }
    return mask == 0;
}

void CornersOf(const float low[3], const float high[3], std::array<Vector3, 8>& corners) {
    for (int k = 0; k < 8; ++k) corners[static_cast<std::size_t>(k)] = BoxCorner(low, high, k);
}

bool TestPlaced(const Vector3* corners) {
    const FrameRenderState& frame = Renderer();
    return TestCorners(corners, RefreshRenderMatrix(), frame.matrices.slots[render::core::kCameraProjection],
                       frame.farPlane, Queue().partlyOutside);
}

// A box that is not known (no geometry yet, or not built): visible, and partly outside so that
// what lies below it is still tested one by one.
bool UnknownBox() {
    Queue().partlyOutside = true;
    return true;
}

bool FrustumTestOff(const scene::EntityRecord& entity) {
    if ((entity.flags & scene::kEntFrustumTestOff) == 0) return false;
    Queue().partlyOutside = false;
    return true;
}

}  // namespace

Vector3 BoxCorner(const float low[3], const float high[3], int k) {
    return {(k & 2) != 0 ? high[0] : low[0], k < 4 ? high[1] : low[1], (k & 1) != 0 ? low[2] : high[2]};
}

bool TestBoxVisible(const float low[3], const float high[3], const Matrix4x4& renderMatrix, const Matrix4x4& projection,
                    float farRange, bool& partlyOutside) {
    std::array<Vector3, 8> corners;
    CornersOf(low, high, corners);
    return TestCorners(corners.data(), renderMatrix, projection, farRange, partlyOutside);
}

scene::BoundingBlock& SubtreeBlock(scene::EntityRecord& entity) {
    auto& set = entity.bounds[scene::kSetMesh];
    const bool swept = entity.frameStamps[scene::kStampSweptBox] == scene::FrameCounter();
    return set[swept ? scene::kBlockSweptSource : scene::kBlockOwn];
}

const Matrix4x4& RefreshRenderMatrix() { return scene::ComputeEntRenderMatrix(*Queue().entity); }

bool TestEntityVisible() {
    scene::EntityRecord& entity = *Queue().entity;
    if (FrustumTestOff(entity)) return true;
    // The mesh data's box, which is the custom box while custom bounding is on.
    const geometry::MeshEntity* mesh = geometry::AsMesh(&entity);
    const geometry::MeshBox* box = mesh != nullptr ? mesh->box : nullptr;
    if (box == nullptr || !box->valid) {
        RefreshRenderMatrix();
        return UnknownBox();
    }
    std::array<Vector3, 8> corners;
    CornersOf(box->low, box->high, corners);
    return TestPlaced(corners.data());
}

bool TestSubtreeVisible() {
    scene::EntityRecord& entity = *Queue().entity;
    if (FrustumTestOff(entity)) return true;
    scene::BoundingBlock& block = SubtreeBlock(entity);
    if (entity.Parent() == nullptr || block.box.valid == 0) {
        RefreshRenderMatrix();
        return UnknownBox();
    }
    scene::CornersOfBox(block);
    return TestPlaced(block.corners.data());
}

bool TestSurfaceVisible(geometry::SurfaceRecord& surface) {
    if (!surface.boundsValid || surface.boundsStale) {
        RefreshRenderMatrix();
        return UnknownBox();
    }
    std::array<Vector3, 8> corners;
    CornersOf(surface.box, surface.box + 3, corners);
    return TestPlaced(corners.data());
}

bool AcceptAllVisible() {
    Queue().partlyOutside = false;
    return true;
}

bool AcceptSurface(geometry::SurfaceRecord&) { return true; }

void InstallVisibilityTests(bool real) {
    VisibilityTests& tests = Queue().tests;
    tests.entity = real ? &TestEntityVisible : &AcceptAllVisible;
    tests.subtree = real ? &TestSubtreeVisible : &AcceptAllVisible;
    tests.surface = real ? &TestSurfaceVisible : &AcceptSurface;
}

}  // namespace orv::pipeline
