#pragma once
// Entity names and kinds, finding entities by name, and the frustum-test switch.
#include "scene/entities/entity_record.h"

namespace orv::scene {

struct WorldRecord;

// Depth first, first match wins: from the start entity, else the world's top-level entities, else
// every world in creation order. caseSensitive 0 ignores letter case; no name compares as "".
EntityRecord* FindEntByName(EntityRecord* start, const char* name, bool recursive, bool caseSensitive,
                            WorldRecord* world);
// Children first when recursive; the old name stays when the copy cannot be made.
void RenameEnt(EntityRecord& entity, const char* name, bool recursive);
// A heap copy of the kind word, or null for an unknown kind.
char* EntKindText(const EntityRecord& entity);
void ApplyEntFrustumTest(EntityRecord& entity, bool on, bool recursive);

}  // namespace orv::scene
