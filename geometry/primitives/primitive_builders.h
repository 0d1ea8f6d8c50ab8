#pragma once
// Ready-made geometry for mesh entities: a plane grid, a cone, a cube, a cylinder and a sphere, and
// a plane placed in a viewport's 2D world. Each builder writes one new surface's vertex and triangle
// arrays in one pass, in a fixed order that programs rely on when they address vertices and
// triangles of a primitive by number, and attaches it to the entity's mesh data (none: the surface
// is left unattached for the caller). Nothing is uploaded: the GPU buffers fill at the first draw.
//
// Segment counts are never refused: their low 16 bits are taken as an unsigned value and clamped
// so that the surface keeps within 16-bit indices.
#include <cstdint>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"

namespace orv::scene {
struct ViewportRecord;
}

namespace orv::geometry {

// Segment clamps. The cone's top keeps its 2s - 2 triangles within 65,535; the cylinder's keeps
// its 4s + 2 vertices within 65,535 (16,384 segments would give 65,538).
inline constexpr std::uint32_t kMaxPlaneSegments = 180;
inline constexpr std::uint32_t kMaxConeSegments = 32768;
inline constexpr std::uint32_t kMaxCylinderSegments = 16382;
inline constexpr std::uint32_t kMaxSphereSegments = 180;

// The segments each builder really uses for a program's count.
std::uint32_t PlaneSegments(std::int32_t segments);
std::uint32_t ConeSegments(std::int32_t segments);
std::uint32_t CylinderSegments(std::int32_t segments);
std::uint32_t SphereSegments(std::int32_t segments);

// Each builder answers the surface it built (the cube: surface 0 of the mesh), or null without a DX
// window or memory; nothing half-built stays attached then.
//
// Plane: (s + 2)^2 vertices column by column, rows inner, x from -sizeX/2 and z from -sizeZ/2,
// texture coordinates (c/n, 1 - r/n) with n = s + 1; 2n^2 triangles cell by cell; faces +y.
SurfaceRecord* BuildPlaneGeometry(MeshEntity* entity, float sizeX, float sizeZ, std::int32_t segments);
// Cone: the apex, then s rim vertices at angles -360k/s degrees from +x in the x-z plane; s side
// triangles and a fan of s - 2 over the base; then turned by pitch -90, so that the apex points
// along -z.
SurfaceRecord* BuildConeGeometry(MeshEntity* entity, std::int32_t segments);
// Cube from -0.5 to 0.5: six planes of the segments given (top, bottom, then the four sides). With
// `singleSurface` faces 2 to 6 are merged into the first and destroyed; a face whose merge would pass
// 65,534 vertices or triangles stays a surface of its own. Needs an entity to hold its faces.
SurfaceRecord* BuildCubeGeometry(MeshEntity* entity, std::int32_t segments, bool singleSurface);
// Cylinder: the cap vertices in top-bottom pairs, then s + 1 side pairs (the seam repeats the
// first position with u = 3.14); the top cap, the bottom cap, then the side triangles. Writes its
// own normals.
SurfaceRecord* BuildCylinderGeometry(MeshEntity* entity, std::int32_t segments);
// Sphere: the north and the south pole, then s rings of s + 1 vertices from the north (each ring's
// last vertex repeats its first position); the north cap, the south cap, then the bands.
SurfaceRecord* BuildSphereGeometry(MeshEntity* entity, std::int32_t segments);

// The MakePlane2D core: a locked, full-bright, unculled plane in the viewport's 2D world (null: the
// default viewport) covering x 0..width and y 0..height at z 0.5 from its position (x, y), drawn
// over the 2D items made before it. Null without a viewport with a 2D world, or on failure.
MeshEntity* CreatePlane2D(float x, float y, float width, float height, scene::ViewportRecord* viewport,
                          std::int32_t segments);

}  // namespace orv::geometry
