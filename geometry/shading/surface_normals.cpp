// Plain and smoothing normal passes.
#include "geometry/shading/surface_normals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "geometry/meshes/surface_arrays.h"
#include "geometry/shading/surface_vertices.h"

namespace orv::geometry {
namespace {

struct Vec3 {
    float v[3];
};

// The normal is the cross product of the edges a to b and b to c. Corners (0,0,0), (1,0,0),
// (0,1,0) give (0,0,1), and swapping two corners flips the sign. A triangle without area gives the
// zero vector.
Vec3 FaceNormal(const EngineVertex& a, const EngineVertex& b, const EngineVertex& c) {
    const float u[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1], b.position[2] - a.position[2]};
    const float w[3] = {c.position[0] - b.position[0], c.position[1] - b.position[1], c.position[2] - b.position[2]};
    Vec3 n{{u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]}};
    const float squared = n.v[0] * n.v[0] + n.v[1] * n.v[1] + n.v[2] * n.v[2];
    if (squared != 0.0f && squared != 1.0f) {
        const float length = std::sqrt(squared);
        for (float& x : n.v) x /= length;
    }
    return n;
}

// Unit length unless the squared length is 0 or 1.
void NormaliseInPlace(float* n) {
    const float squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    if (squared == 0.0f || squared == 1.0f) return;
    const float length = std::sqrt(squared);
    for (int i = 0; i < 3; ++i) n[i] /= length;
}

// Each triangle adds its unit normal to its three vertices, so large and small triangles weigh the
// same. Vertices are shared only where the indices share them; equal positions are not joined.
void PlainNormals(SurfaceRecord& surface) {
    if (surface.vertexCount == 0) return;
    // The sums build up in the normals themselves, so the old values must go first.
    for (std::uint32_t i = 0; i < surface.vertexCount; ++i)
        std::memset(surface.vertices[i].normal, 0, sizeof(float) * 3);
    for (std::uint32_t t = 0; t < surface.triangleCount; ++t) {
        const std::uint16_t* corner = surface.indices + 3 * t;
        const Vec3 n =
            FaceNormal(surface.vertices[corner[0]], surface.vertices[corner[1]], surface.vertices[corner[2]]);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) surface.vertices[corner[k]].normal[i] += n.v[i];
    }
    // A vertex that no triangle uses has a zero sum, and keeps it.
    for (std::uint32_t i = 0; i < surface.vertexCount; ++i) NormaliseInPlace(surface.vertices[i].normal);
    surface.anyDirty = true;
    surface.vertexDataDirty = true;
}

// The quick square root of the pass: half the exponent by a shift of the bit pattern.
float FastSqrt(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Halving the pattern halves the exponent's bias as well, and the constant adds that half
    // back. 4.0 gives exactly 2.0, while 2.0 gives 1.5 instead of 1.414. Zero gives a tiny
    // positive number, so a bucket width made from it is not zero.
    bits = (bits >> 1) + 0x1FC00000u;
    float root;
    std::memcpy(&root, &bits, 4);
    return root;
}

constexpr int kBuckets = 10000;
// Compared with squared distances, so points weld within roughly 0.0001 units.
constexpr float kWeldDistance = 9.999999e-9f;  // squared

