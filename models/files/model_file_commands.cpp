// LoadEnt, LoadAnimEnt and SaveEnt.
#include "base/handles.h"
#include "gen/commands/model_files.h"
#include "models/files/model_files.h"
#include "scene/entities/entity_record.h"

namespace orv::cmd {

std::uintptr_t LoadEnt(const char* path, std::uintptr_t parent, std::int32_t flags) {
    return ToHandle(models::LoadEntFile(path, FromHandle<scene::EntityRecord>(parent), flags, false));
}

// True selects the animated loaders and lets a converted model have its skinned surfaces merged.
std::uintptr_t LoadAnimEnt(const char* path, std::uintptr_t parent, std::int32_t flags) {
    return ToHandle(models::LoadEntFile(path, FromHandle<scene::EntityRecord>(parent), flags, true));
}

// The handle is dereferenced before the save begins, so it must name an existing entity; the
// writer's true or false becomes 1 or 0.
std::int32_t SaveEnt(std::uintptr_t entity, const char* path, std::int32_t flags, std::int32_t textureSets) {
    return models::SaveEntFile(*FromHandle<scene::EntityRecord>(entity), path, flags, textureSets) ? 1 : 0;
}

}  // namespace orv::cmd
