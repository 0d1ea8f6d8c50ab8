// Editing through the commands: adding with its limits and block growth, removing triangles and
// vertices (with the skinned-vertex bits), merging and its limits, the whole-surface transforms and
// flipping.
#include "geometry/editing/surface_editing.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

using Editing = MeshesTest;
using Triangles = std::vector<std::array<int, 3>>;

// Vertices at x = 0, 1, 2, ... and the triangles given, all through the commands.
std::uintptr_t Build(client::CommandCells& cmd, std::uint32_t vertices, const Triangles& triangles) {
    const std::uintptr_t surface = cmd.MakeSurface(0, 0);
    // The x position records the original number of the vertex, so after a removal Xs shows which
    // ones survived and in what order.
    for (std::uint32_t i = 0; i < vertices; ++i)
        cmd.AddSurfaceVertex(surface, static_cast<float>(i), 0.0f, 0.0f, 0.0f, 0.0f);
    // Triangles come last because their indices are checked against the current vertex count. The
    // result is not checked here, so a triangle with a bad index would simply be missing from the
    // surface.
    for (const auto& t : triangles) cmd.AddSurfaceTriangle(surface, t[0], t[1], t[2]);
    return surface;
}

Triangles TrianglesOf(client::CommandCells& cmd, std::uintptr_t surface) {
    Triangles out;
    // Reads through the commands instead of the index array, so the tests compare what a program
    // would get. Order and winding are kept, which the flip and removal tests depend on.
    for (int t = 0; t < cmd.GetSurfaceTriangleCount(surface); ++t)
        out.push_back({cmd.GetSurfaceTriangleVertex(surface, t, 0), cmd.GetSurfaceTriangleVertex(surface, t, 1),
                       cmd.GetSurfaceTriangleVertex(surface, t, 2)});
    return out;
}

std::vector<float> Xs(client::CommandCells& cmd, std::uintptr_t surface) {
    std::vector<float> out;
    for (int v = 0; v < cmd.GetSurfaceVertexCount(surface); ++v) out.push_back(cmd.GetVertexPosX(surface, v));
    return out;
}

// Marks vertices as skinned on the CPU the way the bone code keeps the bits (vertex count / 32 + 1
// words).
void MarkSkinned(SurfaceRecord& s, std::initializer_list<std::uint32_t> vertices) {
    // The zeroed array is handed to the record and not freed here, and an earlier pointer would be
    // overwritten, so mark a surface once. 40 vertices take 2 words and 64 take 3.
    s.skinnedVertexBits = static_cast<std::uint32_t*>(std::calloc(s.vertexCount / 32 + 1, 4));
    // Vertex 33 is bit 1 of word 1. The numbers must be below the vertex count and without
    // duplicates, since the count on the next line is simply the length of the list.
    for (std::uint32_t v : vertices) s.skinnedVertexBits[v / 32] |= 1u << (v % 32);
    s.skinnedVertexCount = static_cast<std::uint32_t>(vertices.size());
}

std::vector<std::uint32_t> SkinnedOf(const SurfaceRecord& s) {
    std::vector<std::uint32_t> out;
    // A null array gives an empty list, the same as an array without a set bit, so a test that
    // cares about the difference must look at the pointer as well.
    for (std::uint32_t v = 0; s.skinnedVertexBits != nullptr && v < s.vertexCount; ++v)
        if ((s.skinnedVertexBits[v / 32] >> (v % 32)) & 1u) out.push_back(v);
    return out;
}

