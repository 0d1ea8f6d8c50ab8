#include "pipeline/queue/visibility_tests.h"

#include <array>
#include <cmath>
#include <cstring>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "pipeline/draw/tested_matrices.h"
#include "pipeline/queue/item_queue.h"
#include "pipeline/queue/renderer_state.h"
#include "scene/entities/entity_record.h"
#include "scene/scene_state.h"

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

bool TestCornersOneByOne(const Vector3* corners, const Matrix4x4& renderMatrix, const Matrix4x4& projection,
                         float farRange, bool& partlyOutside) {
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

// The quick test's verdicts: every corner inside every plane, every corner outside one same plane,
// or too close to a plane to tell without the corners.
enum class QuickVerdict { kInside, kOutside, kUnsure };

// How far from a plane, relative to the size of the terms the corner test adds up, a box must lie
// for the quick test to settle it: far above the rounding of either computation (a few units in
// the last place of single precision), so that the quick verdict is always the corner test's. The
// absolute part covers numbers so small that they lose precision.
constexpr float kQuickMargin = 1e-4f;
constexpr float kQuickFloor = 1e-30f;

// The six planes of a projection as a . p + b >= 0 for a view-space point p (near, far, then right,
// left, top and bottom against the side value), with the margin as a function of the size of p:
// m . |p| + mb. Two more planes that every box lies inside make eight, so that the loops over
// them run in whole vector registers.
constexpr int kQuickPlanes = 8;
struct QuickPlanes {
    Matrix4x4 projection{};
    float farRange = 0.0f;
    bool valid = false;
    alignas(32) float a[3][kQuickPlanes];
    alignas(32) float absA[3][kQuickPlanes];
    alignas(32) float b[kQuickPlanes];
    alignas(32) float m[3][kQuickPlanes];
    alignas(32) float mb[kQuickPlanes];
};

// The planes of the last projection tested: a camera's boxes are all tested through one.
QuickPlanes g_planes;

const QuickPlanes& PlanesOf(const Matrix4x4& projection, float farRange) {
    QuickPlanes& planes = g_planes;
    if (planes.valid && planes.farRange == farRange &&
        std::memcmp(&planes.projection, &projection, sizeof projection) == 0)
        return planes;
    planes.projection = projection;
    planes.farRange = farRange;
    planes.valid = true;
    const bool perspective = projection(2, 3) != 0.0f;
    const float depth = perspective ? farRange : 1.0f;
    const float t0 = projection(3, 0), t1 = projection(3, 1), t2 = projection(3, 2);
    for (int i = 0; i < 3; ++i) {
        const float c0 = projection(i, 0), c1 = projection(i, 1), c2 = projection(i, 2);
        const float side = perspective ? c2 : 0.0f;
        const float a[kQuickPlanes] = {c2, -c2, side - c0, side + c0, side - c1, side + c1, 0.0f, 0.0f};
        // The sizes of what the corner test's own sums reach for a plane: its depth, or the depth
        // and the side coordinate.
        const float reach[kQuickPlanes] = {std::fabs(c2),
                                           std::fabs(c2),
                                           std::fabs(c0) + std::fabs(side),
                                           std::fabs(c0) + std::fabs(side),
                                           std::fabs(c1) + std::fabs(side),
                                           std::fabs(c1) + std::fabs(side),
                                           0.0f,
                                           0.0f};
        for (int k = 0; k < kQuickPlanes; ++k) {
            planes.a[i][k] = a[k];
            planes.absA[i][k] = std::fabs(a[k]);
            planes.m[i][k] = reach[k] * kQuickMargin;
        }
    }
    const float sideConstant = perspective ? 0.0f : 1.0f;
    const float sideSize = perspective ? 2.0f * std::fabs(t2) : 1.0f;
    const float b[kQuickPlanes] = {
        t2, depth - t2, sideConstant - t0, sideConstant + t0, sideConstant - t1, sideConstant + t1, 1.0f, 1.0f};
    const float sizeB[kQuickPlanes] = {std::fabs(t2),
                                       std::fabs(depth) + std::fabs(t2),
                                       std::fabs(t0) + sideSize,
                                       std::fabs(t0) + sideSize,
                                       std::fabs(t1) + sideSize,
                                       std::fabs(t1) + sideSize,
                                       0.0f,
                                       0.0f};
    for (int k = 0; k < kQuickPlanes; ++k) {
        planes.b[k] = b[k];
        planes.mb[k] = sizeB[k] * kQuickMargin + kQuickFloor;
    }
    return planes;
}

// The box as a centre and half extent in its space, placed in view space by the render matrix as
// an axis-aligned box (which holds the placed box), and compared with the planes of the projection
// as linear functions of the view-space point. A NaN or infinity anywhere makes it unsure.
QuickVerdict QuickBoxTest(const float low[3], const float high[3], const Matrix4x4& m, const Matrix4x4& projection,
                          float farRange) {
    const QuickPlanes& planes = PlanesOf(projection, farRange);
    float centre[3], half[3], reach[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = (low[k] + high[k]) * 0.5f;
        half[k] = (high[k] - low[k]) * 0.5f;
        const float l = std::fabs(low[k]), h = std::fabs(high[k]);
        reach[k] = l > h ? l : h;
    }
    // The view-space centre, half extent and a bound on the size of the view-space corners.
    float viewCentre[3], viewHalf[3], viewSize[3];
    for (int i = 0; i < 3; ++i) {
        const float a0 = std::fabs(m(0, i)), a1 = std::fabs(m(1, i)), a2 = std::fabs(m(2, i));
        viewCentre[i] = centre[0] * m(0, i) + centre[1] * m(1, i) + centre[2] * m(2, i) + m(3, i);
        viewHalf[i] = half[0] * a0 + half[1] * a1 + half[2] * a2;
        viewSize[i] = reach[0] * a0 + reach[1] * a1 + reach[2] * a2 + std::fabs(m(3, i));
    }
    // Counted without branches, so that the planes go through in vector registers.
    int outside = 0, unsure = 0;
    for (int k = 0; k < kQuickPlanes; ++k) {
        const float atCentre = planes.a[0][k] * viewCentre[0] + planes.a[1][k] * viewCentre[1] +
                               planes.a[2][k] * viewCentre[2] + planes.b[k];
        const float spread =
            planes.absA[0][k] * viewHalf[0] + planes.absA[1][k] * viewHalf[1] + planes.absA[2][k] * viewHalf[2];
        const float margin =
            planes.m[0][k] * viewSize[0] + planes.m[1][k] * viewSize[1] + planes.m[2][k] * viewSize[2] + planes.mb[k];
        // Written so that a NaN fails both comparisons.
        outside += atCentre + spread < -margin ? 1 : 0;
        unsure += atCentre - spread > margin ? 0 : 1;
    }
    if (outside != 0) return QuickVerdict::kOutside;
    return unsure == 0 ? QuickVerdict::kInside : QuickVerdict::kUnsure;
}

void CornersOf(const float low[3], const float high[3], std::array<Vector3, 8>& corners) {
    for (int k = 0; k < 8; ++k) corners[static_cast<std::size_t>(k)] = BoxCorner(low, high, k);
}

// The current entity's box through the current camera.
bool TestPlaced(const float low[3], const float high[3]) {
    const FrameRenderState& frame = Renderer();
    return TestBoxVisible(low, high, RefreshRenderMatrix(), frame.matrices.slots[render::core::kCameraProjection],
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
    switch (QuickBoxTest(low, high, renderMatrix, projection, farRange)) {
        case QuickVerdict::kInside:
            partlyOutside = false;
            return true;
        case QuickVerdict::kOutside:
            partlyOutside = true;
            return false;
        case QuickVerdict::kUnsure:
            break;
    }
    return TestBoxCornerByCorner(low, high, renderMatrix, projection, farRange, partlyOutside);
}

bool TestBoxCornerByCorner(const float low[3], const float high[3], const Matrix4x4& renderMatrix,
                           const Matrix4x4& projection, float farRange, bool& partlyOutside) {
    std::array<Vector3, 8> corners;
    CornersOf(low, high, corners);
    return TestCornersOneByOne(corners.data(), renderMatrix, projection, farRange, partlyOutside);
}

scene::BoundingBlock& SubtreeBlock(scene::EntityRecord& entity) {
    auto& set = entity.bounds[scene::kSetMesh];
    const bool swept = entity.frameStamps[scene::kStampSweptBox] == scene::FrameCounter();
    return set[swept ? scene::kBlockSweptSource : scene::kBlockOwn];
}

const Matrix4x4& RefreshRenderMatrix() { return RefreshTestedRenderMatrix(*Queue().entity); }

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
    return TestPlaced(box->low, box->high);
}

bool TestSubtreeVisible() {
    scene::EntityRecord& entity = *Queue().entity;
    if (FrustumTestOff(entity)) return true;
    scene::BoundingBlock& block = SubtreeBlock(entity);
    if (entity.Parent() == nullptr || block.box.valid == 0) {
        RefreshRenderMatrix();
        return UnknownBox();
    }
    const float low[3] = {block.box.low.x, block.box.low.y, block.box.low.z};
    const float high[3] = {block.box.high.x, block.box.high.y, block.box.high.z};
    return TestPlaced(low, high);
}

bool TestSurfaceVisible(geometry::SurfaceRecord& surface) {
    if (!surface.boundsValid || surface.boundsStale) {
        RefreshRenderMatrix();
        return UnknownBox();
    }
    return TestPlaced(surface.box, surface.box + 3);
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
