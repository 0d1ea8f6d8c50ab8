#pragma once
// The dynamic mesh shape of one entity: a convex triangle-mesh shape over a triangle array of its
// own. The library keeps a convex triangle-mesh shape's local scaling in the triangle array it
// reads, so a shape over the data record's shared array would rescale the triangles for every
// other user of the mesh (the tree and the other convex shapes). This shape's array names the same
// index and vertex blocks and carries this shape's scaling alone. The blocks belong to the data
// record, which the mesh-shape record keeps counted while the shape exists.
#include <btBulletDynamicsCommon.h>

namespace orv::physics {

// Aligned and allocated as its base is.
class xrConvexMeshShape : public btConvexTriangleMeshShape {
 public:
    // The parts of `shared` are named, not copied; the shape starts at unit scaling.
    explicit xrConvexMeshShape(const btTriangleIndexVertexArray& shared);
    xrConvexMeshShape(const xrConvexMeshShape&) = delete;
    xrConvexMeshShape& operator=(const xrConvexMeshShape&) = delete;

 private:
    btTriangleIndexVertexArray parts_;
};

}  // namespace orv::physics
