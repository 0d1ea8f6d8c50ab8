// Runs of vertices and triangles between surfaces and program memory through the commands: copies
// cut to what the surface holds (and nothing written past them), updates that skip bad triangles and
// hand weights through the bone bytes, additions with the adding rules, and the render class
// following the alpha-vertex count.
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

using PointerTransfer = MeshesTest;

// Output buffers are filled with this byte before a copy. A position past the expected length that
// no longer holds it was written to by mistake.
constexpr std::uint8_t kGuard = 0xCD;

// A vertex whose every byte says which vertex it is, opaque, without bones.
EngineVertex Patterned(std::uint32_t index, std::uint32_t alpha = 255) {
    EngineVertex v;
    // Clearing first zeroes the bone bytes and weights, which no later line sets. The
    // byte-for-byte comparisons in the tests need that, because a leftover weight without a bone
    // would come back as 0 and differ.
    std::memset(&v, 0, sizeof v);
    // Vertex 2 lands at (20, 21, 22). The steps of 10 in x let a test tell from one coordinate
    // which source vertex ended up in a slot.
    for (int c = 0; c < 3; ++c) v.position[c] = static_cast<float>(index * 10 + c);
    v.normal[1] = 1.0f;
    // Alpha fills the top byte and the colour the lower three. The product must stay within 24
    // bits or it would spill into alpha; index 11, the highest used here, gives 0x0C1824.
    v.diffuse = (alpha << 24) | (0x010203u * (index + 1));
    v.specular = 0x80000000u | index;
    for (int t = 0; t < 16; ++t) v.texCoords[t] = static_cast<float>(index) + 0.125f * static_cast<float>(t);
    return v;
}

// Vertex i has the same bytes whatever the length of the run, so a long run starts with exactly
// what a shorter one holds. Tests compare a surface built from one run with the start of another.
std::vector<EngineVertex> PatternedRun(std::uint32_t count) {
    std::vector<EngineVertex> vertices;
    for (std::uint32_t i = 0; i < count; ++i) vertices.push_back(Patterned(i));
    return vertices;
}

class Transfer : public PointerTransfer {
 protected:
    // A surface of `vertices` patterned vertices and `triangles` triangles (t, t+1, t+2 mod count),
    // added through the commands.
    std::uintptr_t Make(std::uint32_t vertices, std::uint32_t triangles, std::uintptr_t mesh = 0) {
        const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
        std::vector<EngineVertex> source = PatternedRun(vertices);
        // The vertices go in before the triangles, because a triangle whose index is at or past
        // the current vertex count is skipped. The command returns the new total, which on a fresh
        // surface equals the number added.
        EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, source.data(), static_cast<std::int32_t>(vertices)),
                  static_cast<std::int32_t>(vertices));
        std::vector<std::uint16_t> indices;
        // The counter runs on through the corners: 5 vertices and 4 triangles give (0,1,2),
        // (3,4,0), (1,2,3), (4,0,1). The vertex count must not be zero when triangles are asked
        // for, because of the modulo.
        for (std::uint32_t t = 0; t < triangles * 3; ++t) indices.push_back(static_cast<std::uint16_t>(t % vertices));
        EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, indices.data(), static_cast<std::int32_t>(triangles)),
                  static_cast<std::int32_t>(triangles));
        return surface;
    }
};

