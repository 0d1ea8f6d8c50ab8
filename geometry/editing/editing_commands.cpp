// The surface editing commands: adding and removing vertices and triangles, counts, whole-surface
// transforms, merging, copying and flipping. Triangle, corner and vertex numbers are unsigned, so a
// negative number is out of range.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/surface_editing.h"
#include "geometry/editing/surface_editing.h"
#include "scene/entities/entity_record.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

// Dereferences without a check, so every command that goes through here needs the handle of a live
// surface.
SurfaceRecord& Surf(std::uintptr_t handle) { return *FromHandle<SurfaceRecord>(handle); }
// A negative number wraps to a huge one, -1 to 4294967295, so a single "not below the count" test
// downstream rejects both ends of the range.
std::uint32_t Unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t Count(std::uint32_t count) { return static_cast<std::int32_t>(count); }

}  // namespace

// The bool from AddSurfaceTriangles is dropped and the count is returned either way. A caller sees
// a refused triangle only because the number has not risen: with 10 triangles, a bad index gives
// 10 again, a good one 11.
std::int32_t AddSurfaceTriangle(std::uintptr_t surface, std::int32_t first, std::int32_t second, std::int32_t third) {
    SurfaceRecord& s = Surf(surface);
    AddSurfaceTriangles(s, Unsigned(first), Unsigned(second), Unsigned(third), 1, nullptr);
    return Count(s.triangleCount);
}

// `position` must point at three floats; null places the vertex at the origin instead of refusing
// it. As with triangles, a locked or full surface shows only as an unchanged count.
std::int32_t AddSurfaceVertexEx(std::uintptr_t surface, float* position, float u, float v) {
    SurfaceRecord& s = Surf(surface);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    AddSurfaceVertices(s, position != nullptr ? position : origin, u, v, 1, nullptr);
    return Count(s.vertexCount);
}

std::int32_t AddSurfaceVertex(std::uintptr_t surface, float x, float y, float z, float u, float v) {
    return Count(AddSurfaceVertexAt(Surf(surface), x, y, z, u, v));
}

// Later triangles move down one place, so triangle numbers the program kept from before are off by
// one past the removed one. An out-of-range number changes nothing and returns the current count.
std::int32_t RemoveSurfaceTriangle(std::uintptr_t surface, std::int32_t triangle) {
    SurfaceRecord& s = Surf(surface);
    RemoveSurfaceTriangleAt(s, Unsigned(triangle));
    return Count(s.triangleCount);
}

// Can also lower the triangle count, because triangles that use the vertex go with it; the value
// returned covers the vertices only.
std::int32_t RemoveSurfaceVertex(std::uintptr_t surface, std::int32_t vertex) {
    SurfaceRecord& s = Surf(surface);
    RemoveSurfaceVertexAt(s, Unsigned(vertex));
    return Count(s.vertexCount);
}

std::int32_t GetSurfaceTriangleCount(std::uintptr_t surface) { return Count(Surf(surface).triangleCount); }
std::int32_t GetSurfaceVertexCount(std::uintptr_t surface) { return Count(Surf(surface).vertexCount); }

// Gives -1 for a bad triangle or corner, which no real index can equal since the indices are
// unsigned 16-bit values. Triangle 2, corner 1 reads indices[3 * 2 + 1], element 7.
std::int32_t GetSurfaceTriangleVertex(std::uintptr_t surface, std::int32_t triangle, std::int32_t corner) {
    const SurfaceRecord& s = Surf(surface);
    if (Unsigned(triangle) >= s.triangleCount || Unsigned(corner) > 2) return -1;
    return s.indices[std::size_t{3} * Unsigned(triangle) + Unsigned(corner)];
}

// Null means "do nothing" here and in the rotate and scale forms below; otherwise three floats are
// read.
void PositionSurfaceEx(std::uintptr_t surface, float* offset) {
    if (offset != nullptr) TranslateSurface(Surf(surface), offset);
}

void PositionSurface(std::uintptr_t surface, float x, float y, float z) {
    const float offset[3] = {x, y, z};
    TranslateSurface(Surf(surface), offset);
}

void RotateSurfaceEx(std::uintptr_t surface, float* rotation) {
    if (rotation != nullptr) RotateSurfaceVertices(Surf(surface), rotation);
}

void RotateSurface(std::uintptr_t surface, float pitch, float yaw, float roll) {
    const float rotation[3] = {pitch, yaw, roll};
    RotateSurfaceVertices(Surf(surface), rotation);
}

void ScaleSurfaceEx(std::uintptr_t surface, float* scale) {
    if (scale != nullptr) ScaleSurfaceVertices(Surf(surface), scale);
}

void ScaleSurface(std::uintptr_t surface, float x, float y, float z) {
    const float scale[3] = {x, y, z};
    ScaleSurfaceVertices(Surf(surface), scale);
}

// The result is dropped: a merge refused for its limits or for lack of memory leaves the surface
// as it was, and the program can tell only from the counts.
void MergeSurface(std::uintptr_t surface, std::uintptr_t other) {
    MergeSurfaceGeometry(Surf(surface), FromHandle<SurfaceRecord>(other));
}

std::uintptr_t CopySurface(std::uintptr_t surface, std::uintptr_t mesh) {
    return ToHandle(CopySurfaceRecord(Surf(surface), FromHandle<scene::EntityRecord>(mesh)));
}

void FlipSurface(std::uintptr_t surface) { FlipSurfaceFaces(Surf(surface)); }

// The indices are not touched, so the winding stays and the triangles face the same way;
// FlipSurface is the command that turns both.
void FlipSurfaceNormals(std::uintptr_t surface) {
    SurfaceRecord& s = Surf(surface);
    for (std::uint32_t i = 0; i < s.vertexCount; ++i)
        for (float& n : s.vertices[i].normal) n = -n;
    // Only the buffer is refilled: nothing derived from the vertices changes with the normals' sign.
    s.anyDirty = true;
    s.vertexDataDirty = true;
}

}  // namespace orv::cmd