TEST_F(Editing, AddingChecksIndicesAndGrowsTheArraysInBlocksOfTen) {
    const std::uintptr_t surface = Build(cmd, 3, {});
    SurfaceRecord& s = S(surface);
    // An index equal to the vertex count, negative (unsigned) or past 16 bits fails; the count stays.
    for (auto bad : Triangles{{0, 1, 3}, {-1, 1, 2}, {65536, 1, 2}, {0, 70000, 1}})
        EXPECT_EQ(cmd.AddSurfaceTriangle(surface, bad[0], bad[1], bad[2]), 0);
    // Capacity is counted in blocks of ten, and a refused addition must not allocate one.
    EXPECT_EQ(s.triangleCapacity, 0u);
    // The index array is allocated at the 1st addition (1 block) and grows at the 10th (2 blocks).
    std::vector<std::uint32_t> capacities;
    for (int t = 1; t <= 11; ++t) {
        EXPECT_EQ(cmd.AddSurfaceTriangle(surface, 0, 1, 2), t);
        capacities.push_back(s.triangleCapacity);
    }
    // These are the values of count / 10 + 1: 9 triangles give 1, 10 give 2. The array therefore
    // grows when the tenth triangle fills the block, one addition before the room is needed.
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
    // Eleven triangles make 0 to 10 the valid numbers, and corners run from 0 to 2. Anything
    // outside reads as -1, while the last corner of triangle 10 still gives its vertex.
    EXPECT_EQ(cmd.GetSurfaceTriangleVertex(surface, 11, 0), -1);
    EXPECT_EQ(cmd.GetSurfaceTriangleVertex(surface, 0, 3), -1);
    EXPECT_EQ(cmd.GetSurfaceTriangleVertex(surface, -1, 0), -1);
    EXPECT_EQ(cmd.GetSurfaceTriangleVertex(surface, 10, 2), 2);
    // Locked data: additions and removals report success and change nothing.
    cmd.LockSurfaceData(surface, 1);
    EXPECT_EQ(cmd.AddSurfaceVertex(surface, 1, 2, 3, 0, 0), 3);
    EXPECT_EQ(cmd.AddSurfaceTriangle(surface, 0, 1, 2), 11);
    EXPECT_EQ(cmd.RemoveSurfaceVertex(surface, 0), 3);
    EXPECT_EQ(cmd.RemoveSurfaceTriangle(surface, 0), 11);
    // The function beneath the command also answers true on locked data, so true does not prove
    // that a triangle was added.
    EXPECT_TRUE(AddSurfaceTriangles(s, 0, 1, 2, 1, nullptr));
    cmd.LockSurfaceData(surface, 0);
    // Unlocked, a number equal to the count is out of range: the removal does nothing and returns
    // the present total.
    EXPECT_EQ(cmd.RemoveSurfaceTriangle(surface, 11), 11);
    EXPECT_EQ(cmd.RemoveSurfaceVertex(surface, 3), 3);
}

