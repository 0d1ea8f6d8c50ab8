#pragma once
// Render matrices that the visibility tests built for the queueing being drawn. An item draw builds
// its entity's render matrix afresh rather than take one carried into the current render space
// (which rounds differently). When the visibility test of the same queueing built that matrix
// afresh in the current render space and no entity has changed since, it is exactly what a build
// gives: the draw takes it as it is instead of building it a second time.
#include "render/math/math_types.h"

namespace orv::scene {
struct EntityRecord;
}

namespace orv::pipeline {

// A queueing starts (a pass pair is filled) and ends (its passes drawn or given up): matrices are
// noted and taken only in between, and those noted for an earlier queueing no longer count.
void BeginTestedMatrices();
void EndTestedMatrices();

// The visibility test's refresh of the entity's render matrix; a matrix it builds afresh for a
// top-level mesh without a rigid body is noted for the draw.
const render::Matrix4x4& RefreshTestedRenderMatrix(scene::EntityRecord& entity);

// The entity's render matrix is the one noted for this queueing, in the current render space, with
// no entity changed since: a build would give the same.
bool TestedRenderMatrixHolds(scene::EntityRecord& entity);

}  // namespace orv::pipeline
