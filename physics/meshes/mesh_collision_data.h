#pragma once
// Mesh collision data: a mesh entity can collide as its exact triangles. The triangles of a mesh
// data are copied into one triangle array with one tree over it (a data record), built once and
// shared by every instance that uses the mesh as a shape; each such instance wraps the tree in its
// own scaled shape (or, with the dynamic variant, a convex shape over the array's blocks with a
// scaling of its own, convex_mesh_shape.h). Edits never rebuild at once: they queue the mesh data,
// and the next physics tick rebuilds the data once and queues the users, whose new shapes the
// executor's swap pass puts in place.
#include <cstdint>

#include "base/intrusive_list.h"
#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/mesh_ports.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/core/executor_ports.h"
#include "physics/meshes/ports/mesh_shape_ports.h"

namespace orv::physics {

// A tree is quantized only while every part index fits its 10 bits and every triangle index its 21.
inline constexpr std::uint32_t kQuantizedPartLimit = 1024;
inline constexpr std::uint32_t kQuantizedTriangleLimit = 2097151;

// The entity's mesh-shape record, or null.
CollisionShapeRecord* MeshShapeOf(const geometry::MeshEntity& entity);
// The data record of the mesh data (the shared tree), or null.
CollisionShapeRecord* MeshCollisionRecord(const geometry::MeshData& mesh);

// Brings the entity's use of its mesh data in line with its mesh-shape flag (an entity without
// mesh data uses none): the users count, the mesh-shape queue and, for a first user, the data
// queued for a build.
void UpdateEntMeshShapeUse(geometry::MeshEntity& entity);
// One entry of the collision-dirty list: the data built anew (or freed when nobody uses them or the
// mesh has no surfaces), every user queued for a new shape, the old data released.
void RebuildMeshCollisionData(geometry::MeshData& mesh);
// One entry of the mesh-shape queue: a new shape over the current data, staged as a swap when the
// entity already has a mesh-shape record, else a new record. Without data (or memory) the entity
// loses its mesh-shape record and its body is rebuilt without it. With `attach`, a new record of
// an entity that wants its mesh shape joins its shape list (a user whose mesh had no data before).
void BuildEntMeshShape(geometry::MeshEntity& entity, bool attach);

// The entities waiting for a mesh-shape build.
IntrusiveList<scene::EntityRecord>& MeshShapeQueue();
// The tick's work: the collision-dirty list, then the mesh-shape queue, until both are empty.
void RunMeshShapeQueues();

// The shape-swap pass of the executor (command lock held): every staged shape replaces the current
// one of its record, in the body that uses it directly or in the compound that holds it.
void ApplyPendingShapeSwaps();

// The mesh shapes' members of the body code's, the executor's and the geometry's ports.
void FillMeshShapeBodyPorts(MeshShapePorts& ports);
void FillMeshShapeExecutorPorts(ExecutorPorts& ports);
void FillMeshShapePorts(geometry::MeshPorts& ports);

}  // namespace orv::physics
