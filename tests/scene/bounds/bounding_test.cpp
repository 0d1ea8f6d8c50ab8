// Bounding boxes through the deferred updates and the bounding query: a table of boxes after a
// scenario, when a change reaches a parent's box, and the batch counters at the 64-triangle mark.
#include <cmath>
#include <functional>

#include "geometry/meshes/mesh_entity.h"
#include "scene/bounds/deferred_updates.h"
#include "scene/entities/batch_counters.h"
#include "tests/scene/bounds/bounds_fixture.h"

namespace orv::scene::test {
namespace {

using Bounding = BoundsTest;

// Lets a scenario return either a box stored in the entity or one answered by the query, so that
// one comparison serves the whole table.
struct Result {
    BoundingBoxRecord box;
};

// Puts the query's two corners into a box record. The query reports no validity, so valid is set
// by hand; BoxIs would reject the box otherwise.
Result FromQuery(client::CommandCells& cmd, std::uintptr_t e, std::int32_t type, std::int32_t global) {
    // Filled with 9, a value no expected corner in the table has on all axes, so a query that
    // leaves its outputs alone cannot pass for one that answers zeros.
    float low[3] = {9, 9, 9};
    float high[3] = {9, 9, 9};
    cmd.GetEntBoundingEx(e, low, high, type, 0, global);
    Result r;
    r.box.valid = 1;
    r.box.low = {low[0], low[1], low[2]};
    r.box.high = {high[0], high[1], high[2]};
    return r;
}

// Each scenario builds its own entities and returns one box for the table's corners. Further
// expectations inside a scenario cover what a single box cannot show.
TEST_F(Bounding, BoxesAfterEachScenario) {
    struct Case {
        const char* name;
        // A std::function, because the scenarios capture the fixture to reach cmd, Step and Box,
        // which a plain function pointer could not hold.
        std::function<Result()> run;
        Vector3 low;
        Vector3 high;
    };
    const Vector3 unitLow{-1, -1, -1};
    const Vector3 unitHigh{1, 1, 1};
    const Case cases[] = {
        {"a pivot with no mesh below gives zeros, local and global",
         [&] {
             const std::uintptr_t pivot = cmd.MakePivot(0);
             const std::uintptr_t child = cmd.MakePivot(pivot);
             cmd.PositionEnt(pivot, 3, 4, 5, 0);
             Step();
             // An empty subtree is stored as an invalid box, not as one of zeros. The zeros appear
             // only in the query's answer, even with the pivot at (3, 4, 5).
             EXPECT_EQ(Box(pivot, kBlockChildren).valid, 0);
             EXPECT_EQ(Box(child, kBlockBox).valid, 0);
             const Result global = FromQuery(cmd, pivot, 2, 1);
             EXPECT_TRUE(BoxIs(global.box, {0, 0, 0}, {0, 0, 0}, 0));
             return FromQuery(cmd, pivot, 2, 0);
         },
         {0, 0, 0},
         {0, 0, 0}},
        {"a mesh moved within a tick sweeps over both places",
         [&] {
             // The mesh gets a parent because a top-level entity keeps only its children boxes, so
             // there would be no swept box to read.
             const std::uintptr_t mesh = BoxMesh(cmd.MakePivot(0), unitLow, unitHigh);
             Step();
             // The first Step settles the box at the origin, and Tick then opens a new tick for
             // the move. The swept box joins x from -1 to 1 with x from 4 to 6, giving -1 to 6.
             Tick();
             cmd.PositionEnt(mesh, 5, 0, 0, 0);
             Step();
             EXPECT_TRUE(BoxIs(Box(mesh, kBlockBox), {4, -1, -1}, {6, 1, 1}));
             return Result{Box(mesh, kBlockSwept)};
         },
         {-1, -1, -1},
         {6, 1, 1}},
        {"after ResetEnt the swept box covers only the new place",
         [&] {
             const std::uintptr_t mesh = BoxMesh(cmd.MakePivot(0), unitLow, unitHigh);
             Step();
             Tick();
             cmd.PositionEnt(mesh, 5, 0, 0, 0);
             // The reset comes after the move and before the step, so the sweep starts at the new
             // place: x runs from 4 to 6 instead of from -1.
             cmd.ResetEnt(mesh, 0);
             Step();
             return Result{Box(mesh, kBlockSwept)};
         },
         {4, -1, -1},
         {6, 1, 1}},
        {"a rotation within a tick makes the swept source the cube of the farthest corner",
         [&] {
             // The farthest corner (1, 2, 2) lies 3 from the origin.
             const std::uintptr_t mesh = BoxMesh(cmd.MakePivot(0), {0, 0, 0}, {1, 2, 2});
             Step();
             Tick();
             cmd.RotateEnt(mesh, 0, 30, 0, 0);
             Step();
             // The cube turned by 30 degrees of yaw: 3 (cos 30 + sin 30) across x and z.
             const float reach = 3.0f * (std::cos(0.5235988f) + std::sin(0.5235988f));
             // The reach is 3 * (0.866 + 0.5), about 4.098. Height stays at 3, since yaw turns
             // about the y axis.
             EXPECT_TRUE(BoxIs(Box(mesh, kBlockSwept), {-reach, -3, -reach}, {reach, 3, reach}));
             return Result{Box(mesh, kBlockSweptSource)};
         },
         {-3, -3, -3},
         {3, 3, 3}},
        {"a rotation in an earlier tick leaves the swept source the own box",
         [&] {
             const std::uintptr_t mesh = BoxMesh(cmd.MakePivot(0), {0, 0, 0}, {1, 2, 2});
             // Turned and stepped before Tick, so the new tick holds a move alone. The source then
             // stays the box from (0, 0, 0) to (1, 2, 2) and does not grow to the cube.
             cmd.RotateEnt(mesh, 0, 30, 0, 0);
             Step();
             Tick();
             cmd.PositionEnt(mesh, 1, 0, 0, 0);
             Step();
             return Result{Box(mesh, kBlockSweptSource)};
         },
         {0, 0, 0},
         {1, 2, 2}},
        {"global bounding of a mesh turned 90 degrees is the hull of its turned corners",
         [&] {
             const std::uintptr_t mesh = BoxMesh(0, {0, 0, 0}, {1, 2, 3});
             cmd.RotateEnt(mesh, 0, 90, 0, 0);
             cmd.PositionEnt(mesh, 10, 0, 0, 0);
             const Result r = FromQuery(cmd, mesh, 2, 1);
             // Turning can swap the ends of an axis: the corner at x = 1 goes to z = -1. Low and
             // high must be chosen again after the turn, not carried over from the old corners.
             EXPECT_LE(r.box.low.x, r.box.high.x);
             EXPECT_LE(r.box.low.z, r.box.high.z);
             // The single-value getters take the same type and global arguments as the full query
             // and must agree with it exactly.
             EXPECT_EQ(cmd.GetEntBoundingLowZ(mesh, 2, 0, 1), r.box.low.z);
             EXPECT_EQ(cmd.GetEntBoundingHighX(mesh, 2, 0, 1), r.box.high.x);
             return r;
         },
         // Yaw 90 turns +z onto +x and +x onto -z.
         {10, 0, -1},
         {13, 2, 0}},
        {"the mesh's own box without children, not widened to the origin",
         [&] {
             // A merge that started from a zero box instead of an empty one would give a low
             // corner of (0, 0, 0) here.
             return FromQuery(cmd, BoxMesh(0, {2, 3, 4}, {5, 6, 7}), 2, 0);
         },
         {2, 3, 4},
         {5, 6, 7}},
        {"a pivot's box is its children's in its own space",
         [&] {
             const std::uintptr_t pivot = cmd.MakePivot(0);
             cmd.PositionEnt(pivot, 100, 0, 0, 0);
             const std::uintptr_t mesh = BoxMesh(pivot, unitLow, unitHigh);
             cmd.PositionEnt(mesh, 0, 3, 0, 0);
             cmd.ScaleEnt(mesh, 2, 1, 1);
             // The pivot's own x of 100 does not show in its local box. The mesh's scale turns x
             // from -1..1 into -2..2, and its position turns y into 3 - 1 = 2 to 3 + 1 = 4.
             return FromQuery(cmd, pivot, 2, 0);
         },
         {-2, 2, -1},
         {2, 4, 1}},
        {"a type that names no set gives zeros",
         [&] { return FromQuery(cmd, BoxMesh(0, unitLow, unitHigh), 3, 0); },
         {0, 0, 0},
         {0, 0, 0}},
    };
    // The scenarios run in one scene and leave their entities behind, so a new one should build
    // what it measures and not count on an empty world.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = c.run();
        EXPECT_TRUE(BoxIs(r.box, c.low, c.high));
    }
}

TEST_F(Bounding, AGrowingChildReachesItsParentAtTheNextStepUnlessAQueryForcesIt) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t mesh = BoxMesh(pivot, {-1, -1, -1}, {1, 1, 1});
    Step();
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildren), {-1, -1, -1}, {1, 1, 1}));

    // Raises the mesh's top from 1 to 5. The parent's stored box keeps the old height until the
    // deferred updates run.
    AddVertex(Surface(mesh), 0, 5, 0);
    EXPECT_EQ(Box(pivot, kBlockChildren).high.y, 1.0f) << "nothing is recomputed before the step";
    Step();
    EXPECT_EQ(Box(pivot, kBlockChildren).high.y, 5.0f);

    AddVertex(Surface(mesh), 0, 9, 0);
    EXPECT_EQ(Box(pivot, kBlockChildren).high.y, 5.0f);
    // No Step is called here. The query itself brings the pivot up to date, and the stored box
    // read afterwards has to show the same 9.
    EXPECT_EQ(cmd.GetEntBoundingHighY(pivot, 2, 0, 0), 9.0f) << "the query flushes what is pending";
    EXPECT_EQ(Box(pivot, kBlockChildren).high.y, 9.0f);

    // A child that leaves takes its box with it; one that arrives brings its own.
    cmd.SetEntParent(mesh, 0, 1);
    Step();
    EXPECT_EQ(Box(pivot, kBlockChildren).valid, 0);
    // By now the mesh reaches from y = -1 to y = 9, so moving it by 10 gives the 9 to 19 expected
    // after it returns to the pivot.
    cmd.PositionEnt(mesh, 0, 10, 0, 0);
    Step();
    cmd.SetEntParent(mesh, pivot, 0);
    Step();
    EXPECT_TRUE(BoxIs(Box(pivot, kBlockChildren), {-1, 9, -1}, {1, 19, 1}));
    EXPECT_EQ(CheckAgainstTree({pivot}), "");
}

