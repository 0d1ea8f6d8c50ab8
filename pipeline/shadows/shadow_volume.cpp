/*
 * Turns the light-facing triangles of a surface into the side walls of a shadow volume. Each
 * facing triangle toggles its three edges in a list, so an edge shared by two of them cancels and
 * the outline remains; each edge left becomes two triangles. The list lives in the caller's
 * scratch arrays, packed from 0 to count - 1, with hash chains over it, and must be cleared and
 * its count zeroed before the first toggle.
 */
#include "pipeline/shadows/shadow_volume.h"

#include <algorithm>
#include <cstring>

#include "geometry/meshes/surface_record.h"

namespace orv::pipeline {
namespace {

// Ends a chain. All its bits are set, so a bytewise fill with 0xFF empties every head.
constexpr std::uint32_t kNoEdge = 0xFFFFFFFFu;

// Ordering the indices first puts (a, b) and (b, a) in the same chain. The mask reaches every head
// only when headCount is a power of two.
std::uint32_t HeadOf(const geometry::ShadowScratch& record, std::uint16_t a, std::uint16_t b) {
    const std::uint32_t low = a < b ? a : b;
    const std::uint32_t high = a < b ? b : a;
    std::uint32_t h = ((low << 16) | high) * 0x9E3779B1u;
    h ^= h >> 15;
    return h & (record.headCount - 1);
}

bool Same(const geometry::ShadowEdge& e, std::uint16_t a, std::uint16_t b) {
    return (e.a == a && e.b == b) || (e.a == b && e.b == a);
}

// The link that points at edge `index` in its chain.
std::uint32_t* LinkTo(geometry::ShadowScratch& record, std::uint32_t index) {
    const geometry::ShadowEdge& e = record.edges[index];
    // The walk has no end check: the edge must still be linked, with the indices it was hashed by.
    std::uint32_t* link = &record.edgeHeads[HeadOf(record, e.a, e.b)];
    while (*link != index) link = &record.edgeNext[*link];
    return link;
}

struct Point {
    float x, y, z;
};

Point PositionOf(const render::EngineVertex* vertices, std::uint32_t index) {
    const float* p = vertices[index].position;
    return {p[0], p[1], p[2]};
}

void Put(render::EngineVertex& v, Point p) {
    v.position[0] = p.x;
    v.position[1] = p.y;
    v.position[2] = p.z;
}

}  // namespace

void ClearSilhouetteEdges(geometry::ShadowScratch& record) {
    if (record.edgeHeads != nullptr)
        std::memset(record.edgeHeads, 0xFF, std::size_t{record.headCount} * sizeof(std::uint32_t));
}

void ToggleSilhouetteEdge(geometry::ShadowScratch& record, std::uint32_t& count, std::uint16_t a, std::uint16_t b) {
    std::uint32_t* link = &record.edgeHeads[HeadOf(record, a, b)];
    while (*link != kNoEdge && !Same(record.edges[*link], a, b)) link = &record.edgeNext[*link];
    if (*link == kNoEdge) {
        const std::uint32_t index = count++;
        record.edges[index] = {a, b};
        record.edgeNext[index] = record.edgeHeads[HeadOf(record, a, b)];
        record.edgeHeads[HeadOf(record, a, b)] = index;
        return;
    }
    const std::uint32_t index = *link;
    *link = record.edgeNext[index];
    // With five edges and index 1 removed, edge 4 moves to place 1. The unlinking comes first
    // because the removed edge may be the one that leads to the last.
    const std::uint32_t last = --count;
    if (index == last) return;
    // The last edge moves into the freed place, and the chain that led to it leads there now.
    *LinkTo(record, last) = index;
    record.edges[index] = record.edges[last];
    record.edgeNext[index] = record.edgeNext[last];
}

std::int32_t BuildShadowVolume(geometry::ShadowScratch& record, const geometry::SurfaceRecord& surface, float lx,
                               float ly, float lz, const render::EngineVertex* vertices) {
    if (record.edges == nullptr || record.edgeNext == nullptr || record.edgeHeads == nullptr) return kShadowOutOfMemory;
    // Widened to 64 bits so that the product cannot wrap.
    const std::uint64_t needed = std::uint64_t{surface.triangleCount} * geometry::kShadowVerticesPerTriangle;
    // The minimum keeps the subtraction from wrapping: used 120 of capacity 100 leaves 0.
    if (record.vertices == nullptr || needed > record.capacity - std::min(record.used, record.capacity))
        return kShadowOutOfMemory;
    if (vertices == nullptr) vertices = surface.vertices;
    if (surface.triangleCount == 0) return 0;
    if (vertices == nullptr || surface.indices == nullptr) return kShadowOutOfMemory;
    ClearSilhouetteEdges(record);
    std::uint32_t count = 0;
    const std::uint16_t* index = surface.indices;
    for (std::uint32_t t = 0; t < surface.triangleCount; ++t, index += 3) {
        const std::uint16_t i0 = index[0], i1 = index[1], i2 = index[2];
        // The limit is the surface's own count, so an array passed in must hold at least that many
        // vertices.
        if (i0 >= surface.vertexCount || i1 >= surface.vertexCount || i2 >= surface.vertexCount) continue;
        const Point p0 = PositionOf(vertices, i0), p1 = PositionOf(vertices, i1), p2 = PositionOf(vertices, i2);
        const Point u{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
        const Point v{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
        const Point n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        if (n.x * lx + n.y * ly + n.z * lz < 0.0f) continue;
        // Facing triangles 0, 1, 2 and 2, 1, 3 cancel edge 1-2 and leave four edges, hence 24
        // vertices.
        ToggleSilhouetteEdge(record, count, i0, i1);
        ToggleSilhouetteEdge(record, count, i1, i2);
        ToggleSilhouetteEdge(record, count, i2, i0);
    }
    render::EngineVertex* out = record.vertices + record.used;
    for (std::uint32_t e = 0; e < count; ++e, out += 6) {
        const Point a = PositionOf(vertices, record.edges[e].a);
        const Point b = PositionOf(vertices, record.edges[e].b);
        // For a.x = 3 and lx = 1 this gives 3 + 2 * 10000 = 20003.
        const Point ax{a.x + (a.x - lx) * kShadowExtrusion, a.y + (a.y - ly) * kShadowExtrusion,
                       a.z + (a.z - lz) * kShadowExtrusion};
        const Point bx{b.x + (b.x - lx) * kShadowExtrusion, b.y + (b.y - ly) * kShadowExtrusion,
                       b.z + (b.z - lz) * kShadowExtrusion};
        // The stored direction from a to b sets the winding of both triangles, though the lookup
        // ignores it.
        Put(out[0], a);
        Put(out[1], b);
        Put(out[2], ax);
        Put(out[3], b);
        Put(out[4], bx);
        Put(out[5], ax);
    }
    record.used += count * 6;
    return 0;
}

}  // namespace orv::pipeline
