#pragma once
// The operations on bounding boxes and blocks that the deferred update is made of.
#include "render/math/math_types.h"
#include "scene/entities/bounding_block.h"

namespace orv::scene {

// Fills the eight corners from the extents when they are stale.
void CornersOfBox(BoundingBlock& block);
// destination = source turned by the matrix: its exact corners and their hull. An invalid source
// gives an invalid destination with stale corners and its extents left alone.
void TransformBox(BoundingBlock& source, BoundingBlock& destination, const render::Matrix4x4& matrix);
// Widens the target by the source; an invalid target takes the source as it is.
void MergeBoundingBox(BoundingBoxRecord& target, const BoundingBoxRecord& source);
// Equal valid bytes and, for valid boxes, equal extents.
bool CompareBoundingBox(const BoundingBoxRecord& a, const BoundingBoxRecord& b);
// A valid box becomes the cube [-r, r] of its farthest corner's distance r from the origin.
void MakeBoxRotationInvariant(BoundingBlock& block);

}  // namespace orv::scene
