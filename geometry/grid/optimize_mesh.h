#pragma once
// The scene optimisation of a mesh entity: the geometry of its subtree folded into it, compacted,
// cut along a grid whose cell size is the camera's far range over a number of divisions (a surface
// that spans cells is cut by triangle centroid), and the cell meshes grouped by recursive halving
// under the mesh.
#include <cstdint>

#include "scene/entities/entity_record.h"
#include "scene/view/camera_record.h"

namespace orv::geometry {

struct MeshEntity;

// OptimizeMeshForScene's core: a mesh entity is split into cells; any other entity, with
// `recursive` (its low byte) set, passes the call to each of its children.
void OptimizeMeshTree(scene::EntityRecord& entity, std::int32_t divisions, scene::CameraRecord* camera,
                      std::int32_t recursive);

// Moves the geometry of the entity's descendants into the root's mesh data, each surface carried into
// the root's space through the scale, rotation and position of every entity from its own up to the
// root. The descendants stay, without surfaces.
void FoldSubtreeIntoMesh(MeshEntity& root, scene::EntityRecord& entity);

// Splits the mesh into cell meshes (divisions below 1 count as 1; no camera: the default viewport's
// camera; none: nothing happens).
void SplitMeshIntoCells(MeshEntity& mesh, scene::CameraRecord* camera, std::int32_t divisions);

}  // namespace orv::geometry