TEST_F(Transfer, CopiesAreCutToTheSurfaceAndWriteNothingBeyondWhatTheyCopy) {
    const std::uintptr_t surface = Make(5, 4);
    struct Case {
        std::int32_t first, count;
        std::uint32_t vertices, triangles;  // copied
    };
    // The same pair is cut separately against 5 vertices and 4 triangles: first 2, count 10 leaves
    // 5 - 2 = 3 vertices and 4 - 2 = 2 triangles. For first 1, count -1 the 32-bit sum wraps to 0,
    // so a cut based on first + count would copy nothing instead of 4 and 3.
    const Case cases[] = {
        {0, 5, 5, 4},          {2, 10, 3, 2}, {4, 1, 1, 0},
        {5, 1, 0, 0},          {0, 0, 0, 0},  {1, -1, 4, 3},  // an unsigned count: as many as there are
        {-1, 3, 0, 0},                                        // an unsigned first: far past the end
        {3, 0x7FFFFFFF, 2, 1},
    };
    const SurfaceRecord& s = S(surface);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << " count " << c.count);
        // Room for 6 vertices, one more than the surface has, so even the full copy leaves guard
        // bytes behind it to inspect.
        std::vector<std::uint8_t> out(6 * sizeof(EngineVertex), kGuard);
        cmd.CopySurfaceVerticesToPtr(surface, out.data(), c.first, c.count);
        const std::size_t vertexBytes = c.vertices * sizeof(EngineVertex);
        // With first at -1 or 5 there is no source range to compare with, and the pointer sum
        // could leave the array, so cases that copy nothing rely on the guard check alone.
        if (c.vertices > 0) {
            EXPECT_EQ(std::memcmp(out.data(), s.vertices + c.first, vertexBytes), 0);
        }
        // ASSERT ends the test at the first damaged byte; EXPECT would report each of them.
        for (std::size_t b = vertexBytes; b < out.size(); ++b) ASSERT_EQ(out[b], kGuard) << "byte " << b;

        // A triangle is three 16-bit indices, 6 bytes, so this buffer holds 6 triangles against
        // the surface's 4.
        std::vector<std::uint8_t> tris(6 * 6, kGuard);
        cmd.CopySurfaceTrianglesToPtr(surface, tris.data(), c.first, c.count);
        const std::size_t triangleBytes = c.triangles * 6;
        if (c.triangles > 0) {
            EXPECT_EQ(std::memcmp(tris.data(), s.indices + 3 * c.first, triangleBytes), 0);
        }
        for (std::size_t b = triangleBytes; b < tris.size(); ++b) ASSERT_EQ(tris[b], kGuard) << "byte " << b;
    }
    // No destination: nothing happens.
    cmd.CopySurfaceVerticesToPtr(surface, nullptr, 0, 5);
    cmd.CopySurfaceTrianglesToPtr(surface, nullptr, 0, 4);
}

TEST_F(Transfer, AddedRunsComeBackByteForByteAfterWhatWasThere) {
    const std::uintptr_t surface = Make(3, 1);
    // The first three of these equal what Make put in. Adding the other four, from element 3 on,
    // should make the surface match the whole run.
    std::vector<EngineVertex> more = PatternedRun(7);
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, more.data() + 3, 4), 7);
    const std::uint16_t triangles[] = {4, 5, 6, 0, 6, 3};
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(triangles), 2), 3);
    // A count of 0 changes nothing but still returns the present total, here 3 triangles, and in
    // the next call 7 vertices.
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(triangles), 0), 3);
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, more.data(), 0), 7);

    std::vector<EngineVertex> back(7);
    cmd.CopySurfaceVerticesToPtr(surface, back.data(), 0, 7);
    EXPECT_EQ(std::memcmp(back.data(), more.data(), 7 * sizeof(EngineVertex)), 0);
    std::uint16_t indices[9] = {};
    cmd.CopySurfaceTrianglesToPtr(surface, indices, 0, 3);
    // Make's own triangle comes first, then the two added ones in source order with their indices
    // unchanged: adding does not offset them by the vertices already there.
    const std::uint16_t expected[9] = {0, 1, 2, 4, 5, 6, 0, 6, 3};
    EXPECT_EQ(std::memcmp(indices, expected, sizeof expected), 0);
    EXPECT_EQ(S(surface).triangleCount, 3u);
}

