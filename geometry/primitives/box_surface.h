#pragma once
// The built-in box surface of the occlusion tests: the first face of a cube from -0.5 to 0.5 with
// its six faces in one surface, made by the first DX window and drawn, scaled and placed onto each
// tested box, inside an occlusion query. Like the sprite template it is a surface without a mesh;
// deleting every surface (the last DX window closing) deletes it with the others.
namespace orv::render::core {
struct BoxSurface;
}

namespace orv::geometry {

struct SurfaceRecord;

// Makes the surface (a mesh with a one-surface cube, locked, its surface detached, the mesh
// destroyed); false when it cannot be made.
bool CreateBuiltInCubeSurface();
// The surface, or null when none was made since every surface was last deleted.
SurfaceRecord* BuiltInCubeSurface();
// Brings the surface's GPU buffers up to date and hands them out with its counts; false when there
// is no surface or its buffers cannot be made.
bool PrepareBoxSurface(render::core::BoxSurface& out);

}  // namespace orv::geometry