TEST_F(Editing, RemovingAVertexTakesItsTrianglesAndRenumbersTheRest) {
    struct Case {
        const char* what;
        std::uint32_t vertices;
        Triangles before;
        int removed;
        Triangles after;
        std::vector<float> xs;
    };
    // Two things happen to the triangles. Removing vertex 2 in the third case drops (0,1,2) and
    // (2,3,4), which use it, and lowers the higher indices of the remaining one, so (0,3,4)
    // becomes (0,2,3).
    const Case cases[] = {
        {"a quad whose triangles both use it", 4, {{0, 1, 2}, {0, 2, 3}}, 0, {}, {1, 2, 3}},
        {"one triangle uses it", 4, {{0, 1, 2}, {1, 2, 3}}, 0, {{0, 1, 2}}, {1, 2, 3}},
        {"the middle of three triangles", 5, {{0, 1, 2}, {2, 3, 4}, {0, 3, 4}}, 2, {{0, 2, 3}}, {0, 1, 3, 4}},
        {"no triangle uses it", 4, {{0, 1, 2}}, 3, {{0, 1, 2}}, {0, 1, 2}},
        {"past the end", 3, {{0, 1, 2}}, 3, {{0, 1, 2}}, {0, 1, 2}},
        {"negative", 3, {{0, 1, 2}}, -1, {{0, 1, 2}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t surface = Build(cmd, c.vertices, c.before);
        // The expected return value is the number of surviving positions: one less than before for
        // a valid vertex, the old count for a number out of range.
        EXPECT_EQ(cmd.RemoveSurfaceVertex(surface, c.removed), static_cast<std::int32_t>(c.xs.size()));
        EXPECT_EQ(TrianglesOf(cmd, surface), c.after);
        EXPECT_EQ(Xs(cmd, surface), c.xs);
        cmd.KillSurface(surface);
    }
    // Removing triangles: the later ones move down.
    const std::uintptr_t surface = Build(cmd, 4, {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}});
    EXPECT_EQ(cmd.RemoveSurfaceTriangle(surface, 1), 2);
    EXPECT_EQ(TrianglesOf(cmd, surface), (Triangles{{0, 1, 2}, {2, 3, 0}}));
    // Two triangles are left, so 2 is now one past the end and nothing is removed.
    EXPECT_EQ(cmd.RemoveSurfaceTriangle(surface, 2), 2);
    EXPECT_EQ(cmd.RemoveSurfaceTriangle(surface, -1), 2);
}

TEST_F(Editing, RemovingAVertexTakesItsSkinnedBitOut) {
    struct Case {
        const char* what;
        std::uint32_t vertices;
        std::initializer_list<std::uint32_t> marked;
        std::uint32_t removed;
        std::vector<std::uint32_t> after;  // empty: the bits are gone
    };
    // Bits above the removed vertex drop by one, those below stay. In the first case 32 becomes
    // 31, moving from bit 0 of the second word to bit 31 of the first. In the fourth the count
    // goes from 64 to 63, and 63 / 32 + 1 needs 2 words where 3 were used.
    const Case cases[] = {
        {"later bits move down across a word", 40, {3, 31, 32, 39}, 5, {3, 30, 31, 38}},
        {"the removed vertex's own bit", 40, {3, 5, 33}, 5, {3, 32}},
        {"the only marked vertex", 40, {7}, 7, {}},
        {"a count of 64 moves into fewer words", 64, {0, 62, 63}, 1, {0, 61, 62}},
        {"bit 31 pulls bit 32 down", 34, {1, 32}, 31, {1, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t surface = Build(cmd, c.vertices, {});
        SurfaceRecord& s = S(surface);
        MarkSkinned(s, c.marked);
        EXPECT_EQ(cmd.RemoveSurfaceVertex(surface, static_cast<std::int32_t>(c.removed)),
                  static_cast<std::int32_t>(c.vertices - 1));
        EXPECT_EQ(SkinnedOf(s), c.after);
        EXPECT_EQ(s.skinnedVertexCount, c.after.size());
        // The array is given up together with the last mark, so a null pointer means that no
        // vertex is skinned.
        EXPECT_EQ(s.skinnedVertexBits == nullptr, c.after.empty());
        // An added vertex starts unmarked.
        cmd.AddSurfaceVertex(surface, 0, 0, 0, 0, 0);
        // In the fourth case the count returns from 63 to 64 and the array needs its third word
        // again. The new vertex must read as unmarked there, and where the array was given up it
        // must stay so.
        EXPECT_EQ(SkinnedOf(s), c.after);
        cmd.KillSurface(surface);
    }
}

TEST_F(Editing, MergingAppendsTheSourceWithinTheLimits) {
    struct Case {
        const char* what;
        std::uint32_t vertices, otherVertices;
        std::uint32_t triangles, otherTriangles;
        bool merges;
    };
    // The limit applies to the sums: 32,767 + 32,767 = 65,534 merges, one more does not, and
    // triangles follow the same number. 40,000 + 40,000 would look small (14,464) if it were cut
    // to 16 bits before the check.
    const Case cases[] = {
        {"small", 3, 4, 1, 2, true},
        {"vertices exactly at 65,534", 32767, 32767, 1, 1, true},
        {"vertices one past", 32767, 32768, 1, 1, false},
        {"40,000 and 40,000", 40000, 40000, 0, 0, false},
        {"triangles one past", 3, 3, 32767, 32768, false},
        {"triangles exactly at 65,534", 3, 3, 32767, 32767, true},
        {"an empty source", 3, 0, 1, 0, false},
        {"only vertices", 3, 2, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t a = cmd.MakeSurface(0, 0);
        const std::uintptr_t b = cmd.MakeSurface(0, 0);
        // Straight into the arrays: these counts pass what adding may build quickly.
        for (auto [surface, n, t] :
             {std::tuple{a, c.vertices, c.triangles}, std::tuple{b, c.otherVertices, c.otherTriangles}}) {
            SurfaceRecord& s = S(surface);
            // Reserving makes room but the counts are set by hand further down, after the contents
            // are written.
            ASSERT_TRUE(ReserveSurfaceArrays(s, n, t));
            for (std::uint32_t i = 0; i < n; ++i) {
                std::memset(&s.vertices[i], 0, sizeof(EngineVertex));
                s.vertices[i].position[0] = static_cast<float>(i);
                // Opaque, so neither surface has an alpha vertex until one is set on the source
                // below.
                s.vertices[i].diffuse = 0xFFFFFFFF;
            }
            for (std::uint32_t i = 0; i < 3 * t; ++i) s.indices[i] = static_cast<std::uint16_t>(i % 3);
            s.vertexCount = n;
            s.triangleCount = t;
        }
        if (c.otherVertices > 0) {
            S(b).vertices[0].diffuse = 0x80FFFFFF;
            // Writing diffuse straight into the array bypasses the bookkeeping, so the count is
            // set to match. After the merge it must have been carried over to the surface.
            S(b).alphaVertexCount = 1;
        }
        cmd.MergeSurface(a, b);
        const SurfaceRecord& s = S(a);
        EXPECT_EQ(s.vertexCount, c.merges ? c.vertices + c.otherVertices : c.vertices);
        EXPECT_EQ(s.triangleCount, c.merges ? c.triangles + c.otherTriangles : c.triangles);
        if (c.merges) {
            // Exact arrays: the capacities are blocks the arrays really hold.
            EXPECT_LE(s.vertexCapacity * 10, s.vertexCount);
            if (c.otherTriangles > 0) {
                EXPECT_LE(s.triangleCapacity * 10, s.triangleCount);
            }
            EXPECT_EQ(s.alphaVertexCount, 1);
            // The source's vertex 0, at x = 0, follows directly after the surface's last one.
            EXPECT_EQ(s.vertices[c.vertices].position[0], 0.0f);
            if (c.otherTriangles > 0) {
                // Source indices are raised by the surface's old vertex count. In the small case
                // the last corner of the first joined triangle is 2 + 3 = 5.
                EXPECT_EQ(s.indices[3 * c.triangles + 2], c.vertices + 2);
            }
            // A later addition grows the exact arrays instead of writing past them.
            const std::int32_t grown = cmd.AddSurfaceVertex(a, 9, 9, 9, 0, 0);
            // In the cases at exactly 65,534 vertices this makes 65,535: adding a single vertex
            // may still go one further than merging.
            EXPECT_EQ(grown, static_cast<std::int32_t>(c.vertices + c.otherVertices + 1));
            EXPECT_EQ(s.vertices[s.vertexCount - 1].position[0], 9.0f);
        }
        EXPECT_EQ(S(b).vertexCount, c.otherVertices) << "the source is not changed";
        cmd.KillSurface(a);
        cmd.KillSurface(b);
    }
    // With itself or no other surface: nothing.
    const std::uintptr_t surface = Build(cmd, 3, {{0, 1, 2}});
    // Merged with itself the surface would otherwise end up with 6 vertices and 2 triangles.
    cmd.MergeSurface(surface, surface);
    cmd.MergeSurface(surface, 0);
    EXPECT_EQ(cmd.GetSurfaceVertexCount(surface), 3);
    EXPECT_EQ(cmd.GetSurfaceTriangleCount(surface), 1);
}

TEST_F(Editing, MergingJoinsTheSkinnedBitsAtTheSurfacesVertexCount) {
    const std::uintptr_t a = Build(cmd, 33, {{0, 1, 2}});
    const std::uintptr_t b = Build(cmd, 3, {{2, 1, 0}});
    // Only the source has bits, so the merge must create an array for the surface in which its own
    // 33 vertices are unmarked.
    MarkSkinned(S(b), {1});
    cmd.MergeSurface(a, b);
    // Source vertex 1 becomes 33 + 1 = 34, bit 2 of the second word. The joined bits therefore do
    // not start on a word boundary, and copying whole words would misplace them.
    EXPECT_EQ(SkinnedOf(S(a)), (std::vector<std::uint32_t>{34}));
    EXPECT_EQ(S(a).skinnedVertexCount, 1u);
    EXPECT_NE(S(a).flags & kSurfVertexBufferDynamic, 0u) << "skinned bits need the dynamic buffer";
    EXPECT_EQ(TrianglesOf(cmd, a), (Triangles{{0, 1, 2}, {35, 34, 33}}));
}

TEST_F(Editing, TransformsMoveEveryVertexAndFlipReversesTheFaces) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and get the
        // commands and the surface as arguments.
        void (*run)(client::CommandCells&, std::uintptr_t);
        float position[3];  // of the vertex that started at (1, 0, 2) with normal (0, 0, 1)
        float normal[3];
    };
    const Case cases[] = {
        {"position",
         [](client::CommandCells& c, std::uintptr_t s) { c.PositionSurface(s, 1, -2, 3); },
         {2, -2, 5},
         {0, 0, 1}},
        {"position by vector",
         [](client::CommandCells& c, std::uintptr_t s) {
             float v[3] = {-1, 0, 0.5f};
             c.PositionSurfaceEx(s, v);
         },
         {0, 0, 2.5f},
         {0, 0, 1}},
        {"scale leaves normals",
         [](client::CommandCells& c, std::uintptr_t s) { c.ScaleSurface(s, 2, 3, -1); },
         {2, 0, -2},
         {0, 0, 1}},
        {"scale by vector",
         [](client::CommandCells& c, std::uintptr_t s) {
             // Each axis has its own factor: (1, 0, 2) becomes (0.5, 0, 8), and the normal is left
             // alone although the scaling is uneven.
             float v[3] = {0.5f, 1, 4};
             c.ScaleSurfaceEx(s, v);
         },
         {0.5f, 0, 8},
         {0, 0, 1}},
        // Yaw 90 turns +z towards +x (and +x towards -z); pitch 90 turns +z towards -y.
        {"yaw", [](client::CommandCells& c, std::uintptr_t s) { c.RotateSurface(s, 0, 90, 0); }, {2, 0, -1}, {1, 0, 0}},
        {"pitch",
         [](client::CommandCells& c, std::uintptr_t s) { c.RotateSurface(s, 90, 0, 0); },
         {1, -2, 0},
         {0, -1, 0}},
        // Roll first, then pitch, then yaw: +x rolls to +y and yaw keeps it there.
        {"roll then yaw",
         [](client::CommandCells& c, std::uintptr_t s) {
             // The vector is pitch, yaw, roll. (1, 0, 2) rolls to (0, 1, 2) and then yaws to (2,
             // 1, 0); in the opposite order it would end at (0, 2, -1), so this case fixes the
             // order.
             float r[3] = {0, 90, 90};
             c.RotateSurfaceEx(s, r);
         },
         {2, 1, 0},
         {1, 0, 0}},
        {"flip", [](client::CommandCells& c, std::uintptr_t s) { c.FlipSurface(s); }, {1, 0, 2}, {0, 0, -1}},
        {"flip normals",
         [](client::CommandCells& c, std::uintptr_t s) { c.FlipSurfaceNormals(s); },
         {1, 0, 2},
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t surface = cmd.MakeSurface(0, 0);
        cmd.AddSurfaceVertex(surface, 1, 0, 2, 0, 0);
        cmd.AddSurfaceVertex(surface, 0, 0, 0, 0, 0);
        cmd.AddSurfaceVertex(surface, 0, 1, 0, 0, 0);
        cmd.SetVertexNorm(surface, 0, 0, 0, 1);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
        SurfaceRecord& s = S(surface);
        // Building the surface has set these flags too. Clearing them makes whatever is set
        // afterwards the work of the operation under test.
        s.anyDirty = s.vertexDataDirty = s.indexDataDirty = false;
        c.run(cmd, surface);
        float p[3], n[3];
        cmd.GetVertexPos(surface, 0, &p[0], &p[1], &p[2]);
        cmd.GetVertexNormEx(surface, 0, n);
        for (int k = 0; k < 3; ++k) {
            // Rotations go through sines and cosines, so a 90 degree turn need not give exact
            // zeros, hence the tolerance.
            EXPECT_NEAR(p[k], c.position[k], 1e-5f) << k;
            EXPECT_NEAR(n[k], c.normal[k], 1e-5f) << k;
        }
        EXPECT_TRUE(s.vertexDataDirty);
        // The case is recognised by its name, so renaming it in the table would change what is
        // expected here. It is the one that turns the corners round to (2,1,0); flipping just the
        // normals leaves the triangles alone.
        const bool flip = std::string(c.what) == "flip";
        const Triangles expected = flip ? Triangles{{2, 1, 0}} : Triangles{{0, 1, 2}};
        EXPECT_EQ(TrianglesOf(cmd, surface), expected);
        // Index data counts as changed for the flip alone. The other operations leave the index
        // array as it was and mark vertex data only.
        EXPECT_EQ(s.indexDataDirty, flip);
        cmd.KillSurface(surface);
    }
    // A rotation keeps the length of a normal that is not unit length.
    const std::uintptr_t surface = Build(cmd, 1, {});
    // This normal is about 2.08 long. A rotation that also normalised it would bring the length to
    // 1 and fail the check.
    cmd.SetVertexNorm(surface, 0, 0.3f, -2.0f, 0.5f);
    cmd.RotateSurface(surface, 33, -71, 12);
    const float length =
        std::hypot(cmd.GetVertexNormX(surface, 0), cmd.GetVertexNormY(surface, 0), cmd.GetVertexNormZ(surface, 0));
    EXPECT_NEAR(length, std::hypot(0.3f, -2.0f, 0.5f), 1e-5f);
}

TEST_F(Editing, ACopyHoldsTheSameBytesAndJoinsTheMeshGiven) {
    const std::uintptr_t source = Build(cmd, 11, {{0, 1, 2}, {10, 9, 8}});
    // One vertex with alpha 9 gives the copy an alpha count to take over; it is checked as 1
    // below.
    cmd.SetVertexColorAlpha(source, 4, 9);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t pivot = cmd.MakePivot(0);
    EXPECT_EQ(cmd.CopySurface(source, pivot), 0u) << "a pivot is no mesh";
    // A target of 0 is allowed and gives a surface without an owner, unlike the pivot above, which
    // is refused.
    for (std::uintptr_t target : {mesh, std::uintptr_t{0}}) {
        SCOPED_TRACE(target);
        const std::uintptr_t copy = cmd.CopySurface(source, target);
        ASSERT_NE(copy, 0u);
        EXPECT_EQ(S(copy).owner, target != 0 ? M(mesh).meshData : nullptr);
        std::vector<EngineVertex> a(11), b(11);
        cmd.CopySurfaceVerticesToPtr(source, a.data(), 0, 11);
        cmd.CopySurfaceVerticesToPtr(copy, b.data(), 0, 11);
        EXPECT_EQ(std::memcmp(a.data(), b.data(), 11 * sizeof(EngineVertex)), 0);
        EXPECT_EQ(TrianglesOf(cmd, copy), TrianglesOf(cmd, source));
        EXPECT_EQ(S(copy).alphaVertexCount, 1);
        // The copy grows on its own.
        EXPECT_EQ(cmd.AddSurfaceVertex(copy, 0, 0, 0, 0, 0), 12);
        // Adding to the copy must leave the source at 11, which it would not if the two shared a
        // record.
        EXPECT_EQ(cmd.GetSurfaceVertexCount(source), 11);
    }
    // One of the two copies was made with the mesh as target; the ownerless one and the refused
    // one must not be counted.
    EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 1);
}

TEST_F(Editing, AWholeSurfaceMoveRecomputesTheBox) {
    const std::uintptr_t surface = Build(cmd, 3, {{0, 1, 2}});
    SurfaceRecord& s = S(surface);
    // Settles whatever building the surface left pending, before the move is tested.
    DrainChangedSurfaces();
    cmd.PositionSurface(surface, 10, 0, 0);
    EXPECT_TRUE(s.boundsStale);
    // The move itself only marks the box as stale; this pass recomputes it. Vertices at x = 0 to 2
    // have moved to 10 to 12, the values expected in box[0] and box[3].
    DrainChangedSurfaces();
    EXPECT_EQ(s.box[0], 10.0f);
    EXPECT_EQ(s.box[3], 12.0f);
}

}  // namespace
}  // namespace orv::geometry::test

