/*
 * Builds box-shaped meshes, drives the deferred updates by hand and checks the stored results
 * against a fresh recount. CheckAgainstTree walks each given subtree twice, children first:
 * Recompute rebuilds the boxes, CountBatches the triangle counters. Both write to one error
 * string, where the first mismatch stays. Stored boxes follow a change only after Step or a query
 * has run the pending updates, while Tick moves the frame counter that tells this tick's swept
 * boxes from older ones.
 */
#include "tests/scene/bounds/bounds_fixture.h"

#include <sstream>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/bounds/box_ops.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"

namespace orv::scene::test {
namespace {

// The corners of an invalid box carry no meaning, so they are left out of the text.
std::string Describe(const BoundingBoxRecord& b) {
    std::ostringstream s;
    if (b.valid == 0) return "invalid";
    s << "[" << b.low.x << " " << b.low.y << " " << b.low.z << " | " << b.high.x << " " << b.high.y << " " << b.high.z
      << "]";
    return s.str();
}

// Every kind other than a mesh is labelled a pivot; the address tells entities of the same label
// apart.
std::string Name(const EntityRecord& e) {
    std::ostringstream s;
    s << (e.kind == kKindMesh ? "mesh " : "pivot ") << static_cast<const void*>(&e);
    return s.str();
}

// An empty inner box fits into anything, even an empty outer one, so inner is tested first. For
// two valid boxes it is enough that both inner corners lie within the outer range on each axis.
bool Contains(const BoundingBoxRecord& outer, const BoundingBoxRecord& inner) {
    if (inner.valid == 0) return true;
    if (outer.valid == 0) return false;
    auto within = [](float lo, float v, float hi) {
        // The slack grows with the coordinates, as float rounding does: about 0.0001 near zero and
        // about 0.01 at 100.
        const float slack = 1e-4f * (1.0f + std::max(std::fabs(lo), std::fabs(hi)));
        return v >= lo - slack && v <= hi + slack;
    };
    return within(outer.low.x, inner.low.x, outer.high.x) && within(outer.low.y, inner.low.y, outer.high.y) &&
           within(outer.low.z, inner.low.z, outer.high.z) && within(outer.low.x, inner.high.x, outer.high.x) &&
           within(outer.low.y, inner.high.y, outer.high.y) && within(outer.low.z, inner.high.z, outer.high.z);
}

// The mesh's box in its own space. An entity that is no mesh, or whose box is absent or not valid,
// gives the default record, which counts as no box.
BoundingBoxRecord MeshBoxOf(EntityRecord& e) {
    BoundingBoxRecord out;
    geometry::MeshEntity* mesh = geometry::AsMesh(&e);
    if (mesh == nullptr || mesh->box == nullptr || !mesh->box->valid) return out;
    out.valid = 1;
    out.low = {mesh->box->low[0], mesh->box->low[1], mesh->box->low[2]};
    out.high = {mesh->box->high[0], mesh->box->high[1], mesh->box->high[2]};
    return out;
}

// Rebuilds the entity's transform from its previous position, rotation and scale, for checking
// sweeps. Scaling is the left factor and the position sits in row 3, so a point is scaled, then
// turned, then moved.
render::Matrix4x4 PreviousMatrix(const EntityRecord& e) {
    render::Matrix4x4 rotation;
    render::MatrixRotationEuler(rotation, e.previousRotation);
    render::Matrix4x4 scaling;
    render::Mat4Identity(scaling);
    scaling(0, 0) = e.previousScale.x;
    scaling(1, 1) = e.previousScale.y;
    scaling(2, 2) = e.previousScale.z;
    render::Matrix4x4 m;
    render::Mat3x3Multiply(m, scaling, rotation);
    // Written after the multiplication, which covers only the 3x3 part and does not supply the
    // position.
    m(3, 0) = e.previousPosition.x;
    m(3, 1) = e.previousPosition.y;
    m(3, 2) = e.previousPosition.z;
    m(3, 3) = 1.0f;
    return m;
}

// Reads the mesh set only; boxes in other sets are not checked by this file.
const BoundingBoxRecord& Stored(EntityRecord& e, int which) { return e.bounds[kSetMesh][which].box; }

// The entity's box in its parent's space, recomputed from its subtree; every stored box on the way
// is compared with its recomputation.
BoundingBlock Recompute(EntityRecord& e, std::string& error) {
    BoundingBoxRecord children;
    // Each child returns its box already in this entity's space, so the boxes can be merged
    // without another transform.
    ForEachChild(e, [&](EntityRecord& c) { MergeBoundingBox(children, Recompute(c, error).box); });
    // A wrong box below would make every box above it look wrong too, so the lowest mismatch is
    // the one reported. Later siblings also return here, before they could overwrite the text.
    if (!error.empty()) return {};
    if (!CompareBoundingBox(children, Stored(e, kBlockChildren))) {
        error = Name(e) + " children box " + Describe(Stored(e, kBlockChildren)) + ", recomputed " + Describe(children);
        return {};
    }
    BoundingBlock own;
    own.box = children;
    if (e.kind == kKindMesh) MergeBoundingBox(own.box, MeshBoxOf(e));
    BoundingBlock box;
    // Returns before the remaining comparisons, so only the children box of a top-level entity is
    // checked, and its result is an empty box.
    if (e.Parent() == nullptr) return box;  // a top-level entity keeps only its children boxes
    if (!CompareBoundingBox(own.box, Stored(e, kBlockOwn))) {
        error = Name(e) + " own box " + Describe(Stored(e, kBlockOwn)) + ", recomputed " + Describe(own.box);
        return {};
    }
    // Carries the own box into the parent's space: x from -1 to 1 on an entity at x = 5 becomes 4
    // to 6.
    TransformBox(own, box, GetEntLocalMatrix(e));
    if (!CompareBoundingBox(box.box, Stored(e, kBlockBox))) {
        error =
            Name(e) + " box in parent space " + Describe(Stored(e, kBlockBox)) + ", recomputed " + Describe(box.box);
        return {};
    }
    // A box swept in this tick covers the own box under the current and the previous transform.
    if (e.ownSweptStamp == FrameCounter()) {
        BoundingBlock previous;
        TransformBox(own, previous, PreviousMatrix(e));
        const BoundingBoxRecord& swept = Stored(e, kBlockSwept);
        // Containment, not equality: after a rotation the swept box comes from the cube of the
        // farthest corner and is larger than the two places together.
        if (!Contains(swept, box.box) || !Contains(swept, previous.box))
            error = Name(e) + " swept box " + Describe(swept) + " misses " + Describe(box.box) + " or " +
                    Describe(previous.box);
    }
    return box;
}

// What a subtree hands to its parent: the triangles it passes up, and whether it holds a batch
// root.
struct Recount {
    std::uint32_t carried = 0;
    bool hasRoot = false;
};

// Recounts the subtree bottom-up and compares each entity's counters with the result. A mesh of 63
// triangles passes up 63; at 64 it becomes a root, passes up 0 and adds 1 to its parent's rooted
// children.
Recount CountBatches(EntityRecord& e, std::string& error) {
    std::uint32_t children = 0;
    std::uint32_t rooted = 0;
    ForEachChild(e, [&](EntityRecord& c) {
        const Recount r = CountBatches(c, error);
        children += r.carried;
        rooted += r.hasRoot ? 1 : 0;
    });
    geometry::MeshEntity* mesh = geometry::AsMesh(&e);
    const std::uint32_t triangles = mesh != nullptr && mesh->meshData != nullptr ? mesh->meshData->triangleTotal : 0;
    const bool ownRoot = triangles >= 64;
    const std::uint32_t own = ownRoot ? 0 : triangles;
    // Two ways to become a root: a rooted child, or unrooted children that reach the mark
    // together, such as two of 40 triangles. In the second case the counter still has to hold the
    // sum of 80.
    const bool childrenRoot = rooted > 0 || children >= 64;
    const int roots = (ownRoot ? 1 : 0) + (childrenRoot ? 1 : 0);
    auto root = [](const BatchCounterRecord& r) { return (r.flags & kBatchRootFlag) != 0; };
    // Skipped once an error is set, so an earlier message, also one from Recompute, is kept. The
    // counting itself goes on.
    if (error.empty() && (e.ownBatch.triangles != own || root(e.ownBatch) != ownRoot ||
                          e.childrenBatch.triangles != children || root(e.childrenBatch) != childrenRoot ||
                          e.childrenBatch.rootedChildren != rooted || e.batchRootCount != roots)) {
        std::ostringstream s;
        s << Name(e) << " counters own " << e.ownBatch.triangles << (root(e.ownBatch) ? "R" : "") << " children "
          << e.childrenBatch.triangles << (root(e.childrenBatch) ? "R" : "") << " rooted "
          << e.childrenBatch.rootedChildren << " roots " << e.batchRootCount << "; recounted own " << own
          << (ownRoot ? "R" : "") << " children " << children << (childrenRoot ? "R" : "") << " rooted " << rooted
          << " roots " << roots;
        error = s.str();
    }
    // Either kind of root stops the whole amount: a mesh with 5 triangles above a rooted child
    // passes up 0, not 5.
    return {roots > 0 ? 0 : own + children, roots > 0};
}

}  // namespace

// Makes a mesh with one surface whose eight vertices are the corners of the box, and gives it the
// wanted number of triangles.
std::uintptr_t BoundsTest::BoxMesh(std::uintptr_t parent, Vector3 low, Vector3 high, std::uint32_t triangles) {
    const std::uintptr_t mesh = cmd.MakeMesh(parent);
    geometry::SurfaceRecord& surface = geometry::test::MeshesTest::S(cmd.MakeSurface(mesh, 0));
    // Bits 0, 1 and 2 of i choose the high or low end of x, y and z. For example i = 5 gives high
    // x, low y, high z.
    for (int i = 0; i < 8; ++i)
        AddVertex(surface, (i & 1) != 0 ? high.x : low.x, (i & 2) != 0 ? high.y : low.y, (i & 4) != 0 ? high.z : low.z);
    SetTriangles(surface, triangles);
    return mesh;
}

// Returns the surface at index 0, the one BoxMesh creates. The result is dereferenced unchecked,
// so the handle must be a mesh that has a surface.
geometry::SurfaceRecord& BoundsTest::Surface(std::uintptr_t mesh) {
    return *geometry::MeshSurfaceAt(*M(mesh).meshData, 0);
}

void BoundsTest::SetTriangles(geometry::SurfaceRecord& surface, std::uint32_t triangles) {
    // Room for the indices must exist before the loop writes them. A failure here leaves this
    // helper only; the calling test runs on.
    ASSERT_TRUE(geometry::ReserveSurfaceArrays(surface, surface.vertexCount, triangles));
    // All indices name vertex 0, so the triangles have no area. The tests need their number, not
    // their shape.
    for (std::uint32_t t = 0; t < triangles * 3; ++t) surface.indices[t] = 0;
    surface.triangleCount = triangles;
    // The count was written straight into the record, so it has to be passed on before the mesh's
    // total and the batch counters can follow.
    geometry::SyncSurfaceTriangleCount(surface);
}

void BoundsTest::Step() {
    // The main-loop step's calls, in its order, through the assembled engine's steps.
    host::EngineSubsystems& engine = host::Engine();
    // Surfaces come first, mesh boxes second and entity boxes last, because an entity's box is
    // built from mesh boxes and those from vertices.
    engine.DrainChangedSurfaces();
    engine.DrainDirtyMeshBounds();
    engine.ApplyDeferredEntityUpdates();
    // One step has to finish all pending work; a root still listed would leave stale boxes for the
    // checks that follow.
    EXPECT_EQ(DirtyRoots().first, nullptr);
}

// Only advances the counter and runs no updates. Movements after it belong to a new tick, and
// swept stamps from before no longer match.
void BoundsTest::Tick() { ++render::facade::Frame().frameCounter; }
std::uint32_t BoundsTest::Frame() { return render::facade::Frame().frameCounter; }

// Returns an empty string if all agrees, otherwise the first mismatch. The handles are used as
// record addresses, so the entities must be alive. Only their subtrees are walked, so a detached
// entity has to be listed itself.
std::string CheckAgainstTree(const std::vector<std::uintptr_t>& entities) {
    std::string error;
    for (std::uintptr_t h : entities) {
        EntityRecord& e = *reinterpret_cast<EntityRecord*>(h);
        Recompute(e, error);
        CountBatches(e, error);
        if (!error.empty()) break;
    }
    return error;
}

::testing::AssertionResult BoxIs(const BoundingBoxRecord& box, Vector3 low, Vector3 high, float tolerance) {
    // The limit is inclusive, so a tolerance of 0 asks for exactly equal values. An invalid box
    // fails whatever its corners hold.
    auto near = [tolerance](float a, float b) { return std::fabs(a - b) <= tolerance; };
    if (box.valid != 0 && near(box.low.x, low.x) && near(box.low.y, low.y) && near(box.low.z, low.z) &&
        near(box.high.x, high.x) && near(box.high.y, high.y) && near(box.high.z, high.z))
        return ::testing::AssertionSuccess();
    // Built only for the message, so that both boxes are printed in the same form.
    BoundingBoxRecord expected;
    expected.valid = 1;
    expected.low = low;
    expected.high = high;
    return ::testing::AssertionFailure() << "box " << Describe(box) << ", expected " << Describe(expected);
}

}  // namespace orv::scene::test
