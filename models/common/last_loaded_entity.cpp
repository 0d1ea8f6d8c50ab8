/*
 * One plain process-wide pointer: a later store replaces the earlier one, and null means no
 * result.
 */
#include "models/common/last_loaded_entity.h"

namespace orv::models {
namespace {

scene::EntityRecord* g_lastLoaded = nullptr;

}  // namespace

scene::EntityRecord* LastLoadedEntity() { return g_lastLoaded; }
void SetLastLoadedEntity(scene::EntityRecord* entity) { g_lastLoaded = entity; }

}  // namespace orv::models