TEST_F(Transfer, ProgramMemoryNeedNotBeAligned) {
    // Runs at an odd address inside a byte buffer, as a bank offset may give them.
    std::vector<EngineVertex> vertices = PatternedRun(3);
    // The weight is paired with a non-zero bone byte so that it survives the transfer; with bone 0
    // it would be stored as 0 and the comparison of vertex 2 below would fail.
    vertices[2].boneIndices[1] = 4;
    vertices[2].blendWeights[1] = 0.5f;
    const std::uint16_t triangles[] = {0, 1, 2, 2, 1, 0};
    // The extra leading byte pushes the vertices, and the indices packed right behind them, to odd
    // addresses.
    std::vector<std::uint8_t> memory(1 + sizeof(EngineVertex) * 3 + sizeof triangles);
    std::uint8_t* const odd = memory.data() + 1;
    std::memcpy(odd, vertices.data(), sizeof(EngineVertex) * 3);
    std::memcpy(odd + sizeof(EngineVertex) * 3, triangles, sizeof triangles);

    const std::uintptr_t surface = cmd.MakeSurface(0, 0);
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, odd, 3), 3);
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, odd + sizeof(EngineVertex) * 3, 2), 2);
    // Source vertex 1 overwrites surface vertex 0, and the next call puts the second source
    // triangle, 6 bytes further on, over triangle 0. Reading at a wrong offset would show in the
    // comparisons.
    cmd.UpdateSurfaceVerticesFromPtr(surface, odd + sizeof(EngineVertex), 0, 1);
    cmd.UpdateSurfaceTrianglesFromPtr(surface, odd + sizeof(EngineVertex) * 3 + 6, 0, 1);
    std::vector<std::uint8_t> back(memory.size(), kGuard);
    cmd.CopySurfaceVerticesToPtr(surface, back.data() + 1, 0, 3);
    cmd.CopySurfaceTrianglesToPtr(surface, back.data() + 1 + sizeof(EngineVertex) * 3, 0, 2);
    // Slot 0 now holds source vertex 1, while slots 1 and 2 still hold what was added, so both
    // comparisons start at the same source address.
    EXPECT_EQ(std::memcmp(back.data() + 1, odd + sizeof(EngineVertex), sizeof(EngineVertex)), 0);
    EXPECT_EQ(std::memcmp(back.data() + 1 + sizeof(EngineVertex), odd + sizeof(EngineVertex), 2 * sizeof(EngineVertex)),
              0);
    // Triangle 0 was overwritten with (2,1,0) and triangle 1 was (2,1,0) from the start.
    const std::uint16_t expected[] = {2, 1, 0, 2, 1, 0};
    EXPECT_EQ(std::memcmp(back.data() + 1 + sizeof(EngineVertex) * 3, expected, sizeof expected), 0);
    EXPECT_EQ(back[0], kGuard);
}

TEST_F(Transfer, AddingFollowsTheAddingRules) {
    const std::uintptr_t surface = Make(4, 0);
    // The reference is kept through later additions: the arrays may move as they grow, but
    // s.indices is read afresh from the record each time.
    SurfaceRecord& s = S(surface);
    // Triangles with an index at or past the vertex count are skipped; the rest keep their order.
    const std::uint16_t triangles[] = {0, 1, 4, 1, 2, 3, 9, 0, 0, 3, 2, 1};
    // (0,1,4) fails because 4 equals the vertex count and (9,0,0) because of the 9. (1,2,3) and
    // (3,2,1) close up into slots 0 and 1, so s.indices[0] is 1 and s.indices[3] is 3.
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(triangles), 4), 2);
    EXPECT_EQ(s.indices[0], 1);
    EXPECT_EQ(s.indices[3], 3);
    // Nothing valid: the count stays.
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(triangles + 6), 1), 2);
    // Past 65,535 (or a negative count, which is unsigned) the whole call fails before reading.
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(triangles), 65534), 2);
    // As an unsigned number -1 is 0xFFFFFFFF, and 2 plus that wraps to 1 in 32 bits. A limit check
    // on the wrapped sum would let it through.
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(triangles), -1), 2);
    EngineVertex one = Patterned(0);
    // 4 + 65,532 is 65,536, one past the limit. The source is a single vertex, so a call that
    // began copying before checking would read far beyond it.
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, &one, 65532), 4);
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, &one, -1), 4);
    EXPECT_EQ(s.vertexCount, 4u);
    // Locked data: additions report the unchanged counts.
    cmd.LockSurfaceData(surface, 1);
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, &one, 1), 4);
    // The triangle at offset 3 is (1,2,3), which is valid, so the lock alone keeps the count at 2.
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(triangles + 3), 1), 2);
    // Unlocked again so that the missing source, and not the lock, is what stops the next calls.
    cmd.LockSurfaceData(surface, 0);
    // No source: nothing.
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, nullptr, 3), 4);
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(surface, nullptr, 3), 2);
    // A mesh is no surface: the quiet check answers 0 and nothing is touched.
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(mesh, &one, 1), 0);
    EXPECT_EQ(cmd.AddSurfaceTrianglesFromPtr(mesh, const_cast<std::uint16_t*>(triangles), 1), 0);
}

