// The silhouette volume of a surface and its edge list: which triangles face the light, which edges
// stay on the silhouette and in which order, the six vertices of each extruded edge, and the edge
// toggle (found through its hash, removed by moving the last edge into its place) against a plain
// list searched from the front.
#include "pipeline/shadows/shadow_volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "geometry/meshes/shadow_caster.h"
#include "geometry/meshes/surface_arrays.h"
#include "geometry/meshes/surface_record.h"

namespace orv::pipeline {
namespace {

using geometry::ShadowEdge;
using geometry::ShadowScratch;
using geometry::SurfaceRecord;

struct Vec {
    float x, y, z;
};

// A surface of its own (never in a mesh) over the positions and triangles given.
struct TestSurface {
    SurfaceRecord* surface = geometry::NewSurface();
    TestSurface(const std::vector<Vec>& positions, const std::vector<std::uint16_t>& indices) {
        const std::size_t vertexBytes = (positions.size() + 1) * sizeof(render::EngineVertex);
        surface->vertices = static_cast<render::EngineVertex*>(geometry::AllocSurfaceArray(vertexBytes));
        std::memset(surface->vertices, 0, vertexBytes);
        surface->indices = static_cast<std::uint16_t*>(geometry::AllocSurfaceArray((indices.size() + 1) * 2));
        for (std::size_t i = 0; i < positions.size(); ++i) {
            surface->vertices[i].position[0] = positions[i].x;
            surface->vertices[i].position[1] = positions[i].y;
            surface->vertices[i].position[2] = positions[i].z;
        }
        std::copy(indices.begin(), indices.end(), surface->indices);
        surface->vertexCount = static_cast<std::uint32_t>(positions.size());
        surface->triangleCount = static_cast<std::uint32_t>(indices.size() / 3);
    }
    ~TestSurface() { geometry::DeleteSurfaceRecord(surface); }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;
};

struct Scratch {
    ShadowScratch record;
    explicit Scratch(std::uint32_t triangles) { EXPECT_TRUE(geometry::SizeShadowScratch(record, triangles)); }
    ~Scratch() { geometry::FreeShadowScratch(record); }
    Vec At(std::uint32_t i) const {
        const float* p = record.vertices[i].position;
        return {p[0], p[1], p[2]};
    }
};

// A box from -1 to 1, its triangles wound alike seen from outside.
std::vector<Vec> BoxCorners() {
    std::vector<Vec> c;
    for (int i = 0; i < 8; ++i) c.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    return c;
}
std::vector<std::uint16_t> BoxTriangles() {
    return {0, 2, 3, 0, 3, 1,   // z = -1
            4, 5, 7, 4, 7, 6,   // z = +1
            0, 1, 5, 0, 5, 4,   // y = -1
            2, 6, 7, 2, 7, 3,   // y = +1
            0, 4, 6, 0, 6, 2,   // x = -1
            1, 3, 7, 1, 7, 5};  // x = +1
}

bool BoxEdge(const std::vector<Vec>& c, Vec a, Vec b) {
    int same = 0;
    for (float Vec::*axis : {&Vec::x, &Vec::y, &Vec::z}) same += a.*axis == b.*axis;
    (void)c;
    return same == 2;  // two corners of the box that differ in exactly one axis
}

struct VolumeCase {
    const char* name;
    std::vector<Vec> positions;
    std::vector<std::uint16_t> indices;
    Vec light;
    std::uint32_t vertices;  // expected vertex count
};

class VolumeCases : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeCases, BuildsOneQuadPerSilhouetteEdge) {
    const VolumeCase& c = GetParam();
    TestSurface surface(c.positions, c.indices);
    Scratch scratch(surface.surface->triangleCount);
    ASSERT_EQ(BuildShadowVolume(scratch.record, *surface.surface, c.light.x, c.light.y, c.light.z, nullptr), 0);
    ASSERT_EQ(scratch.record.used, c.vertices);
    for (std::uint32_t q = 0; q < c.vertices; q += 6) {
        // A, B, A', B, B', A': the two triangles of the quad share the edge B-A'.
        const Vec a = scratch.At(q), b = scratch.At(q + 1), ax = scratch.At(q + 2);
        EXPECT_EQ(std::memcmp(&b, &scratch.record.vertices[q + 3].position, sizeof b), 0);
        EXPECT_EQ(std::memcmp(&ax, &scratch.record.vertices[q + 5].position, sizeof ax), 0);
        const Vec bx = scratch.At(q + 4);
        // Each extruded vertex lies on the ray from the light through its vertex, 10,001 times as far.
        for (auto [p, e] : {std::pair{a, ax}, std::pair{b, bx}}) {
            EXPECT_NEAR(e.x - c.light.x, (p.x - c.light.x) * 10001.0f, 1e-2f * std::abs(e.x - c.light.x) + 1e-3f);
            EXPECT_NEAR(e.y - c.light.y, (p.y - c.light.y) * 10001.0f, 1e-2f * std::abs(e.y - c.light.y) + 1e-3f);
            EXPECT_NEAR(e.z - c.light.z, (p.z - c.light.z) * 10001.0f, 1e-2f * std::abs(e.z - c.light.z) + 1e-3f);
        }
        if (std::string(c.name) == "ClosedBox") {
            EXPECT_TRUE(BoxEdge(c.positions, a, b)) << "quad " << q / 6;
        }
    }
}

const Vec kTriangle[3] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Shapes, VolumeCases,
    ::testing::Values(
        // (P2 - P1) x (P1 - P0) of this triangle is (0, 0, 2): a light on the +z side faces it.
        VolumeCase{"NoFacingTriangle", {kTriangle[0], kTriangle[1], kTriangle[2]}, {0, 1, 2}, {0, 0, -5}, 0},
        VolumeCase{"OneTriangle", {kTriangle[0], kTriangle[1], kTriangle[2]}, {0, 1, 2}, {0.5f, 0.25f, 5}, 18},
        // Lit from the side (+x, a little +y and +z): three faces face the light, their outline has six
        // edges, the edges between two of them are inner and give nothing.
        VolumeCase{"ClosedBox", BoxCorners(), BoxTriangles(), {10, 1, 1}, 36},
        // Two triangles sharing the edge 1-2: the shared edge leaves the silhouette.
        VolumeCase{"SharedEdge", {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}}, {0, 1, 2, 2, 1, 3}, {0, 0, 5}, 24}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST(ShadowVolume, OneTriangleListsItsEdgesInOrder) {
    TestSurface surface({kTriangle[0], kTriangle[1], kTriangle[2]}, {0, 1, 2});
    Scratch scratch(1);
    ASSERT_EQ(BuildShadowVolume(scratch.record, *surface.surface, 0.0f, 0.0f, 5.0f, nullptr), 0);
    const std::pair<int, int> edges[3] = {{0, 1}, {1, 2}, {2, 0}};
    for (int e = 0; e < 3; ++e) {
        const Vec a = scratch.At(static_cast<std::uint32_t>(e * 6)),
                  b = scratch.At(static_cast<std::uint32_t>(e * 6 + 1));
        EXPECT_EQ(a.x, kTriangle[edges[e].first].x);
        EXPECT_EQ(a.y, kTriangle[edges[e].first].y);
        EXPECT_EQ(b.x, kTriangle[edges[e].second].x);
        EXPECT_EQ(b.y, kTriangle[edges[e].second].y);
    }
    // Vertices beyond the volume keep what the scratch set held: white, nothing else written.
    EXPECT_EQ(scratch.record.vertices[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(scratch.record.vertices[17].normal[2], 0.0f);
}

TEST(ShadowVolume, AppendsAfterTheVerticesAlreadyCountedAndRefusesWithoutArrays) {
    TestSurface surface({kTriangle[0], kTriangle[1], kTriangle[2]}, {0, 1, 2});
    Scratch scratch(2);
    scratch.record.used = 18;
    ASSERT_EQ(BuildShadowVolume(scratch.record, *surface.surface, 0.0f, 0.0f, 5.0f, nullptr), 0);
    EXPECT_EQ(scratch.record.used, 36u);
    EXPECT_EQ(scratch.At(18).x, kTriangle[0].x);
    // No edge array: out of memory, nothing written.
    ShadowScratch empty;
    EXPECT_EQ(BuildShadowVolume(empty, *surface.surface, 0.0f, 0.0f, 5.0f, nullptr), kShadowOutOfMemory);
    EXPECT_EQ(empty.used, 0u);
    // A set sized for fewer triangles than the surface has is refused the same way.
    TestSurface two({kTriangle[0], kTriangle[1], kTriangle[2]}, {0, 1, 2, 0, 1, 2});
    Scratch small(1);
    EXPECT_EQ(BuildShadowVolume(small.record, *two.surface, 0.0f, 0.0f, 5.0f, nullptr), kShadowOutOfMemory);
    EXPECT_EQ(small.record.used, 0u);
}

// The plain list the toggle must behave like: a search from the front, removal by moving the last
// edge into the freed place.
void ReferenceToggle(std::vector<ShadowEdge>& list, std::uint16_t a, std::uint16_t b) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if ((list[i].a == a && list[i].b == b) || (list[i].a == b && list[i].b == a)) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
    list.push_back({a, b});
}

std::vector<std::pair<int, int>> Listed(const ShadowScratch& record, std::uint32_t count) {
    std::vector<std::pair<int, int>> out;
    for (std::uint32_t i = 0; i < count; ++i) out.emplace_back(record.edges[i].a, record.edges[i].b);
    return out;
}

TEST(SilhouetteEdges, ReversedEdgeRemovesAndTheLastTakesTheFreedPlace) {
    Scratch scratch(4);
    std::uint32_t count = 0;
    ToggleSilhouetteEdge(scratch.record, count, 5, 6);
    ToggleSilhouetteEdge(scratch.record, count, 6, 5);
    EXPECT_EQ(count, 0u) << "(b, a) removes (a, b); the only edge leaves an empty list";
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 4}})
        ToggleSilhouetteEdge(scratch.record, count, static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b));
    ToggleSilhouetteEdge(scratch.record, count, 2, 1);
    EXPECT_EQ(Listed(scratch.record, count), (std::vector<std::pair<int, int>>{{0, 1}, {3, 4}, {2, 3}}));
    ToggleSilhouetteEdge(scratch.record, count, 2, 3);
    EXPECT_EQ(Listed(scratch.record, count), (std::vector<std::pair<int, int>>{{0, 1}, {3, 4}}));
    ToggleSilhouetteEdge(scratch.record, count, 3, 4);
    ToggleSilhouetteEdge(scratch.record, count, 1, 0);
    EXPECT_EQ(count, 0u);
}

