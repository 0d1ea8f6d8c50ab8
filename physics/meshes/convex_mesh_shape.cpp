#include "physics/meshes/convex_mesh_shape.h"

namespace orv::physics {

// The base gets the address of the array before the array is made; it only keeps the pointer
// while its bounds are not computed, which waits until the parts are in.
xrConvexMeshShape::xrConvexMeshShape(const btTriangleIndexVertexArray& shared)
    : btConvexTriangleMeshShape(&parts_, false) {
    const IndexedMeshArray& parts = shared.getIndexedMeshArray();
    for (int i = 0; i < parts.size(); ++i) parts_.addIndexedMesh(parts[i], parts[i].m_indexType);
    recalcLocalAabb();
}

}  // namespace orv::physics