TEST_F(Bounding, SixtyFourTrianglesMakeBatchRootsUpToTheTop) {
    const std::uintptr_t top = cmd.MakePivot(0);
    const std::uintptr_t pivot = cmd.MakePivot(top);
    const std::uintptr_t mesh = BoxMesh(pivot, {0, 0, 0}, {1, 1, 1}, 63);
    // Tests the root bit alone, so other bits in flags do not affect the result.
    auto root = [](const BatchCounterRecord& r) { return (r.flags & kBatchRootFlag) != 0; };
    struct Stage {
        const char* name;
        std::function<void()> change;
        bool roots;
        // Triangles the top's children counter should hold. A root passes nothing upward, hence 0
        // at 64 triangles but 63 just below the mark.
        std::uint32_t topCount;
    };
    const Stage stages[] = {
        {"63 triangles mark nothing", [] {}, false, 63},
        {"the 64th marks the mesh and every ancestor", [&] { SetTriangles(Surface(mesh), 64); }, true, 0},
        {"more stay roots", [&] { SetTriangles(Surface(mesh), 80); }, true, 0},
        {"back to 63 releases them", [&] { SetTriangles(Surface(mesh), 63); }, false, 63},
        {"a relink carries the count away", [&] { cmd.SetEntParent(mesh, 0, 1); }, false, 0},
        {"and back", [&] { cmd.SetEntParent(mesh, pivot, 1); }, false, 63},
    };
    // The stages build on one another, so their order matters. No Step runs between a change and
    // its checks: the counters have to follow at once.
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(root(E(mesh).ownBatch), s.roots);
        EXPECT_EQ(root(E(pivot).childrenBatch), s.roots);
        EXPECT_EQ(root(E(top).childrenBatch), s.roots);
        // A pivot has no triangles of its own, so it can be a root only through its children
        // counter.
        EXPECT_FALSE(root(E(pivot).ownBatch));
        EXPECT_EQ(E(top).childrenBatch.triangles, s.topCount);
        // The mesh is listed beside the top because it leaves the top's subtree in the relink
        // stage and would go unchecked there.
        EXPECT_EQ(CheckAgainstTree({top, mesh}), "");
    }
}