TEST_F(Transfer, BoneBytesBringTheirWeightsAndAnUnboundWeightIsZero) {
    const std::uintptr_t surface = Make(2, 0);
    SurfaceRecord& s = S(surface);
    EngineVertex v[2] = {Patterned(0), Patterned(1)};
    v[0].boneIndices[0] = 0;  // weight 1 has no bone: stored as 0
    v[0].blendWeights[0] = 0.7f;
    v[0].boneIndices[1] = 5;
    v[0].blendWeights[1] = 0.25f;
    v[0].boneIndices[3] = 7;  // the fourth bone has no stored weight
    v[1].boneIndices[2] = 2;
    v[1].blendWeights[2] = 0.5f;
    v[1].blendWeights[0] = 0.9f;
    struct Expect {
        float weights[3];
        std::uint8_t bones[4];
    };
    // Weight k is kept when bone byte k is non-zero. In vertex 0 the 0.7 is dropped and the 0.25
    // of bone 5 stays; in vertex 1 the 0.9 is dropped and the 0.5 of bone 2 stays. The bone bytes
    // themselves pass unchanged.
    const Expect expected[2] = {{{0.0f, 0.25f, 0.0f}, {0, 5, 0, 7}}, {{0.0f, 0.0f, 0.5f}, {0, 0, 2, 0}}};
    // Compares two stored vertices from `first` on with the table, so updated vertices (0 and 1)
    // and added ones (2 and 3) are held to the same result.
    auto check = [&](std::uint32_t first) {
        for (std::uint32_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(first + i);
            const EngineVertex& got = s.vertices[first + i];
            for (int k = 0; k < 3; ++k) EXPECT_EQ(got.blendWeights[k], expected[i].weights[k]);
            EXPECT_EQ(std::memcmp(got.boneIndices, expected[i].bones, 4), 0);
            // From the normal to the end of the vertex the bytes must equal the source. The
            // weights lie outside this range, or the dropped 0.7 would make it differ.
            EXPECT_EQ(std::memcmp(got.normal, v[i].normal, sizeof(EngineVertex) - offsetof(EngineVertex, normal)), 0);
        }
    };
    // Updating a surface without triangles, and adding.
    cmd.UpdateSurfaceVerticesFromPtr(surface, v, 0, 2);
    check(0);
    EXPECT_EQ(cmd.AddSurfaceVerticesFromPtr(surface, v, 2), 4);
    check(2);
}

