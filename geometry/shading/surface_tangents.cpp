// Tangent and binormal computation with optional splitting of disagreeing corners.
#include "geometry/shading/surface_tangents.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/shading/surface_vertices.h"

namespace orv::geometry {
namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 Sub(const float* a, const float* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Unit length unless the squared length is 0 or 1; anything not finite becomes zero.
Vec3 Normalised(Vec3 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return {0.0f, 0.0f, 0.0f};
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared == 0.0f || squared == 1.0f) return v;
    const float length = std::sqrt(squared);
    return {v.x / length, v.y / length, v.z / length};
}

void Store(float* to, Vec3 v) {
    to[0] = v.x;
    to[1] = v.y;
    to[2] = v.z;
}

bool IsZero(const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

bool AllDiffer(const float* stored, Vec3 v) {
    return std::fabs(v.x - stored[0]) >= kTangentSplitDifference &&
           std::fabs(v.y - stored[1]) >= kTangentSplitDifference &&
           std::fabs(v.z - stored[2]) >= kTangentSplitDifference;
}

// A corner that disagrees with its vertex: where the index sits and the vertex it will point at.
struct SplitRecord {
    std::uint32_t indexPosition;
    std::uint16_t from;  // the vertex split from, whose skinned-vertex bit the copy shares
    EngineVertex vertex;
};

}  // namespace

void UpdateSurfaceTangents(SurfaceRecord& surface, bool split) {
    std::vector<SplitRecord> records;
    if (split) {
        for (std::uint32_t i = 0; i < surface.vertexCount; ++i) {
            std::memset(surface.vertices[i].Tangent(), 0, 3 * sizeof(float));
            std::memset(surface.vertices[i].Binormal(), 0, 3 * sizeof(float));
        }
    }
    for (std::uint32_t t = 0; t < surface.triangleCount; ++t) {
        const std::uint16_t* corner = surface.indices + 3 * t;
        const EngineVertex& a = surface.vertices[corner[0]];
        const EngineVertex& b = surface.vertices[corner[1]];
        const EngineVertex& c = surface.vertices[corner[2]];
        const Vec3 e1 = Sub(b.position, a.position);
        const Vec3 e2 = Sub(c.position, a.position);
        const float ds1 = b.texCoords[0] - a.texCoords[0], ds2 = c.texCoords[0] - a.texCoords[0];
        const float dt1 = b.texCoords[1] - a.texCoords[1], dt2 = c.texCoords[1] - a.texCoords[1];
        const float l = ds1 * dt2 - ds2 * dt1;
        Vec3 tangent{0.0f, 0.0f, 0.0f}, binormal{0.0f, 0.0f, 0.0f};
        // Texture coordinates without area give no direction: the corners get zero vectors.
        if (l != 0.0f) {
            tangent = Normalised(
                {(dt2 * e1.x - dt1 * e2.x) / l, (dt2 * e1.y - dt1 * e2.y) / l, (dt2 * e1.z - dt1 * e2.z) / l});
            binormal = Normalised(
                {(ds1 * e2.x - ds2 * e1.x) / l, (ds1 * e2.y - ds2 * e1.y) / l, (ds1 * e2.z - ds2 * e1.z) / l});
        }
        for (int k = 0; k < 3; ++k) {
            EngineVertex& v = surface.vertices[corner[k]];
            if (split && !IsZero(v.Tangent())) {
                if (AllDiffer(v.Tangent(), tangent) || AllDiffer(v.Binormal(), binormal)) {
                    SplitRecord record{3 * t + static_cast<std::uint32_t>(k), corner[k], v};
                    Store(record.vertex.Tangent(), tangent);
                    Store(record.vertex.Binormal(), binormal);
                    records.push_back(record);
                }
                continue;
            }
            Store(v.Tangent(), tangent);
            Store(v.Binormal(), binormal);
        }
    }
    surface.flags |= kSurfTangents;
    if (split) {
        surface.flags |= kSurfTangentsSplit;
        for (const SplitRecord& record : records) {
            // A locked or full surface adds nothing: the corner keeps its shared vertex.
            const std::uint32_t before = surface.vertexCount;
            if (!AppendSurfaceVertexCopy(surface, record.vertex, record.from) || surface.vertexCount != before + 1)
                break;
            surface.indices[record.indexPosition] = static_cast<std::uint16_t>(before);
        }
    }
    surface.anyDirty = true;
    surface.vertexDataDirty = true;
}

}  // namespace orv::geometry