float DistanceSquared(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Vertices agree once position and normal are set aside: weights and bones, colours, coordinates.
bool SameApartFromPositionAndNormal(const EngineVertex& a, const EngineVertex& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    // The byte ranges are tied to the layout of EngineVertex: 0 to 11 and 28 to 39, position and
    // normal, are left out. A changed layout needs changed offsets. Bytes are compared, so 0.0 and
    // -0.0 count as different.
    return std::memcmp(x + 12, y + 12, 16) == 0 && std::memcmp(x + 40, y + 40, 72) == 0;
}

// One corner of one triangle, numbered 3 x triangle + k. Corners joined over shared edges form a
// group, and the group's normal box and size are valid only in its root.
struct Corner {
    std::uint16_t oldIndex = 0;
    std::uint32_t newIndex = 0;  // 1-based; 0 while unnumbered
    std::uint32_t group = 0;     // union-find parent (a corner number)
    // The box spanned by the group's face normals, which also contains zero.
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    std::uint32_t count = 1;
};

// A triangle edge waiting for its partner; the two corners are kept in the direction in which the
// triangle runs.
struct Edge {
    float mid[3];
    Vec3 normal;
    std::uint32_t corners[2];
};

// The box of the surface's vertex positions, low corner then high, as the surface's own box holds
// it once current.
std::array<float, 6> PositionBox(const SurfaceRecord& surface) {
    std::array<float, 6> box{};
    if (surface.vertexCount == 0) return box;
    for (int i = 0; i < 3; ++i) box[i] = box[3 + i] = surface.vertices[0].position[i];
    for (std::uint32_t v = 1; v < surface.vertexCount; ++v)
        for (int i = 0; i < 3; ++i) {
            box[i] = std::min(box[i], surface.vertices[v].position[i]);
            box[3 + i] = std::max(box[3 + i], surface.vertices[v].position[i]);
        }
    return box;
}

std::uint32_t Root(std::vector<Corner>& corners, std::uint32_t c) {
    while (corners[c].group != c) c = corners[c].group = corners[corners[c].group].group;
    // On the way up each visited corner is pointed at its grandparent, which keeps later searches
    // short.
    return c;
}

void Join(std::vector<Corner>& corners, std::uint32_t a, std::uint32_t b) {
    a = Root(corners, a);
    b = Root(corners, b);
    // Without this return, two corners already in one group would have their count added twice.
    if (a == b) return;
    // The lower number stays root, so a group's root is its first corner.
    if (b < a) std::swap(a, b);
    corners[b].group = a;
    for (int i = 0; i < 3; ++i) {
        corners[a].low[i] = std::min(corners[a].low[i], corners[b].low[i]);
        corners[a].high[i] = std::max(corners[a].high[i], corners[b].high[i]);
    }
    corners[a].count += corners[b].count;
}

// Edges are paired to group corners, corners are numbered into output vertices, then each group's
// normal is written. A false result comes from a failed allocation, before any vertex or index has
// been changed.
bool SmoothNormals(SurfaceRecord& surface, float angle) {
    if (surface.flags & kSurfBoundsListed) FlushSurfaceBounds(surface);
    // Degrees become a cosine, to be compared with dot products of unit normals: 60 degrees gives
    // about 0.5, and a smaller angle gives a higher limit.
    const float cosLimit = std::cos(angle * 0.017453292f);
    // The edges are bucketed by their distance from the box's low corner. The box is worked out
    // here: a surface filled just before it is smoothed may not have its own box yet (an empty
    // one would put every edge into one bucket and make smoothing quadratic).
    const std::array<float, 6> box = PositionBox(surface);
    const float diagonal[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
    // A bucket is about a ten-thousandth of the box diagonal wide, so the distances from the low
    // corner spread over the kBuckets buckets.
    const float width =
        0.0001f * FastSqrt(diagonal[0] * diagonal[0] + diagonal[1] * diagonal[1] + diagonal[2] * diagonal[2]);
    const std::uint32_t cornerCount = surface.triangleCount * 3;

    std::vector<Corner> corners;
    std::vector<std::vector<Edge>> buckets;
    try {
        corners.resize(cornerCount);
        buckets.resize(kBuckets);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::vector<Vec3> faceNormals(surface.triangleCount);
    for (std::uint32_t c = 0; c < cornerCount; ++c) {
        corners[c].oldIndex = surface.indices[c];
        corners[c].group = c;
    }
    const EngineVertex* v = surface.vertices;
    for (std::uint32_t t = 0; t < surface.triangleCount; ++t) {
        const std::uint16_t* idx = surface.indices + 3 * t;
        const Vec3 n = FaceNormal(v[idx[0]], v[idx[1]], v[idx[2]]);
        faceNormals[t] = n;
        for (int k = 0; k < 3; ++k) {
            Corner& c = corners[3 * t + k];
            for (int i = 0; i < 3; ++i) {
                // Zero is included from the start, so that the sum of low and high is the face
                // normal itself for a lone triangle.
                c.low[i] = std::min(0.0f, n.v[i]);
                c.high[i] = std::max(0.0f, n.v[i]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            Edge edge;
            edge.corners[0] = 3 * t + k;
            edge.corners[1] = 3 * t + (k + 1) % 3;
            edge.normal = n;
            const float* p0 = v[idx[k]].position;
            const float* p1 = v[idx[(k + 1) % 3]].position;
            float offset[3];
            for (int i = 0; i < 3; ++i) {
                edge.mid[i] = (p0[i] + p1[i]) * 0.5f;
                offset[i] = edge.mid[i] - box[i];
            }
            const float scaled =
                FastSqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]) / width;
            // Clamped as a float first: a distance past the int range has no int to convert to.
            const int bucket = std::isfinite(scaled)
                                   ? static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(kBuckets - 1)))
                                   : 0;
            bool matched = false;
            // Midpoints that nearly agree can fall on either side of a bucket border, so the
            // neighbouring buckets are searched too.
            for (int b = std::max(bucket - 1, 0); b <= std::min(bucket + 1, kBuckets - 1) && !matched; ++b) {
                std::vector<Edge>& list = buckets[static_cast<std::size_t>(b)];
                for (auto it = list.begin(); it != list.end(); ++it) {
                    if (DistanceSquared(it->mid, edge.mid) > kWeldDistance) continue;
                    const float dot = it->normal.v[0] * n.v[0] + it->normal.v[1] * n.v[1] + it->normal.v[2] * n.v[2];
                    // Faces that meet more sharply than the angle stay apart. A triangle without
                    // area has a zero normal and a dot of 0, so it joins nothing at 60 degrees.
                    if (dot < cosLimit) continue;
                    const float* q0 = v[corners[it->corners[0]].oldIndex].position;
                    const float* q1 = v[corners[it->corners[1]].oldIndex].position;
                    if (DistanceSquared(p0, q0) <= kWeldDistance && DistanceSquared(p1, q1) <= kWeldDistance) {
                        Join(corners, edge.corners[0], it->corners[0]);
                        // Both triangles run along the edge in the same direction here. Neighbours
                        // wound alike run in opposite directions and are caught by the next case,
                        // with the corners crossed.
                        Join(corners, edge.corners[1], it->corners[1]);
                    } else if (DistanceSquared(p0, q1) <= kWeldDistance && DistanceSquared(p1, q0) <= kWeldDistance) {
                        Join(corners, edge.corners[0], it->corners[1]);
                        Join(corners, edge.corners[1], it->corners[0]);
                    } else {
                        continue;
                    }
                    list.erase(it);  // an edge pairs at most once
                    matched = true;
                    break;
                }
            }
            // An unpaired edge waits in its own bucket for a later triangle; if none comes, it is
            // a border or a hard crease.
            if (!matched) buckets[static_cast<std::size_t>(bucket)].push_back(edge);
        }
    }

    // Output vertices in order of first appearance: a corner shares the vertex of an earlier member
    // of its group whose vertex agrees with its own apart from position and normal.
    std::vector<std::uint32_t> firstCornerOf;  // per new vertex
    // Only corners that opened a new vertex are listed under their root, so the search meets each
    // candidate vertex once.
    std::vector<std::vector<std::uint32_t>> numberedMembers(cornerCount);
    bool inPlace = true;
    for (std::uint32_t c = 0; c < cornerCount; ++c) {
        const std::uint32_t root = Root(corners, c);
        for (std::uint32_t member : numberedMembers[root]) {
            if (SameApartFromPositionAndNormal(v[corners[member].oldIndex], v[corners[c].oldIndex])) {
                corners[c].newIndex = corners[member].newIndex;
                break;
            }
        }
        if (corners[c].newIndex == 0) {
            firstCornerOf.push_back(c);
            corners[c].newIndex = static_cast<std::uint32_t>(firstCornerOf.size());
            numberedMembers[root].push_back(c);
        }
        // The new index counts from 1 and the old from 0. The array can be reused only if every
        // corner keeps its vertex.
        if (corners[c].newIndex != corners[c].oldIndex + 1u) inPlace = false;
    }
    const std::uint32_t newCount = static_cast<std::uint32_t>(firstCornerOf.size());
    // Vertices that no triangle uses get no new number, so the count can differ even when all
    // corners kept theirs.
    if (inPlace && newCount != surface.vertexCount) inPlace = false;

    EngineVertex* out = surface.vertices;
    if (!inPlace) {
        // Rounded up to whole blocks, as vertexCapacity counts blocks and not vertices.
        const std::uint32_t blocks = (newCount + kArrayBlock - 1) / kArrayBlock;
        out = static_cast<EngineVertex*>(
            AllocSurfaceArray(std::size_t{std::max(blocks, 1u)} * kArrayBlock * sizeof(EngineVertex)));
        if (out == nullptr) return false;
        std::uint32_t* bits = nullptr;
        std::uint32_t marked = 0;
        if (surface.skinnedVertexBits != nullptr) {
            bits = static_cast<std::uint32_t*>(std::calloc(newCount / 32 + 1, 4));
            if (bits == nullptr) {
                FreeSurfaceArray(out);
                return false;
            }
        }
        std::int32_t alphaVertices = 0;
        for (std::uint32_t n = 0; n < newCount; ++n) {
            const std::uint16_t old = corners[firstCornerOf[n]].oldIndex;
            // `v` still points to the old array, so this copying must finish before that array is
            // freed below.
            out[n] = v[old];
            if ((out[n].diffuse >> 24) != 0xFF) ++alphaVertices;
            if (bits != nullptr && SkinnedBit(surface, old)) {
                // One bit per vertex: vertex 37 is bit 5 of word 1. Splitting a skinned vertex
                // marks each of its copies.
                bits[n / 32] |= 1u << (n % 32);
                ++marked;
            }
        }
        FreeSurfaceArray(surface.vertices);
        std::free(surface.skinnedVertexBits);
        surface.vertices = out;
        surface.vertexCapacity = blocks;
        surface.vertexCount = newCount;
        surface.alphaVertexCount = alphaVertices;
        surface.skinnedVertexBits = marked != 0 ? bits : nullptr;
        if (marked == 0) std::free(bits);
        surface.skinnedVertexCount = marked;
        MarkSurfaceBoundsStale(surface);
    }
    for (std::uint32_t c = 0; c < cornerCount; ++c) {
        // Each corner opens at most one vertex, so the triangle limit in RecalculateSurfaceNormals
        // also bounds the indices that must fit into 16 bits.
        surface.indices[c] = static_cast<std::uint16_t>(corners[c].newIndex - 1);
        const Corner& group = corners[Root(corners, c)];
        float* normal = out[corners[c].newIndex - 1].normal;
        if (group.count == 1) {
            std::memcpy(normal, faceNormals[c / 3].v, sizeof(float) * 3);
            continue;
        }
        // The box's corners are added instead of all normals, so many coplanar triangles pull no
        // harder than one. Normals (1,0,0), (1,0,0) and (0,1,0) give (1,1,0), about
        // (0.707,0.707,0) at unit length.
        for (int i = 0; i < 3; ++i) normal[i] = group.low[i] + group.high[i];
        if (normal[0] == 0.0f && normal[1] == 0.0f && normal[2] == 0.0f) {
            // Opposite normals such as (1,0,0) and (-1,0,0) cancel out; straight up stands in for
            // a direction that cannot be normalised.
            normal[1] = 1.0f;
        } else {
            NormaliseInPlace(normal);
        }
    }
    surface.anyDirty = true;
    surface.vertexDataDirty = true;
    SyncSurfaceTriangleCount(surface);
    SetSoftwareBonesState(surface, true);
    return true;
}

}  // namespace

void RecalculateSurfaceNormals(SurfaceRecord& surface, bool smooth, float angle) {
    // The plain pass ignores the angle and keeps the vertex array as it is, whereas smoothing may
    // split, merge or drop vertices. Callers must not rely on old vertex numbers after smoothing.
    if (!smooth || surface.triangleCount == 0 || surface.triangleCount >= kSmoothingTriangleLimit) {
        PlainNormals(surface);
        return;
    }
    SmoothNormals(surface, angle);
}

}  // namespace orv::geometry
