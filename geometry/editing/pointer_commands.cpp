// The commands that move whole runs of vertices and triangles between a surface and program memory.
// Counts and first positions are unsigned; the program answers for the size of its memory, the
// surface's side is always cut to what it holds.
#include <cstdint>

#include "base/handles.h"
#include "gen/commands/surface_editing.h"
#include "geometry/editing/surface_editing.h"

namespace orv::cmd {

using namespace orv::geometry;

namespace {

SurfaceRecord& Surf(std::uintptr_t handle) { return *FromHandle<SurfaceRecord>(handle); }
std::uint32_t Unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void CopySurfaceTrianglesToPtr(std::uintptr_t surface, void* destination, std::int32_t first, std::int32_t count) {
    CopySurfaceTriangles(Surf(surface), destination, Unsigned(first), Unsigned(count));
}

void CopySurfaceVerticesToPtr(std::uintptr_t surface, void* destination, std::int32_t first, std::int32_t count) {
    CopySurfaceVertices(Surf(surface), destination, Unsigned(first), Unsigned(count));
}

void UpdateSurfaceTrianglesFromPtr(std::uintptr_t surface, void* source, std::int32_t first, std::int32_t count) {
    UpdateSurfaceTriangles(Surf(surface), source, Unsigned(first), Unsigned(count));
}

void UpdateSurfaceVerticesFromPtr(std::uintptr_t surface, void* source, std::int32_t first, std::int32_t count) {
    UpdateSurfaceVertices(Surf(surface), source, Unsigned(first), Unsigned(count));
}

std::int32_t AddSurfaceTrianglesFromPtr(std::uintptr_t surface, void* source, std::int32_t count) {
    SurfaceRecord& s = Surf(surface);
    if (count != 0 && source != nullptr) AddSurfaceTriangles(s, 0, 0, 0, Unsigned(count), source);
    return static_cast<std::int32_t>(s.triangleCount);
}

std::int32_t AddSurfaceVerticesFromPtr(std::uintptr_t surface, void* source, std::int32_t count) {
    SurfaceRecord& s = Surf(surface);
    if (count != 0 && source != nullptr) AddSurfaceVertices(s, nullptr, 0.0f, 0.0f, Unsigned(count), source);
    return static_cast<std::int32_t>(s.vertexCount);
}

}  // namespace orv::cmd