TEST_F(Bounding, AChildrenCounterStaysARootWhileAnyChildHoldsOne) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t big = BoxMesh(pivot, {0, 0, 0}, {1, 1, 1}, 64);
    const std::uintptr_t small = BoxMesh(pivot, {0, 0, 0}, {1, 1, 1}, 5);
    const std::uintptr_t many = BoxMesh(pivot, {0, 0, 0}, {1, 1, 1}, 70);
    // The children with 64 and 70 triangles are roots; the one with 5 is not.
    EXPECT_EQ(E(pivot).childrenBatch.rootedChildren, 2u);
    // A small child's loss does not release the root that the big ones hold.
    SetTriangles(Surface(small), 4);
    EXPECT_NE(E(pivot).childrenBatch.flags & kBatchRootFlag, 0u);
    EXPECT_EQ(E(pivot).batchRootCount, 1);
    // One of the two roots falls below the mark. The child with 70 triangles still holds the
    // pivot's flag.
    SetTriangles(Surface(big), 10);
    EXPECT_NE(E(pivot).childrenBatch.flags & kBatchRootFlag, 0u);
    EXPECT_EQ(CheckAgainstTree({pivot}), "");
    // With the last rooted child gone, 10 + 4 = 14 triangles remain, which is below 64, so the
    // pivot's flag and root count both clear.
    cmd.KillEnt(many);
    EXPECT_EQ(E(pivot).childrenBatch.flags & kBatchRootFlag, 0u);
    EXPECT_EQ(E(pivot).childrenBatch.triangles, 14u);
    EXPECT_EQ(E(pivot).batchRootCount, 0);
    // An instance joining a geometry that already has 64 triangles is rooted once: releasing it
    // releases its ancestors too.
    const std::uintptr_t source = BoxMesh(0, {0, 0, 0}, {1, 1, 1}, 64);
    auto* instance = new geometry::MeshEntity();
    ASSERT_TRUE(InitEntity(*instance, kKindMesh, nullptr, false));
    cmd.SetEntParent(H(instance), pivot, 0);
    // The instance uses the source's mesh data, so it arrives with 64 triangles at once instead of
    // growing past the mark.
    ASSERT_TRUE(geometry::ShareMeshDataWithCopy(*instance, M(source)));
    instance->setVisible(*instance, true);
    EXPECT_EQ(instance->batchRootCount, 1);
    EXPECT_EQ(E(pivot).batchRootCount, 1);
    EXPECT_EQ(CheckAgainstTree({pivot, source}), "");
    // Changed through the source, yet the instance must follow, as both use the same data. The
    // pivot then holds 10 + 4 + 20 = 34.
    SetTriangles(Surface(source), 20);
    EXPECT_EQ(instance->batchRootCount, 0);
    EXPECT_EQ(E(pivot).batchRootCount, 0);
    EXPECT_EQ(E(pivot).childrenBatch.triangles, 34u);
    EXPECT_EQ(CheckAgainstTree({pivot, source}), "");
}

}  // namespace
}  // namespace orv::scene::test
