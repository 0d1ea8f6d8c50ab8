#pragma once
// Whether an entity is in a viewport's view: the frustum and the boxes it tests.
#include <cstdint>

#include "render/math/math_types.h"
#include "scene/entities/entity_record.h"

namespace orv::scene {

struct ViewportRecord;

// An axis-aligned box in an entity's own space.
struct ViewBox {
    render::Vector3 min;
    render::Vector3 max;
};
// Whether any part of the box, turned by `view` and multiplied by `projection` (no division by w),
// lies inside all six planes of the view volume; far is the renderer's current far distance.
bool IsBoxInViewFrustum(const ViewBox& box, const render::Matrix4x4& view, const render::Matrix4x4& projection);

// What the view query needs of meshes (their boxes) is in the view's ports (ViewQueryPorts,
// view_ports.h).

// The box of the entity's mesh children in its own space: the union over its children of their
// mesh boxes and their own children's boxes, each turned into the entity's space by the local
// matrices on the way. False when no descendant has a mesh box.
bool MeshChildrenBox(EntityRecord& entity, ViewBox& out);

bool IsEntInViewCore(EntityRecord& entity, ViewportRecord* viewport, bool withChildren);

// The far distance frustum tests use (IsBoxInViewFrustum): set by the renderer from the camera it
// draws through (1200 until it draws one).
void SetCurrentFarDistance(float distance);

}  // namespace orv::scene
