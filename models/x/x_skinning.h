#pragma once
// The skin of a mesh container on the surfaces its conversion made: each resolved bone bound to
// every surface it influences (slots numbered per surface from 1 in the order bones first touch
// it), each influence of weight above 0 stored in the first free of the vertex's four bone places
// (the fourth takes 1 minus the other three weights; a fifth influence is dropped), and the mesh's
// custom box made from the skinned bind pose, widened to twice its size.
#include <vector>

#include "models/x/x_hierarchy_records.h"
#include "models/x/x_mesh_conversion.h"

namespace orv::geometry {
struct MeshEntity;
}

namespace orv::models::x {

// False when the skin's influences cannot be read or memory runs out.
bool ApplyContainerSkin(XMeshContainerRecord& container, const std::vector<SkinSurfaceMap>& maps);

// The custom box of a skinned mesh entity from its surfaces' vertices as the bound bones place
// them now; nothing when the mesh has no vertex.
void SetSkinnedBoundingBox(geometry::MeshEntity& mesh);

}  // namespace orv::models::x
