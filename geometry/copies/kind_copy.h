#pragma once
// The kind part of an entity copy: a new entity of the source's kind in the current world, hidden
// and at the top level as a new record is, with the kind's own settings taken from the source.
#include "scene/entities/entity_record.h"

namespace orv::geometry {

// Null (nothing left behind) for a kind that cannot be copied, without memory or a DX window, or
// when the kind's step fails. A mesh shares the source's geometry, or during a mapped copy gets a
// copy of its own; a light takes the source's flags, parameters and range and the surfaces it
// lights; a camera its settings; a listener its gains; a pivot or a bone nothing more.
scene::EntityRecord* NewKindCopy(scene::EntityRecord& source, bool mapped);

}  // namespace orv::geometry