TEST(SilhouetteEdges, MatchesAPlainListOverLongRandomRuns) {
    // Few distinct indices, so that chains are long and edges come and go many times.
    constexpr std::uint32_t kTriangles = 400;
    Scratch scratch(kTriangles);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> index(0, 40);
    std::vector<ShadowEdge> reference;
    std::uint32_t count = 0;
    for (int step = 0; step < 20000; ++step) {
        const auto a = static_cast<std::uint16_t>(index(random));
        auto b = static_cast<std::uint16_t>(index(random));
        if (a == b) b = static_cast<std::uint16_t>(b + 1);
        if (reference.size() == kTriangles * 3 && std::none_of(reference.begin(), reference.end(), [&](ShadowEdge e) {
                return (e.a == a && e.b == b) || (e.a == b && e.b == a);
            }))
            continue;
        ReferenceToggle(reference, a, b);
        ToggleSilhouetteEdge(scratch.record, count, a, b);
        ASSERT_EQ(count, reference.size()) << "step " << step;
        for (std::uint32_t i = 0; i < count; ++i)
            ASSERT_TRUE(scratch.record.edges[i].a == reference[i].a && scratch.record.edges[i].b == reference[i].b)
                << "step " << step << ", edge " << i;
    }
}

}  // namespace
}  // namespace orv::pipeline