TEST_F(Transfer, UpdatesKeepBadTrianglesAndStopAtTheEnd) {
    const std::uintptr_t surface = Make(10, 3);
    SurfaceRecord& s = S(surface);
    const std::uint16_t source[] = {9, 8, 7, 0, 1, 99, 4, 5, 6, 1, 1, 1};
    // Copied out, because the update writes into s.indices in place and the old values are needed
    // afterwards.
    const std::vector<std::uint16_t> before(s.indices, s.indices + 9);
    cmd.UpdateSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(source), 1, 4);  // cut to 2
    // Slot 1 takes (9,8,7). Slot 2 was meant for (0,1,99), which is out of range with 10 vertices,
    // so it keeps its old triangle: a skipped triangle uses up its slot and (4,5,6) does not move
    // into it.
    const std::uint16_t expected[9] = {before[0], before[1], before[2], 9, 8, 7, before[6], before[7], before[8]};
    EXPECT_EQ(std::memcmp(s.indices, expected, sizeof expected), 0);
    cmd.UpdateSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(source), 3, 1);  // past the end
    cmd.UpdateSurfaceTrianglesFromPtr(surface, const_cast<std::uint16_t*>(source), -1, 1);
    EXPECT_EQ(std::memcmp(s.indices, expected, sizeof expected), 0);
    EXPECT_EQ(s.triangleCount, 3u);

    // Vertices: the run is cut at the end; the box is recomputed.
    std::vector<EngineVertex> moved = PatternedRun(12);
    for (EngineVertex& v : moved) v.position[0] += 100.0f;
    // Starting at 8 of 10, just two source vertices fit. Source 0 and 1, at x = 100 and 110, land
    // in slots 8 and 9, and slot 7 keeps its 70.
    cmd.UpdateSurfaceVerticesFromPtr(surface, moved.data(), 8, 12);
    EXPECT_EQ(s.vertexCount, 10u);
    EXPECT_EQ(s.vertices[8].position[0], 100.0f);
    EXPECT_EQ(s.vertices[9].position[0], 110.0f);
    EXPECT_EQ(s.vertices[7].position[0], 70.0f);
    EXPECT_TRUE(s.boundsStale);
    // The update just marks the box as stale; this call does the recomputing. box[3] is the
    // largest x, now the 110 of vertex 9.
    FlushSurfaceBounds(s);
    EXPECT_EQ(s.box[3], 110.0f);
}

TEST_F(Transfer, TheRenderClassFollowsTheAlphaVertexCountThroughTransfers) {
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = Make(3, 1, mesh);
    SurfaceRecord& s = S(surface);
    MeshData& owner = *M(mesh).meshData;
    s.material.usesVertexColours = true;
    s.material.usesVertexAlpha = true;
    // The two material fields were written directly, so the classification is run by hand to give
    // the steps a settled starting point: three opaque vertices, not transparent.
    ClassifySurfaceRender(s);
    ASSERT_EQ(s.flags & kSurfTransparent, 0u);

    EngineVertex translucent = Patterned(1, 0x80);
    EngineVertex opaque = Patterned(1);
    struct Step {
        const char* what;
        std::function<void()> run;
        std::int32_t alphaVertices;
        bool transparent;
    };
    // The steps build on each other and must keep their order. The fourth one appends the
    // translucent vertex at index 3, which is the one the last step turns opaque. The second
    // replaces one translucent vertex with another, so the old one must be subtracted or the count
    // would reach 2.
    const Step steps[] = {
        {"update to translucent", [&] { cmd.UpdateSurfaceVerticesFromPtr(surface, &translucent, 1, 1); }, 1, true},
        {"update keeping the count", [&] { cmd.UpdateSurfaceVerticesFromPtr(surface, &translucent, 1, 1); }, 1, true},
        {"update to opaque", [&] { cmd.UpdateSurfaceVerticesFromPtr(surface, &opaque, 1, 1); }, 0, false},
        {"add a translucent vertex", [&] { cmd.AddSurfaceVerticesFromPtr(surface, &translucent, 1); }, 1, true},
        {"add an opaque vertex", [&] { cmd.AddSurfaceVerticesFromPtr(surface, &opaque, 1); }, 1, true},
        {"update the translucent one to opaque", [&] { cmd.UpdateSurfaceVerticesFromPtr(surface, &opaque, 3, 1); }, 0,
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        EXPECT_EQ(s.alphaVertexCount, step.alphaVertices);
        EXPECT_EQ((s.flags & kSurfTransparent) != 0, step.transparent);
        // The mesh has this one surface, so its count is 1 or 0. It must change only when the
        // class does; raising it on each translucent update would give 2 at the second step.
        EXPECT_EQ(owner.transparentCount, step.transparent ? 1 : 0);
    }
}

}  // namespace
}  // namespace orv::geometry::test