namespace orv::geometry::test {
namespace {

// Compares addresses and never reads through the pointer, so it can be asked about a surface that
// has been destroyed. The answer holds as long as no new surface could have been given the same
// address in between.
bool Listed(const SurfaceRecord* surface) {
    for (auto* n = Surfaces().first; n != nullptr; n = n->next)
        if (n->owner == surface) return true;
    return false;
}

// The merge-and-delete step: the source's geometry joins the surface and the source goes; refused,
// with both surfaces as they were, for transparency, differing brushes or counts that cannot grow.
TEST_F(Editing, MergeSurfaceIntoJoinsAndDestroysTheSourceOrRefusesLeavingBoth) {
    struct Case {
        const char* name;
        void (*prepare)(client::CommandCells& cmd, std::uintptr_t surface, std::uintptr_t source);
        bool merged;
    };
    const Case cases[] = {
        {"same brush", [](client::CommandCells&, std::uintptr_t, std::uintptr_t) {}, true},
        {"source transparent",
         [](client::CommandCells& c, std::uintptr_t, std::uintptr_t b) { c.SetSurfaceColorAlpha(b, 128); }, false},
        {"surface transparent",
         [](client::CommandCells& c, std::uintptr_t a, std::uintptr_t) { c.SetSurfaceColorAlpha(a, 128); }, false},
        {"brushes differ",
         [](client::CommandCells& c, std::uintptr_t, std::uintptr_t b) { c.SetSurfaceColor(b, 0xFF0000); }, false},
        {"counts past the merge limit",
         [](client::CommandCells&, std::uintptr_t, std::uintptr_t b) {
             // Room for all of them at once: growing in blocks of 10 would copy the array
             // thousands of times, which takes minutes under the sanitizers.
             ASSERT_TRUE(ReserveSurfaceArrays(S(b), S(b).vertexCount + 65533, S(b).triangleCount));
             for (int i = 0; i < 65533; ++i) AddVertex(S(b), 0, 0, 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t a = cmd.MakeSurface(mesh, 0);
        const std::uintptr_t b = cmd.MakeSurface(mesh, 0);
        // Both surfaces get the same three vertices and one triangle, so whether they may be
        // joined depends on what prepare changes.
        for (std::uintptr_t s : {a, b}) {
            for (int i = 0; i < 3; ++i) cmd.AddSurfaceVertex(s, static_cast<float>(i), 1.0f, 0.0f, 0.0f, 0.0f);
            cmd.AddSurfaceTriangle(s, 0, 1, 2);
        }
        c.prepare(cmd, a, b);
        // Taken after prepare, because the last case adds vertices to the source.
        const std::uint32_t sourceVertices = S(b).vertexCount;
        // The record's address is kept because the handle b must not be looked up once the merge
        // has destroyed the source. The merged branch below accordingly uses the pointer for a
        // comparison only.
        SurfaceRecord* source = &S(b);
        EXPECT_EQ(MergeSurfaceInto(S(a), source), c.merged);
        if (c.merged) {
            EXPECT_FALSE(Listed(source)) << "the source is destroyed";
            EXPECT_EQ(M(mesh).meshData->surfaceCount, 1u);
            EXPECT_EQ(cmd.GetSurfaceVertexCount(a), 6);
            EXPECT_EQ(cmd.GetSurfaceTriangleCount(a), 2);
            EXPECT_EQ(cmd.GetSurfaceTriangleVertex(a, 1, 0), 3) << "source indices raised past the surface's vertices";
        } else {
            EXPECT_TRUE(Listed(source));
            EXPECT_EQ(M(mesh).meshData->surfaceCount, 2u);
            EXPECT_EQ(cmd.GetSurfaceVertexCount(a), 3);
            EXPECT_EQ(cmd.GetSurfaceTriangleCount(a), 1);
            EXPECT_EQ(S(b).vertexCount, sourceVertices);
        }
        cmd.KillEnt(mesh);
    }
}

TEST_F(Editing, MergeSurfaceIntoDestroysAnEmptySourceAtOnceAndRefusesNoneOrItself) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t a = cmd.MakeSurface(mesh, 0);
    cmd.SetSurfaceColorAlpha(a, 128);
    cmd.AddSurfaceVertex(a, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The source is held as a record, and H turns it back into the handle the command needs.
    SurfaceRecord* empty = &S(cmd.MakeSurface(mesh, 0));
    // The surface is half transparent and the colours differ. Either would refuse a source with
    // geometry, so success here shows that emptiness is decided first.
    cmd.SetSurfaceColor(H(empty), 0x00FF00);
    EXPECT_TRUE(MergeSurfaceInto(S(a), empty)) << "no geometry: no refusal rule applies";
    EXPECT_FALSE(Listed(empty));
    EXPECT_EQ(M(mesh).meshData->surfaceCount, 1u);
    // Nothing was joined: the surface keeps its single vertex while the mesh loses the empty
    // surface.
    EXPECT_EQ(cmd.GetSurfaceVertexCount(a), 1);
    EXPECT_FALSE(MergeSurfaceInto(S(a), nullptr));
    EXPECT_FALSE(MergeSurfaceInto(S(a), &S(a)));
    // Refusing a merge with itself must also skip the destroying step, or the surface would be
    // gone along with its geometry.
    EXPECT_TRUE(Listed(&S(a)));
}

}  // namespace
}  // namespace orv::geometry::test
